// The link with the control unit: the timed wait, connection and disconnection, the generic read
// and write, the link globals and the link's two failure screens (text box and time-out screen).
#include <cstdlib>

#include "comuni/headers/comuni.h"
#include "library/seriale.h"
#include "ovi27_config.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/lifecycle.h"
#include "workshop/giornale.h"

uint8_t recived_byte = 0;
uint8_t recived_byte_l = 0;
int16_t num_timeout = 0;
int16_t pressed = 0;
uint32_t hw_ver = 0;
uint8_t codice_unita = 0;

// The second code accepted at connection besides the tool's own.
static const uint8_t codice_universale = (uint8_t)(OVI27_UNIVERSAL_CODE);

// While set, the waits leave the keyboard alone: start-up holds the keys typed meanwhile for
// the main menu, and the connection, the hardware-version request and the disconnection would
// otherwise never end with a key waiting (they do not look at `pressed`).
static int8_t tasti_trattenuti = 0;
// While set, a read or write given up shows its time-out message on the text screen.
static int8_t timeout_su_testo = 0;
// While set, a read or write given up shows no time-out screen at all.
static int8_t timeout_muto = 0;
// A unit has been connected, and the port's openings then: once the port's device has been
// opened again (a cable pulled and plugged back, another unit on the same port) the unit behind
// it has not been connected, and nothing is sent to it but the connection.
static int8_t collegata = 0;
static unsigned aperture_collegate = 0;
static int8_t da_collegare = 0;

int8_t TrattieniTasti(int8_t si_trattieni)
{
    int8_t prima = tasti_trattenuti;
    tasti_trattenuti = si_trattieni;
    return prima;
}

void TimeOutSuTesto(int8_t si_testo) { timeout_su_testo = si_testo; }

int8_t TimeOutMuto(int8_t si_muto)
{
    int8_t prima = timeout_muto;
    timeout_muto = si_muto;
    return prima;
}

// What ends a wait early: a key waiting, or the user closing the window (kbhit counts it as a
// key left for the caller: the quit runs at the caller's next key read).
static int TastoInAttesa(void)
{
    if (tasti_trattenuti) return 0;
    return kbhit();
}

// With the keys held nothing but a close request can end an exchange with a unit that answers
// busy forever, and there is no screen around to leave: quit at once.
static void ControllaUscita(void)
{
    if (tasti_trattenuti) quit_if_requested();
}

int8_t UnitaDaCollegare(void)
{
    if (collegata && !da_collegare && AperturePorta() != aperture_collegate) da_collegare = 1;
    return da_collegare;
}

void LinkDimentica(void)
{
    collegata = 0;
    aperture_collegate = 0;
    da_collegare = 0;
}

// The unit has accepted the connection on the port as it is open now.
static void Collegata(uint8_t codice)
{
    codice_unita = codice;
    collegata = 1;
    aperture_collegate = AperturePorta();
    da_collegare = 0;
}

// An exchange about to be sent to a unit that has not been connected is given up at once, as
// after its time-outs, without a byte on the line.
static int8_t NonCollegata(void)
{
    if (!UnitaDaCollegare()) return 0;
    num_timeout = 21;
    return 1;
}

static void ScartaRicevuti(void)
{
    uint8_t b;
    while (NumCarR() > 0) ReciveCar(&b);
}

// The wait's 1 ms pauses, the ones left before its time-out taken in one go: nothing but the
// bytes or a key can end one of them early, and those end this one. The whole pauses that went
// by are counted off the time-out (the caller counts the one in progress), so that it expires
// when single pauses would have made it expire, and the program is not woken every millisecond.
static void PausaAttesa(int16_t n_caratteri, int16_t* cont_timeout)
{
    uint64_t inizio = clock_us();
    uint64_t fine = inizio + 1000 * (uint64_t)*cont_timeout;
    // Asleep until the bytes are all there: the ones before them do not wake the program.
    AttesaRicevuti(n_caratteri);
    while (pause_until_ready(fine, RicevutiAttesi) && NumCarR() < n_caratteri && !TastoInAttesa()) {
    }
    uint64_t passate = (clock_us() - inizio) / 1000;
    if (passate >= (uint64_t)*cont_timeout) passate = (uint64_t)(*cont_timeout - 1);
    *cont_timeout = (int16_t)(*cont_timeout - (int16_t)passate);
}

