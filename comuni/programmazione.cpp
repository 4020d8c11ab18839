// The exchanges of an edit (a write or read of one of the unit's bytes, programming mode, the
// store) and the programming-mode bracket around a sequence of them: once an exchange of the
// sequence has failed nothing more of it is sent, and programming mode is then switched off once.
#include "comuni/headers/comuni.h"
#include "platform/console.h"
#include "platform/lifecycle.h"
#include "workshop/giornale.h"

// The bracket open (programming mode switched on and not yet off), and the result of its first
// exchange that failed (ESITO_FATTO while none has).
static int8_t in_programmazione = 0;
static uint8_t esito_programmazione = ESITO_FATTO;
// The writes go to the job log one line each (a load has a line of its own instead).
static int8_t scritture_nel_giornale = 1;

void ScrittureNelGiornale(int8_t si) { scritture_nel_giornale = si; }

void ProgrammazioneDimentica(void)
{
    in_programmazione = 0;
    esito_programmazione = ESITO_FATTO;
    scritture_nel_giornale = 1;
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

// One exchange of the sequence: not sent when an earlier one of the same bracket has failed; a
// failure inside the bracket is kept as the bracket's result.
static uint8_t Scambio(uint8_t comando, int8_t si_dato, uint8_t value, int8_t due_byte,
                       uint8_t byte_alto)
{
    uint8_t esito;

    if (in_programmazione && esito_programmazione != ESITO_FATTO) return esito_programmazione;
    esito = Esito(MandaComandoGenerale(comando, si_dato, value, due_byte, byte_alto));
    if (in_programmazione && esito_programmazione == ESITO_FATTO) esito_programmazione = esito;
    return esito;
}

static uint8_t Lettura(uint8_t comando, uint8_t indirizzo, uint8_t* dove)
{
    uint8_t esito;

    if (in_programmazione && esito_programmazione != ESITO_FATTO) return esito_programmazione;
    esito = Esito(RiceviDatoGenerale(comando, 1, indirizzo, 0));
    if (esito == ESITO_FATTO) *dove = recived_byte;
    if (esito == ESITO_FATTO) GiornaleLetto(comando, indirizzo, recived_byte);
    if (in_programmazione && esito_programmazione == ESITO_FATTO) esito_programmazione = esito;
    return esito;
}

// Every write of a setting goes through here: the job log takes its line once the outcome is
// known. A write the bracket no longer sends is no write, and has no line.
static uint8_t Scrittura(uint8_t comando, uint8_t indirizzo, uint8_t valore)
{
    uint8_t esito;

    if (in_programmazione && esito_programmazione != ESITO_FATTO) return esito_programmazione;
    esito = Scambio(comando, 1, valore, 1, indirizzo);
    if (scritture_nel_giornale) GiornaleScrittura(comando, indirizzo, valore, esito);
    return esito;
}

uint8_t ScriviCfg(uint8_t indirizzo, uint8_t valore) { return Scrittura(5, indirizzo, valore); }

uint8_t ScriviPar(uint8_t indirizzo, uint8_t valore) { return Scrittura(8, indirizzo, valore); }

uint8_t LeggiCfg(uint8_t indirizzo, uint8_t* dove) { return Lettura(4, indirizzo, dove); }

uint8_t LeggiPar(uint8_t indirizzo, uint8_t* dove) { return Lettura(7, indirizzo, dove); }

uint8_t Memorizza(void) { return Scambio(13, 0, 0, 0, 0); }

uint8_t Programmazione(int8_t si_attiva)
{
    uint8_t esito;

    if (si_attiva) {
        in_programmazione = 1;
        esito_programmazione = ESITO_FATTO;
        return Scambio(12, 1, 1, 0, 0);
    }
    if (!in_programmazione || esito_programmazione == ESITO_FATTO) {
        // The sequence went through (or no bracket is open): an ordinary exchange, whose failure
        // is the bracket's.
        in_programmazione = 0;
        return Esito(MandaComandoGenerale(12, 1, 0, 0, 0));
    }
    // The sequence failed and its time-out screen (if any) has been shown: one attempt, with its
    // usual retries, at leaving the unit out of programming mode, silent whatever becomes of it.
    in_programmazione = 0;
    esito = esito_programmazione;
    esito_programmazione = ESITO_FATTO;
    TimeOutMuto(1);
    Esito(MandaComandoGenerale(12, 1, 0, 0, 0));
    TimeOutMuto(0);
    return esito;
}
