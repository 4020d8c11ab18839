// The program's spine: start-up in its fixed order, the main menu and its dispatch, the reset to
// standard parameters, shutdown; the text-screen message box and the caption writer.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "comuni/headers/comuni.h"
#include "library/seriale.h"
#include "ovi27/ovi27.h"
#include "ovi27_config.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/graphics.h"
#include "platform/lifecycle.h"
#include "platform/sound.h"
#include "platform/uart.h"
#include "texts/texts.h"
#include "workshop/giornale.h"
#include "workshop/sessione.h"

uint8_t tipo_tps = 0;
uint8_t tipo_accensione = 0;
uint8_t isteresi_bosch = 0;
const char* video = "c:\\ovi27";
int8_t cliente = (int8_t)(OVI27_CUSTOMER_CODE);

// Where the program stands, for the way out when the window is closed.
static int8_t collegato = 0;          // the unit accepted the connection
static int8_t grafica = 0;            // graphics started
static int8_t uscita_fatale = 0;      // a fatal message is waiting for its key
static int8_t uscita_registrata = 0;  // the clean-up of an unfinished save runs at exit
static int8_t unita_persa = 0;        // the unit's port went away: its disconnect line is written

// The unit connected went away with its port: its disconnect line, once.
static void UnitaPersa(void)
{
    if (!unita_persa) GiornaleScollegamento(SCOLLEGAMENTO_PORTA_PERSA);
    unita_persa = 1;
}

// The end of the connection: 09 09 to the unit connected, and the job log's line. A unit behind a
// port opened again that has not been connected gets nothing: the unit that was connected went
// away with the port.
static void Scollega(void)
{
    if (UnitaDaCollegare()) {
        UnitaPersa();
        return;
    }
    GiornaleScollegamento(Disconnessione() == 0 ? SCOLLEGAMENTO_FATTO : SCOLLEGAMENTO_MUTO);
}

// Runs when the user closes the window (at a key read, or in a start-up exchange that would
// otherwise never end) or stops the program with a signal at a key read: the normal shutdown once
// the unit is connected, programming mode switched off first when an edit left it on; while a
// fatal message is up, or before the unit has been connected, the program ends as the failure
// would. A signal's status (128 + n) is kept either way.
static void Chiusura(void)
{
    int stato = quit_exit_status();

    if (uscita_fatale || !collegato) exit(stato != 0 ? stato : 1);
    ProgrammazioneChiudi();
    if (grafica) closegraph();
    Scollega();
    clrscr();
    exit(stato);
}

int MessaggioErrore(const char* s)
{
    clrscr();
    gotoxy(5, 12);
    cprintf("%s", s);
    gotoxy(5, 14);
    cprintf("%s", txt_premi_tasto);
    return getch();
}

void StampaStringa(const char* s)
{
    int16_t maxx = (int16_t)getmaxx();
    size_t lunghezza = strlen(s);
    int16_t rottura = -1;
    char prima_riga[100];

    if (lunghezza < 35) {
        outtextxy(maxx / 2, 150, s);
        return;
    }
    for (int16_t i = 0; i < 35; i++)
        if (s[i] == ' ') rottura = i;
    if (rottura < 0) {
        // No space to break at: better one long line than a broken caption.
        outtextxy(maxx / 2, 150, s);
        return;
    }
    memcpy(prima_riga, s, (size_t)rottura);
    prima_riga[rottura] = 0;
    outtextxy(maxx / 2, 110, prima_riga);
    outtextxy(maxx / 2, 150, s + rottura + 1);
}

