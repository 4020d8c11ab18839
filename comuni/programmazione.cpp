// The exchanges of an edit (a write or read of one of the unit's bytes, programming mode, the
// store) and the programming-mode bracket around a sequence of them: once an exchange of the
// sequence has failed nothing more of it is sent, and programming mode is then switched off once.
#include "comuni/headers/comuni.h"
#include "library/seriale.h"
#include "platform/console.h"
#include "platform/lifecycle.h"
#include "workshop/giornale.h"

// The bracket open (programming mode switched on and not yet closed by Programmazione(0)), and
// the result of its first exchange that failed (ESITO_FATTO while none has): a failure has made
// the attempt at switching programming mode off at once.
static int8_t in_programmazione = 0;
static uint8_t esito_programmazione = ESITO_FATTO;
// The writes go to the job log one line each (a load has a line of its own instead).
static int8_t scritture_nel_giornale = 1;
// The last write stopped by a key was acknowledged all the same, after the key.
static int8_t acquisita_dopo_tasto = 0;

void ScrittureNelGiornale(int8_t si) { scritture_nel_giornale = si; }

void ProgrammazioneDimentica(void)
{
    in_programmazione = 0;
    esito_programmazione = ESITO_FATTO;
    scritture_nel_giornale = 1;
    acquisita_dopo_tasto = 0;
}

int8_t ScritturaAcquisitaDopoTasto(void) { return acquisita_dopo_tasto; }

// A write stopped by a key had been sent whole (the key ends the wait for its reply): the unit
// may still acknowledge it. Its reply is awaited as long as an exchange waits for one, keys held,
// so that a load counts what the unit holds and the next request's reply is its own. 1 when the
// unit acknowledged it.
static int8_t RispostaTardiva(void)
{
    uint8_t primo, somma, ultimo;
    int8_t tasti = TrattieniTasti(1);
    uint8_t r = AspettaCaratteri(2);

    TrattieniTasti(tasti);
    if (r) return 0;
    AzzeraCheckSum();
    ReciveCar(&primo);
    somma = CheckSum();
    ReciveCar(&ultimo);
    return (int8_t)(primo == LINK_ACK && ultimo == somma);
}

// What became of the link's last exchange, whose result was `r`. A key that stopped it is taken
// whole here, so that it does nothing else; a closed window is left for the next key read, which
// ends the program.
static uint8_t Esito(uint8_t r)
{
    if (r == 0) return ESITO_FATTO;
    if (!pressed) return ESITO_ABBANDONATO;
    if (!quit_requested() && kbhit()) PrendiTasto();
    return ESITO_TASTO;
}

// The one attempt, with its usual retries, at leaving the unit out of programming mode once the
// bracket's sequence has failed: made at once, before any time-out screen, so that the unit is not
// left in programming mode while the screen waits for its key. It shows nothing whatever becomes
// of it, and keys typed meanwhile wait for the screen.
static void Spegni(void)
{
    int8_t muto = TimeOutMuto(1);
    int8_t tasti = TrattieniTasti(1);

    MandaComandoGenerale(LINK_PROGRAMMAZIONE, 1, 0, 0, 0);
    TrattieniTasti(tasti);
    TimeOutMuto(muto);
}

// The line of the job log an exchange run by Esegui has.
enum { NEL_GIORNALE_NO, NEL_GIORNALE_SCRITTURA, NEL_GIORNALE_RESET };

// An exchange of the link run with its time-out screen held back; `giornale` says which line of
// the job log it has. What a failure then sets off comes in this order: the job log's line (with
// the time the exchange was given up), the bracket's attempt at programming mode off, and only
// then the time-out screen, when the exchange was given up and the screen is not kept quiet by
// the caller.
static uint8_t Esegui(uint8_t comando, int8_t si_dato, uint8_t value, int8_t due_byte,
                      uint8_t byte_alto, int8_t lettura, int8_t giornale)
{
    int8_t muto = TimeOutMuto(1);
    uint8_t esito;

    if (lettura)
        esito = Esito(RiceviDatoGenerale(comando, 1, byte_alto, 0));
    else
        esito = Esito(MandaComandoGenerale(comando, si_dato, value, due_byte, byte_alto));
    TimeOutMuto(muto);
    if (giornale == NEL_GIORNALE_SCRITTURA) GiornaleScrittura(comando, byte_alto, value, esito);
    if (giornale == NEL_GIORNALE_RESET) GiornaleReset(esito);
    if (!lettura && esito == ESITO_TASTO) acquisita_dopo_tasto = RispostaTardiva();
    if (esito == ESITO_FATTO) return esito;
    if (in_programmazione && esito_programmazione == ESITO_FATTO) {
        esito_programmazione = esito;
        Spegni();
    }
    if (esito == ESITO_ABBANDONATO && !muto) TimeOutScreen();
    return esito;
}

