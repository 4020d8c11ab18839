// The main module's globals and screens: start-up, main menu, screen saving, menus and value
// entry, live data, and the screens the menu opens.
#pragma once

#include <cstdint>

#include "valori/codifiche.h"  // ConversioneGiri, CambiaRiferimentiGiri ...
#include "valori/testi.h"      // TestoParametro

// Start-up globals.
extern uint8_t tipo_tps;
extern uint8_t tipo_accensione;
extern uint8_t isteresi_bosch;
extern const char* video;  // directory the graphics driver and fonts come from
extern int8_t cliente;     // the tool's customer code

// The program: start-up, main-menu loop and shutdown; main() calls it and returns its status.
int ovi27_main(void);

void DisegnaMenuIniziale(void);
int MessaggioErrore(const char* s);
void StampaStringa(const char* s);
void ChiediHWV(void);

// Screen saving.
void save_screen(void* buf[4]);
void restore_screen(void* buf[4]);

// Menus and value entry.
extern char dato[8];
// A refused key: a 50 ms tone of (key code as a signed byte) x 4 + 10 Hz.
void Bip(uint8_t codice);
// The key-help line at the foot of the setup and file screens.
void DisegnaAiuto(void);
extern char buffer_stringhe[6][51];
extern uint8_t cont;
uint8_t GestioneItem(uint8_t n_item, uint8_t punt_item, char (*buffer)[51], const char* title,
                     uint16_t spazio);
uint8_t ChiediValore(const char* title, const char* range, int8_t virgola, int8_t negativo,
                     int8_t si_clear, uint16_t x, uint16_t y);
void ConvertiValore(uint8_t value, uint8_t segno, const char* unita);
void ConvertiAnalogico(uint8_t value);

// Live data.
extern uint8_t pseudo_default;
extern uint8_t lambda_square_old;
extern uint8_t tps_square_old;
extern uint8_t barra_giri_old;
int16_t VisualizzazioneParametri(void);
void ScriviParametro(int16_t indice, uint8_t* buffer, int8_t flag_dati, uint8_t old_data);
void BarraTPS(int8_t flag_dati);

// Vehicle setup (main-menu key 2). ConfiguraVettura returns 27 on Esc, else the non-zero result
// that ended it: a failed read at entry, the memory erase (1), or a write of an edit that failed
// (ESITO_ABBANDONATO, ESITO_TASTO), which DisegnaSettaggio returns.
int16_t ConfiguraVettura(void);
uint8_t DisegnaSettaggio(uint8_t settaggio, uint8_t* buffer, int8_t inserimento, int8_t n_opzioni);
void SpaccaReni(int8_t n_settaggi, const char* s);

// File management.
void GestioneFile(void);
uint8_t InserisciNome(const char* s);
void win_file(void);
// Before a load, a reset or an erase (azione "load", "reset", "erase"): the restore point, with a
// window over the screen while the unit is read and the reason, and a key, when it could not be
// kept; the screen and its text style as they were afterwards. 0 go on (taken, or restore points
// off); otherwise the action must not start.
uint8_t PuntoPrima(const char* azione);

// Regulation screens: idle, cruising, W.O.T. and other configuration. Each Configura... reads its
// settings and pages through them; its Disegna... draws one setting and, with `inserimento` set,
// edits and writes it (1 when an exchange with the unit failed).
int16_t ConfiguraMinimo(void);
uint8_t DisegnaMinimo(uint8_t settaggio, uint8_t* buffer, int8_t inserimento);
int16_t ConfiguraFuoriMinimo(void);
uint8_t DisegnaFuoriMinimo(uint8_t settaggio, uint8_t* buffer, int8_t inserimento);
int16_t ConfiguraSbananata(void);
uint8_t DisegnaSbananata(uint8_t settaggio, uint8_t* buffer, int8_t inserimento);
int16_t ConfiguraAltre(void);
uint8_t DisegnaAltre(uint8_t settaggio, uint8_t* buffer, int8_t inserimento);

// Software setup: the password-protected menu of the regulation screens and the password file.
extern char lippa[12];    // the current password, at most 11 characters
extern int8_t pas_lun;    // its length
extern char new_pas[12];  // the last new password typed, kept for its confirmation
extern int8_t cippa_ok;   // 1 once the password has been given in this run
int16_t ConfiguraSoftware(void);
int16_t ChiediPassword(const char* s, int8_t tipo, int8_t n_car);
uint8_t CriptaPas(const char* s);
void UncriptaPas(void);
// One password character scrambled into its three stored bytes, and back: 0 for a triple that is
// not the scrambling of any character.
void CriptaCarattere(uint8_t c, uint8_t terna[3]);
uint8_t UncriptaCarattere(const uint8_t terna[3]);
