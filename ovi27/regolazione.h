// What the four regulation screens (idle, cruising, W.O.T., other configuration) share: one
// routine that draws a setting and runs its entry, and the text of a value under the unit's types
// as start-up and the vehicle setup keep them. Their rows and encodings are valori/'s; each screen
// keeps its own writes.
#pragma once

#include <cstdint>

#include "valori/codifiche.h"
#include "valori/righe.h"

// What the draw-and-entry routine leaves to the screen.
enum {
    REG_NIENTE,  // drawn only, or the entry was left: nothing to write
    REG_VALORE,  // a number was typed: the value is in *v (a signed offset's magnitude, its sign
                 // byte already set in the copy)
    REG_OFF,     // a toggle was switched off, or its entry left while off: the OFF code is in
                 // the copy and must be written
    REG_VUOTO    // the entry of a setting without OFF code was left without a value
};

// Draws the screen `titolo` showing setting `r` from the copy; with `inserimento` set, runs its
// edit. Returns REG_...
uint8_t DisegnaRegolazione(const char* titolo, const Regolazione* r, uint8_t* buffer,
                           int8_t inserimento, float* v);

// The text of a setting's value ("OFF" for an OFF code) into slot 0 of buffer_stringhe.
void TestoRegolazione(const Regolazione* r, const uint8_t* buffer);
// Non-zero when the copy holds one of the setting's OFF codes (under tipo_tps).
int8_t RegolazioneOff(const Regolazione* r, const uint8_t* buffer);
