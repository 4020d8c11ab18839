// What the workshop's records say about the session: the edition, the port the unit was found on,
// the unit's hardware version and customer code, set as the unit is connected.
#pragma once
#include <cstdint>
void SessioneEdizione(const char* edizione);  // "en", "it" or "fr", at start-up
void SessioneUnita(const char* porta, int16_t hwv, int16_t codice);  // at connection
void SessioneChiusa(void);                                           // at disconnection
const char* SessioneNomeEdizione(void);                              // "" until set
const char* SessionePorta(void);  // "" while no unit is connected
int16_t SessioneHwv(void);        // -1 while unknown
int16_t SessioneCodice(void);     // -1 while unknown
