// What the setup screens share (the vehicle setup and the four regulation screens): the layout of
// one setting, the paging key step, the entry reads and the writes to the unit.
#pragma once

#include <cstdint>

#include "comuni/headers/comuni.h"  // LetturaSettaggio (valori/comandi.h)
#include "valori/codifiche.h"       // RiferimentoGiri
#include "valori/testi.h"           // TestoGiri

// The setting shown by the setup screen that is open; 0 each time a setup screen is entered.
extern uint8_t cont_settaggio;

// --- Layout -----------------------------------------------------------------------------------
// Line i of a setting is slot i of buffer_stringhe, centred at (319, 230 + 30 i).

// Draws the whole screen of one setting: cleared to blue, the key-help line at the bottom, the
// title `titolo` at the top, the yellow frame, the setting's name `nome` (one or two lines), then
// lines 0 to n_righe - 1. Line `memorizzata` (the stored value or option; -1 for none) is drawn
// in light green triplex script, the others in white complex. Line `barra` (-1 for none) gets the
// cyan edit bar behind it first. With `si_suggerimento` set the entry hint of slot 1 is drawn at
// (319, 200) in light green triplex script, and line 0's own text is left out (the value is about
// to be typed in its bar): pass n_righe 1 for a value being edited, 0 for a command with a hint.
// Leaves the text centred both ways and the fill solid cyan when a bar was drawn.
void DisegnaSchermoSettaggio(const char* titolo, const char* nome, uint8_t n_righe,
                             int8_t memorizzata, int8_t barra, int8_t si_suggerimento);

// Half the width of line `riga`'s bar: 16 x (half the length of its text, rounded down, + 3).
int16_t LarghezzaRiga(uint8_t riga);

// A bar of colour `colore` behind line `riga`, as wide as its text asks but inside the screen's
// frame (the edit bar in cyan, blue to take it away). Leaves the fill in that colour.
void BarraRiga(uint8_t riga, int16_t colore);

// Line `riga`'s text: light green triplex script when si_memorizzata, else white complex.
void TestoRiga(uint8_t riga, int8_t si_memorizzata);

// --- Paging -------------------------------------------------------------------------------------

// What one key of the paging loop asks of the screen.
enum {
    PAGINA_FERMA = 0,     // nothing changed: do not redraw
    PAGINA_DISEGNA = 1,   // draw the setting cont_settaggio again
    PAGINA_MODIFICA = 2,  // Enter: edit the setting cont_settaggio
    PAGINA_ESCI = 3,      // Esc: leave the screen (result 27)
};

// Reads one key of a setup screen's paging loop. Home and End go to settings 0 and `ultimo`, Up
// and Down step without wrap-around; at the end already reached nothing is redrawn. Space shows
// the live data and then asks for a redraw of the same setting. Other keys (an extended key by
// its second code) get the refusal tone and no redraw.
uint8_t TastoPagina(uint8_t ultimo);

// --- Reading at entry ---------------------------------------------------------------------------

// Reads the rows in order into `buffer`; stops at the first read that fails and returns its
// result (the link has shown its time-out screen), 0 when every read succeeded.
uint8_t LeggiSettaggi(const LetturaSettaggio* letture, uint8_t n_letture, uint8_t* buffer);

// --- Exchanges during an edit -------------------------------------------------------------------
// ScriviCfg, ScriviPar, LeggiCfg, LeggiPar, Memorizza and the programming-mode bracket
// Programmazione are the link's (comuni.h): each returns 0 done, or the failure, told apart.