uint8_t AspettaCaratteri(int16_t n_caratteri)
{
    int16_t cont_timeout;

    pressed = 0;
    while (NumCarT() != 0) cpu_idle_ready(TrasmessiTutti);
    cont_timeout = (int16_t)(2 * n_caratteri + 25);
    for (;;) {
        if (NumCarR() >= n_caratteri) break;
        if (--cont_timeout == 0) break;
        if (TastoInAttesa()) break;
        PausaAttesa(n_caratteri, &cont_timeout);
    }
    if (TastoInAttesa()) {
        pressed = 1;
        return 1;
    }
    if (cont_timeout == 0) {
        num_timeout++;
        return 1;
    }
    return 0;
}

// One attempt of a plain command (the command byte twice): pending bytes discarded, the frame
// queued, the reply's first n_risposta bytes awaited. 0 when they are there.
static uint8_t ComandoSemplice(uint8_t comando, int16_t n_risposta)
{
    ScartaRicevuti();
    TrasmCar(comando);
    TrasmCar(comando);
    return AspettaCaratteri(n_risposta);
}

// The end of a read or write: nothing when a key stopped it, the time-out screen when the unit
// was given up.
static uint8_t EsitoScambio(uint8_t riuscito)
{
    if (pressed) return 1;
    if (num_timeout > 20) {
        if (!timeout_muto) TimeOutScreen();
        return 1;
    }
    return riuscito ? 0 : 1;
}

// A data byte becomes recived_byte (and recived_byte_l) only once its reply's checksum has been
// found good: after a failed read they keep the data of the last good one.
uint8_t RiceviDatoGenerale(uint8_t comando, int8_t si_address, uint8_t address, int8_t due_byte)
{
    uint8_t primo, somma, ultimo;
    uint8_t alto, basso = 0;
    uint8_t riuscito = 0;

    num_timeout = 0;
    pressed = 0;
    do {
        ControllaUscita();
        if (NonCollegata()) break;
        ScartaRicevuti();
        AzzeraCheckSum();
        TrasmCar(comando);
        if (si_address) TrasmCar(address);
        TrasmCar(CheckSum());
        AzzeraCheckSum();  // from here it sums the reply
        if (AspettaCaratteri(2)) {
            delay(100);
            continue;
        }
        ReciveCar(&primo);
        if (primo == LINK_BUSY) continue;
        if (primo != LINK_ACK) {
            delay(100);
            continue;
        }
        ReciveCar(&alto);
        if (!due_byte) {
            if (AspettaCaratteri(1)) continue;
        } else {
            if (AspettaCaratteri(2)) continue;
            ReciveCar(&basso);
        }
        somma = CheckSum();
        ReciveCar(&ultimo);
        if (ultimo == somma) {
            recived_byte = alto;
            if (due_byte) recived_byte_l = basso;
            riuscito = 1;
        }
    } while (!riuscito && num_timeout <= 20 && !pressed);
    // Every byte read from the unit, whoever asked for it, tells the job log what the unit holds.
    if (riuscito && si_address && !due_byte &&
        (comando == LINK_LEGGI_CFG || comando == LINK_LEGGI_PAR))
        GiornaleLetto(comando, address, alto);
    return EsitoScambio(riuscito);
}

uint8_t MandaComandoGenerale(uint8_t comando, int8_t si_dato, uint8_t value, int8_t due_byte,
                             uint8_t byte_alto)
{
    uint8_t primo, somma, ultimo;
    uint8_t riuscito = 0;

    num_timeout = 0;
    pressed = 0;
    do {
        ControllaUscita();
        if (NonCollegata()) break;
        ScartaRicevuti();
        AzzeraCheckSum();
        TrasmCar(comando);
        if (due_byte) TrasmCar(byte_alto);
        if (si_dato) TrasmCar(value);
        TrasmCar(CheckSum());
        if (AspettaCaratteri(2)) {
            delay(100);
            continue;
        }
        AzzeraCheckSum();
        ReciveCar(&primo);
        if (primo == LINK_BUSY) continue;
        if (primo != LINK_ACK) {
            delay(100);
            continue;
        }
        somma = CheckSum();
        ReciveCar(&ultimo);
        if (ultimo == somma) riuscito = 1;
    } while (!riuscito && num_timeout <= 20 && !pressed);
    return EsitoScambio(riuscito);
}

// The connect exchange (01 01, answered by the customer code twice): COLLEGAMENTO_FATTO with the
// code accepted, COLLEGAMENTO_RIFIUTATO with another code (or two that differ; the second one is
// in *codice), COLLEGAMENTO_MUTO when the unit did not answer. Keys are held meanwhile.
static uint8_t Collega(int8_t cliente, uint8_t* codice)
{
    uint8_t primo, secondo;
    int8_t prima = TrattieniTasti(1);

    num_timeout = 0;
    do {
        quit_if_requested();
        if (ComandoSemplice(LINK_COLLEGA, 2)) continue;
        ReciveCar(&primo);
        if (primo == LINK_BUSY) continue;
        ReciveCar(&secondo);
        *codice = secondo;
        TrattieniTasti(prima);
        if (secondo != primo || (secondo != (uint8_t)cliente && secondo != codice_universale))
            return COLLEGAMENTO_RIFIUTATO;
        return COLLEGAMENTO_FATTO;
    } while (num_timeout <= 20);
    TrattieniTasti(prima);
    return COLLEGAMENTO_MUTO;
}

