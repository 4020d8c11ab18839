// The link with the control unit (frames, waits, retries, failure screens) and the helpers the
// screens share: the outline box, the parameter-file transfer and the file browser.
#pragma once

#include <cstdint>

#include "valori/comandi.h"  // LINK_... commands and replies, ESITO_... outcomes

// Link globals.
extern uint8_t recived_byte;    // data byte of the last read (high byte of a two-byte read)
extern uint8_t recived_byte_l;  // low byte of a two-byte read
extern int16_t num_timeout;     // time-outs counted in the current exchange
extern int16_t pressed;         // 1 when the last wait ended because a key was waiting
extern uint8_t codice_unita;    // the customer code the unit answered at connection
extern uint32_t hw_ver;         // the unit's hardware version, 0 when not obtained

uint8_t AspettaCaratteri(int16_t n_caratteri);
void Connessione(int8_t cliente);
// 0 when the unit acknowledged the disconnection, 1 when it did not answer (or answered busy).
uint8_t Disconnessione(void);
uint8_t RiceviDatoGenerale(uint8_t comando, int8_t si_address, uint8_t address, int8_t due_byte);
uint8_t MandaComandoGenerale(uint8_t comando, int8_t si_dato, uint8_t value, int8_t due_byte,
                             uint8_t byte_alto);
int MessaggioError(const char* s);
// One live-data exchange as the live data screen polls: pending bytes discarded, 0B 0B sent, the
// reply 82, seven data bytes and the checksum awaited. 0 a good frame, its seven bytes in dati; 1
// none this time (no reply or another first byte, each after a 100 ms pause; busy, a short reply
// or a bad checksum at once; dati may hold a dropped frame's bytes). A wait that expires counts
// in num_timeout, and `pressed` tells a key, as in every exchange.
uint8_t DatiVivi(uint8_t* dati);
int TimeOutScreen(void);
// Reads one key whole: an extended key's scan code is taken with its 0, so that a key which ends
// or dismisses a screen never reaches the screen underneath. Returns the first byte.
int PrendiTasto(void);

// Start-up support. While keys are held the link's waits leave the keyboard alone (keys typed
// meanwhile stay for the main menu; a close request still ends a hung exchange); returns the
// previous setting. While TimeOutSuTesto is on, a given-up read or write shows its time-out
// message on the text screen, graphics not being started yet.
int8_t TrattieniTasti(int8_t si_trattieni);
void TimeOutSuTesto(int8_t si_testo);
// While set, a read or write given up shows no time-out screen (it still returns 1); returns the
// previous setting.
int8_t TimeOutMuto(int8_t si_muto);

// A unit swapped on the same port. Once the port's device has been opened again after it went
// away (a cable pulled and plugged back, another unit plugged in), UnitaDaCollegare says 1, and
// every read and write is given up at once (its time-out screen, nothing on the line) until
// Ricollegamento has connected the unit behind the port: the probe (0A 0A) and the connect
// exchange, each with its usual retries, keys held. Ricollegamento returns one of these, with the
// customer code answered in *codice.
enum : uint8_t {
    COLLEGAMENTO_FATTO = 0,      // the code is accepted: the unit is connected
    COLLEGAMENTO_RIFIUTATO = 1,  // another customer code: nothing else is sent to that unit
    COLLEGAMENTO_MUTO = 2,       // no answer to the probe or to the connect exchange
};
int8_t UnitaDaCollegare(void);
uint8_t Ricollegamento(int8_t cliente, uint8_t* codice);
// The connect exchange alone (the port search has probed the unit already), with the same
// results and no screen: for a program that tells a refusal its own way (ovi27-unit).
uint8_t Collegamento(int8_t cliente, uint8_t* codice);
// Forgets the unit connected (tests, between runs of the program).
void LinkDimentica(void);

// The exchanges of an edit. Each tells what became of it: ESITO_FATTO (0) or the failure.
uint8_t ScriviCfg(uint8_t indirizzo, uint8_t valore);  // Cfg n := v (frame 05 n v cs)
uint8_t ScriviPar(uint8_t indirizzo, uint8_t valore);  // Par n := v (frame 08 n v cs)
// A byte read into *dove, left alone when the read fails.
uint8_t LeggiCfg(uint8_t indirizzo, uint8_t* dove);
uint8_t LeggiPar(uint8_t indirizzo, uint8_t* dove);
// Off while a parameter file is loaded: its writes then go to the job log as one line of the
// load, not one line each.
void ScrittureNelGiornale(int8_t si);
uint8_t Memorizza(void);  // the store command (0D 0D)
// The reset to the standard parameters (Cfg 7 := 0, frame 05 07 00 0C), in the job log as a
// reset rather than a write: Ripristino for the main menu's (a key that stops it stays for the
// menu), CancellaMemoria for the vehicle setup's memory erase, an edit like the others.
uint8_t Ripristino(void);
uint8_t CancellaMemoria(void);
// Whether the last write stopped by a key was acknowledged all the same, after the key (the
// unit holds its byte).
int8_t ScritturaAcquisitaDopoTasto(void);
// The programming-mode bracket. Programmazione(1) switches programming mode on (0C 01 0D) and
// opens a sequence: from its first exchange that fails on (switching on included), the writes,
// reads and store of the sequence send nothing and return that failure. Programmazione(0) closes
// it: after a sequence that went through, programming mode off (0C 00 0C) as an ordinary
// exchange, and its result; after a failed one, the sequence's first failure. The failure itself
// sets off a single attempt at programming mode off (its usual retries, no time-out screen
// whatever becomes of it) at once, before the time-out screen of the exchange given up. So a
// whole edit shows at most one time-out screen and never leaves the unit in programming mode by
// giving up early, not even while that screen waits. Outside a bracket Programmazione(0) is a
// plain exchange. A write given up reaches the job log before its time-out screen.
uint8_t Programmazione(int8_t si_attiva);
// The program is leaving with a bracket open (the window closed at an entry inside it): the
// attempt at programming mode off, unless made already, then the bracket forgotten.
void ProgrammazioneChiudi(void);
// Forgets an open bracket, sending nothing, and puts the writes back in the job log (tests,
// between runs of the program).
void ProgrammazioneDimentica(void);