// One exchange of the sequence: not sent when an earlier one of the same bracket has failed.
static uint8_t Scambio(uint8_t comando, int8_t si_dato, uint8_t value, int8_t due_byte,
                       uint8_t byte_alto)
{
    if (in_programmazione && esito_programmazione != ESITO_FATTO) return esito_programmazione;
    return Esegui(comando, si_dato, value, due_byte, byte_alto, 0, NEL_GIORNALE_NO);
}

static uint8_t Lettura(uint8_t comando, uint8_t indirizzo, uint8_t* dove)
{
    uint8_t esito;

    if (in_programmazione && esito_programmazione != ESITO_FATTO) return esito_programmazione;
    esito = Esegui(comando, 1, 0, 0, indirizzo, 1, NEL_GIORNALE_NO);
    if (esito == ESITO_FATTO) *dove = recived_byte;
    return esito;
}

// Every write of a setting goes through here: the job log takes its line once the outcome is
// known. A write the bracket no longer sends is no write, and has no line.
static uint8_t Scrittura(uint8_t comando, uint8_t indirizzo, uint8_t valore)
{
    if (in_programmazione && esito_programmazione != ESITO_FATTO) return esito_programmazione;
    return Esegui(comando, 1, valore, 1, indirizzo, 0,
                  scritture_nel_giornale ? NEL_GIORNALE_SCRITTURA : NEL_GIORNALE_NO);
}

uint8_t ScriviCfg(uint8_t indirizzo, uint8_t valore)
{
    return Scrittura(LINK_SCRIVI_CFG, indirizzo, valore);
}

uint8_t ScriviPar(uint8_t indirizzo, uint8_t valore)
{
    return Scrittura(LINK_SCRIVI_PAR, indirizzo, valore);
}

uint8_t LeggiCfg(uint8_t indirizzo, uint8_t* dove)
{
    return Lettura(LINK_LEGGI_CFG, indirizzo, dove);
}

uint8_t LeggiPar(uint8_t indirizzo, uint8_t* dove)
{
    return Lettura(LINK_LEGGI_PAR, indirizzo, dove);
}

uint8_t Memorizza(void) { return Scambio(LINK_MEMORIZZA, 0, 0, 0, 0); }

uint8_t CancellaMemoria(void) { return Esegui(LINK_SCRIVI_CFG, 1, 0, 1, 7, 0, NEL_GIORNALE_RESET); }

// Not an edit: a key that stops it stays for the main menu, as it always has.
uint8_t Ripristino(void)
{
    int8_t muto = TimeOutMuto(1);
    uint8_t r = MandaComandoGenerale(LINK_SCRIVI_CFG, 1, 0, 1, 7);

    TimeOutMuto(muto);
    // Told apart here without taking the key, which stays for the menu.
    GiornaleReset(r == 0 ? ESITO_FATTO : pressed ? ESITO_TASTO : ESITO_ABBANDONATO);
    if (r && !pressed && !muto) TimeOutScreen();
    return r;
}

uint8_t Programmazione(int8_t si_attiva)
{
    uint8_t esito;

    if (si_attiva) {
        in_programmazione = 1;
        esito_programmazione = ESITO_FATTO;
        return Scambio(LINK_PROGRAMMAZIONE, 1, 1, 0, 0);
    }
    if (!in_programmazione || esito_programmazione == ESITO_FATTO) {
        // The sequence went through (or no bracket is open): an ordinary exchange, whose failure
        // is the bracket's.
        in_programmazione = 0;
        return Esegui(LINK_PROGRAMMAZIONE, 1, 0, 0, 0, 0, NEL_GIORNALE_NO);
    }
    // The sequence failed: its attempt at programming mode off has been made already.
    in_programmazione = 0;
    esito = esito_programmazione;
    esito_programmazione = ESITO_FATTO;
    return esito;
}

void ProgrammazioneChiudi(void)
{
    if (!in_programmazione) return;
    // After a failure the attempt has been made already.
    if (esito_programmazione == ESITO_FATTO) Spegni();
    ProgrammazioneDimentica();
}