void DisegnaMenuIniziale(void)
{
    int maxx = getmaxx();
    int maxy = getmaxy();
    char riga[64];
    int16_t n;

    setbkcolor(BLUE);
    cleardevice();

    setcolor(WHITE);
    settextstyle(TRIPLEX_FONT, HORIZ_DIR, 0);
    settextjustify(CENTER_TEXT, TOP_TEXT);
    outtextxy(maxx / 2, 50, txt_titolo);
    setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
    rectangle(32, 40, maxx - 32, 100);

    setcolor(YELLOW);
    settextstyle(COMPLEX_FONT, HORIZ_DIR, 2);
    settextjustify(LEFT_TEXT, TOP_TEXT);
    rectangle(0, 0, maxx, maxy);
    for (n = 1; n <= 5; n++) {
        snprintf(riga, sizeof riga, "%d. ", n);
        outtextxy(40, 130 + 55 * (n - 1), riga);
        outtextxy(88, 130 + 55 * (n - 1), txt_menu_gen[n - 1]);
    }
    setcolor(WHITE);
    outtextxy(40, 420, txt_uscita);

    // Version line, ending three character widths before the right edge.
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
    snprintf(riga, sizeof riga, "%s%lu%s%s", txt_hw_ver, (unsigned long)hw_ver, txt_hw_ver_dec,
             txt_sw_ver);
    outtextxy(maxx - 8 * ((int)strlen(riga) + 3), maxy - 16, riga);

    settextstyle(COMPLEX_FONT, HORIZ_DIR, 2);
}

// Key 4: asks for confirmation and, on 'y', writes 0 to configuration address 7, which makes the
// unit restore its standard parameters. Only 'y' and 'n' (either case) end the question.
static void ParametriStandard(void)
{
    uint8_t ch;

    cleardevice();
    setcolor(WHITE);
    settextstyle(COMPLEX_FONT, HORIZ_DIR, 2);
    settextjustify(CENTER_TEXT, TOP_TEXT);
    outtextxy(getmaxx() / 2, 50, txt_menu_gen[3]);
    setcolor(YELLOW);
    StampaStringa(txt_domanda_reset);
    do {
        ch = (uint8_t)getch();
        if (ch >= 'A' && ch <= 'Z') ch = (uint8_t)(ch - 'A' + 'a');
        // The unit's parameters are kept first; the reset only once they are.
        if (ch == 'y' && PuntoPrima("reset") == 0) Ripristino();
    } while (ch != 'y' && ch != 'n');
}

// One of the start-up reads: the byte read, or 0 when the read failed (a byte whose reply had a
// bad checksum is never taken). Start-up goes on either way.
static uint8_t LetturaIniziale(uint8_t comando, uint8_t address)
{
    if (RiceviDatoGenerale(comando, 1, address, 0) != 0) return 0;
    return recived_byte;
}

// The three start-up reads: what the screens know of the unit without reading it themselves.
static void LettureUnita(void)
{
    tipo_tps = LetturaIniziale(LINK_LEGGI_CFG, 3);
    tipo_accensione = LetturaIniziale(LINK_LEGGI_CFG, 4);
    isteresi_bosch = LetturaIniziale(LINK_LEGGI_PAR, 189);
}

// The unit's port went away and has been opened again (a cable pulled and plugged back, another
// unit on the same port): the unit connected before is gone, and everything known of it with it.
// The unit behind the port is connected as at start-up before anything else is sent to it, and
// read again; one that is refused, or does not answer, gets nothing more, and the program goes on
// as with no unit. 0 when the unit is connected.
static uint8_t RicollegaUnita(void)
{
    uint8_t codice = 0;
    uint8_t esito;
    int8_t prima;

    UnitaPersa();
    hw_ver = 0;
    esito = Ricollegamento(cliente, &codice);
    if (esito != COLLEGAMENTO_FATTO) {
        if (esito == COLLEGAMENTO_RIFIUTATO)
            fprintf(stderr,
                    "ovi27: the unit found again on %s answered customer code %u, which this "
                    "tool does not accept: nothing is sent to it\n",
                    NomePorta(), (unsigned)codice);
        else
            fprintf(stderr, "ovi27: the unit found again on %s does not answer the connection\n",
                    NomePorta());
        SessioneUnita(NomePorta(), -1, esito == COLLEGAMENTO_RIFIUTATO ? (int16_t)codice : -1);
        GiornaleRifiutata(SessioneCodice());
        SessioneChiusa();
        TimeOutScreen();
        return 1;
    }
    unita_persa = 0;
    prima = TrattieniTasti(1);
    LettureUnita();
    ChiediHWV();
    TrattieniTasti(prima);
    SessioneUnita(NomePorta(), hw_ver != 0 ? (int16_t)hw_ver : -1, codice_unita);
    GiornaleCollegamento();
    return 0;
}