void ContornaTesto(const char* s, int16_t color, int16_t x_justify, int16_t y_justify, int16_t x,
                   int16_t y);

// Parameter files: the transfer of the unit's parameter block to and from a file of the current
// directory, and the browser that picks such a file.
extern char nome[13];           // file to save or load: 1 to 8 characters and the extension
extern char file_name[13];      // name chosen in the browser
extern const char* estensione;  // ".ovi"
// Reads parameters start_address .. start_address + n_elementi into buffer, as a save reads
// them: a failed read is asked again at the same address until the link gives up (its time-out
// screen shown) or a key stops it (the key is taken whole). 0 all read; 1 not.
uint8_t LeggiParametri(uint8_t start_address, uint8_t n_elementi, uint8_t* buffer);
// Parameters the reads under way (or the last ones) have read so far: for a progress line.
int16_t ParametriLetti(void);
// Reads parameters start_address .. start_address + n_elementi into the file `nome`, which
// appears (or is replaced) only once all of them are in. 0 saved; 1 stopped by the time-out screen
// or by a key (the key is taken whole), nothing written; 2 the file could not be written or may
// not be replaced (read-only), or a new name was taken meanwhile: nothing changed.
uint8_t RiempiFile(uint8_t start_address, uint8_t n_elementi);
// Removes the temporary file of a save that has not ended; for the program's way out.
void ScartaSalvataggio(void);
// Reads the file `nome` into buffer (n_elementi + 2 bytes of room): 0 when it was read to its end
// and holds exactly n_elementi + 1 bytes, as a load wants it; 1 otherwise.
uint8_t FileIntero(uint8_t n_elementi, uint8_t* buffer);
// Sends the file `nome` (exactly n_elementi + 1 bytes) to parameters start_address on, in
// programming mode, all but default_address, then stores. 0 sent; 1 an exchange was given up (the
// time-out screen has been shown); 3 a key stopped it (the key is taken); 2 the file could not be
// read whole or has another length, nothing sent. After a failed exchange nothing more of the
// file and no store is sent, and programming mode is switched off once.
uint8_t LeggiFile(uint8_t start_address, uint8_t default_address, uint8_t n_elementi);
// The same load from the file named `file` (a path), for a program that is given one (ovi27-unit).
uint8_t CaricaFile(const char* file, uint8_t start_address, uint8_t default_address,
                   uint8_t n_elementi);
// Parameters the unit has acknowledged so far in the load under way (or the last one): for a
// progress line.
int16_t CaricamentoAcquisiti(void);

// Restore points. Before a load, a reset or an erase the unit's 60 parameters (0xA2 to 0xDD) are
// read as a save reads them and kept, whole, as a new parameter file
// restore/YYYYMMDD-HHMMSS-<customer code>-before-<azione>.ovi of the working folder (the folder
// made when missing; "-2", "-3" ... before the extension when that name is taken), with its line
// in the job log (action "restore", the file's path, outcome "ok", "given up", "stopped by a key"
// or "not written"). The name goes into file (n characters). Nothing is drawn but what the reads
// show: the time-out screen of a unit given up. 0 taken, or restore points are off (file empty,
// nothing read or logged); 1 the unit was given up or a key stopped the reads (the key is taken
// whole); 2 restore/ or the file could not be written, said once on standard error with the reason
// and that --no-restore-points goes on without (the unit not read when it is the folder). The
// caller starts the action only after 0.
extern int8_t punti_ripristino;  // 1 (the default): restore points are taken; 0: none
uint8_t PuntoRipristino(const char* azione, char* file, int n);
// What the last restore point could not write and why ("restore/: a file of that name is in the way",
// "restore/....ovi: permission denied"), "" when it was written.
const char* PuntoRipristinoPerche(void);

extern char file_buffer[300][13];  // the names found, sorted
extern int16_t num_file;
extern char directory[51];  // the header text of the page drawn
extern int8_t cont_pagine;
extern int16_t view_num;
extern int16_t max_col;
// 0 a name chosen with Enter, 2 with Del (in nome and file_name); 1 left with Esc.
uint8_t CercaFileVeska(uint8_t solo_dir);
void ScanDir(void);
void PrintFile(int16_t indice);
int CmpFile(const void* a, const void* b);
