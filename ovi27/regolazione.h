// What the four regulation screens (idle, cruising, W.O.T., other configuration) share: their
// settings as data rows, the encodings of the unit's bytes, and one routine that draws a setting
// and runs its entry. Each screen keeps its own conversions and writes.
#pragma once

#include <cstdint>

// How a byte of a regulation setting is shown.
enum {
    CODIFICA_VOLT,       // b x 5 / 256 volts
    CODIFICA_MSEC,       // b milliseconds
    CODIFICA_CONTEGGIO,  // b steps or units, the number alone
    CODIFICA_OFFSET,     // sign and magnitude around the default, sign byte beside it in the copy
    CODIFICA_GIRI,       // rpm reference, shown in rpm with tipo_accensione
    CODIFICA_TPS_FISSO   // the fixed TPS value as the unit's Cfg 13 holds it: raised by the TPS
                         // hysteresis (the copy position in `segno`), inverted for TPS types 1
                         // and 3; shown in volts
};

// No OFF code.
#define NESSUN_OFF (-1)

// One setting of a regulation screen. The tables name the fields they set; a field left out
// keeps the value given here.
struct Regolazione {
    const char* nome = nullptr;          // name shown above the value
    const char* suggerimento = nullptr;  // entry hint
    uint8_t posizione = 0;               // position of the byte in the copy
    uint8_t codifica = CODIFICA_VOLT;    // CODIFICA_...
    int16_t off = NESSUN_OFF;  // OFF code: put in the copy when switched off; NESSUN_OFF if none
    int16_t off_anche = NESSUN_OFF;  // a second byte also shown as OFF, NESSUN_OFF if none
    uint8_t segno = 0;   // copy position of the sign byte (signed offsets), or of the TPS
                         // hysteresis (the fixed TPS value)
    int8_t virgola = 0;  // 1: the entry takes a decimal point
    int8_t toggle = 0;   // 1: Enter on a value switches it off
};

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
// Non-zero when the copy holds one of the setting's OFF codes.
int8_t RegolazioneOff(const Regolazione* r, const uint8_t* buffer);

// Conversions of a typed number v into the unit's byte. Comparisons use v (or t) before the
// truncation toward zero.
// Volts rounded to the nearest step (t = v x 256 / 5 + 0.5), t below `minimo` gives `minimo`,
// above `massimo` gives `massimo`.
uint8_t ByteVolt(float v, uint8_t minimo, uint8_t massimo);
// v itself within minimo..massimo.
uint8_t ByteLimitato(float v, uint8_t minimo, uint8_t massimo);
// A signed offset: magnitude v (100 at most), plus 128 when `segno` is set.
uint8_t ByteOffset(float v, uint8_t segno);
// The sign byte of a signed offset read from the unit.
uint8_t SegnoOffset(uint8_t b);
// An 8-bit sum that stops at 255 instead of wrapping round to a small wrong byte.
uint8_t SommaLimitata(uint16_t a, uint16_t b);

// The fixed TPS value at idle. From the unit's Cfg 13 (not 0: 0 is off) and the TPS hysteresis
// Par 190 to the volts byte it stands for; and from the volts byte typed to the byte Cfg 13 takes
// (0 = off). The first undoes the second wherever the sum did not stop at 255.
uint8_t TpsFissoDaUnita(uint8_t cfg13, uint8_t par190, uint8_t tipo);
uint8_t TpsFissoPerUnita(uint8_t b, uint8_t par190, uint8_t tipo);
// Whether Cfg 13 holds the fixed TPS value off: 0, or a byte that stands for 255 (see the .cpp).
int8_t TpsFissoOff(uint8_t cfg13, uint8_t par190, uint8_t tipo);

// The W.O.T. TPS threshold: from the unit's Par 193 to the volts byte shown, and from the volts
// byte typed to the unit's form written to Cfg 8.
uint8_t SogliaTpsDaUnita(uint8_t par193, uint8_t tipo, uint8_t isteresi);
uint8_t SogliaTpsPerUnita(uint8_t b, uint8_t tipo, uint8_t isteresi);