int ovi27_main(void)
{
    uint8_t ch;
    int gdriver = VGA;
    int gmode = VGAHI;
    int errorcode;

    collegato = 0;
    grafica = 0;
    uscita_fatale = 0;
    unita_persa = 0;
    SessioneEdizione(txt_edizione);
    platform_init(Chiusura);
    // Whatever way the program ends (the window closed on a time-out screen in the middle of a
    // save, Ctrl+C), a save that has not ended leaves nothing behind.
    if (!uscita_registrata) {
        uscita_registrata = 1;
        atexit(ScartaSalvataggio);
    }
    // What a save or a password change killed outright (a power cut) left in this directory.
    file_remove_stale_temps();

    // Keys typed while the unit is being connected and read wait for the main menu.
    TrattieniTasti(1);
    TimeOutSuTesto(1);

    memset(lippa, 0, sizeof lippa);
    UncriptaPas();

    clrscr();
    gotoxy(20, 12);
    cprintf("%s", txt_connessione);

    if (InitBuf(25, 25) != 0) {
        // Without its buffers the driver cannot be used: the same end as no port.
        uscita_fatale = 1;
        MessaggioErrore(txt_connessione_impossibile);
        exit(1);
    }
    SetRcIntEnable();
    SetTxIntEnable();
    LunghezzaDati(8);
    SetBaudRate(4800);
    if (InitPorta() != 0) {
        uscita_fatale = 1;
        // Why each port gave no unit goes to standard error when the program ends.
        uart_explain_at_exit();
        MessaggioErrore(txt_connessione_impossibile);
        exit(1);
    }

    Connessione(cliente);
    collegato = 1;
    SessioneUnita(NomePorta(), -1, codice_unita);

    LettureUnita();

    TimeOutSuTesto(0);
    initgraph(&gdriver, &gmode, video);
    errorcode = graphresult();
    if (errorcode != grOk) {
        // The unit stays connected: no disconnection on this way out.
        uscita_fatale = 1;
        clrscr();
        gotoxy(5, 12);
        dos_printf("%s", txt_grafica_impossibile);
        gotoxy(5, 14);
        dos_printf("%s", txt_premi_tasto);
        getch();
        exit(1);
    }
    grafica = 1;

    ChiediHWV();
    SessioneUnita(SessionePorta(), hw_ver != 0 ? (int16_t)hw_ver : -1, SessioneCodice());
    GiornaleCollegamento();
    TrattieniTasti(0);

    DisegnaMenuIniziale();
    do {
        ch = (uint8_t)getch();
        // A unit found again on the port is connected before the key is served; when it is not,
        // the key is not served.
        if (ch != 'Q' && ch != 'q' && UnitaDaCollegare()) {
            uint8_t non_collegata = RicollegaUnita();
            DisegnaMenuIniziale();
            if (non_collegata) continue;
        }
        switch (ch) {
        case '1':
            VisualizzazioneParametri();
            DisegnaMenuIniziale();
            break;
        case '2':
            ConfiguraVettura();
            DisegnaMenuIniziale();
            break;
        case '3':
            GestioneFile();
            DisegnaMenuIniziale();
            break;
        case '4':
            ParametriStandard();
            DisegnaMenuIniziale();
            break;
        case '5':
            ConfiguraSoftware();
            DisegnaMenuIniziale();
            break;
        case 27:
        case 'Q':
        case 'q': break;
        default:
            // Every byte is a key of its own: an extended key's 0 beeps too.
            sound((unsigned)ch * 4 + 10);
            delay(50);
            nosound();
            break;
        }
    } while (ch != 'Q' && ch != 'q');

    closegraph();
    grafica = 0;
    Scollega();
    SessioneChiusa();
    clrscr();
    return 0;
}