void Connessione(int8_t cliente)
{
    uint8_t codice = 0;

    switch (Collega(cliente, &codice)) {
    case COLLEGAMENTO_FATTO: Collegata(codice); return;
    case COLLEGAMENTO_RIFIUTATO:
        MessaggioError("CONNECTION ERROR !");
        Disconnessione();
        exit(1);
    default: MessaggioError("CONNECTION ERROR !"); exit(1);
    }
}

// The probe the port search makes (0A 0A, answered 0x82 first), as an exchange of the link: the
// unit is there and speaks the protocol. 0 when it answered so.
static uint8_t Sonda(void)
{
    uint8_t primo;
    int8_t prima = TrattieniTasti(1);

    num_timeout = 0;
    do {
        quit_if_requested();
        // The probe's answer is its first byte alone.
        if (ComandoSemplice(LINK_SONDA, 1)) continue;
        ReciveCar(&primo);
        if (primo == LINK_BUSY) continue;
        TrattieniTasti(prima);
        return primo == LINK_ACK ? 0 : 1;
    } while (num_timeout <= 20);
    TrattieniTasti(prima);
    return 1;
}

uint8_t Collegamento(int8_t cliente, uint8_t* codice)
{
    uint8_t esito;

    *codice = 0;
    esito = Collega(cliente, codice);
    if (esito == COLLEGAMENTO_FATTO) Collegata(*codice);
    return esito;
}

uint8_t Ricollegamento(int8_t cliente, uint8_t* codice)
{
    *codice = 0;
    if (Sonda()) return COLLEGAMENTO_MUTO;
    return Collegamento(cliente, codice);
}

uint8_t Disconnessione(void)
{
    uint8_t primo, secondo;
    uint8_t confermata = 0;
    int8_t prima = TrattieniTasti(1);

    num_timeout = 0;
    do {
        if (ComandoSemplice(LINK_SCOLLEGA, 2)) continue;
        ReciveCar(&primo);
        if (primo == LINK_BUSY) break;
        ReciveCar(&secondo);
        if (primo == LINK_ACK && secondo == LINK_ACK) confermata = 1;
    } while (!confermata && num_timeout < 20);
    TrattieniTasti(prima);
    return confermata ? 0 : 1;
}

uint8_t DatiVivi(uint8_t* dati)
{
    uint8_t primo, somma, ultimo;
    int16_t i;

    ScartaRicevuti();
    TrasmCar(LINK_DATI_VIVI);
    TrasmCar(LINK_DATI_VIVI);
    AzzeraCheckSum();
    if (AspettaCaratteri(2)) {
        delay(100);
        return 1;
    }
    ReciveCar(&primo);
    if (primo == LINK_BUSY) return 1;  // busy: asked again at once
    if (primo != LINK_ACK) {
        delay(100);
        return 1;
    }
    if (AspettaCaratteri(8)) return 1;
    for (i = 0; i < 7; i++) ReciveCar(&dati[i]);
    somma = CheckSum();
    ReciveCar(&ultimo);
    return somma == ultimo ? 0 : 1;
}

int PrendiTasto(void)
{
    int ch = getch();
    // The keyboard hands over an extended key's two bytes together.
    if (ch == 0 && kbhit()) getch();
    return ch;
}

int MessaggioError(const char* s)
{
    clrscr();
    gotoxy(5, 12);
    cprintf("%s", s);
    gotoxy(5, 14);
    cprintf("%s", "Press any key to continue");
    return PrendiTasto();
}

int TimeOutScreen(void)
{
    int maxx, maxy;

    // Before graphics is up (the start-up reads) the message goes on the text screen.
    if (timeout_su_testo) return MessaggioError("TIMEOUT ERROR !");

    maxx = getmaxx();
    maxy = getmaxy();
    cleardevice();
    setcolor(YELLOW);
    rectangle(0, 0, maxx, maxy);
    setcolor(RED);
    settextstyle(TRIPLEX_FONT, HORIZ_DIR, 0);
    settextjustify(CENTER_TEXT, TOP_TEXT);
    outtextxy(maxx / 2, maxy / 2, "TIMEOUT ERROR !");
    rectangle(138, 215, 502, 294);
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
    settextjustify(LEFT_TEXT, CENTER_TEXT);
    return PrendiTasto();
}
