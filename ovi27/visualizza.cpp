// Live data display: polls the unit with the live-data request and redraws only what changed
// (actuator, default, lambda and TPS voltages with their squares, engine and changeover speed).
#include <cstdint>
#include <cstdio>

#include "comuni/headers/comuni.h"
#include "ovi27/ovi27.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "texts/texts.h"
#include "valori/testi.h"
#include "workshop/registrazione.h"

uint8_t pseudo_default = 0;     // 1 when the default shown is a pseudo default
uint8_t lambda_square_old = 0;  // lambda square last lit, 0 to 8
uint8_t tps_square_old = 0;     // TPS square last lit, 0 to 3; above 3 none is lit
uint8_t barra_giri_old = 0;     // rpm bar level last drawn, 0 to 199

enum {
    N_DATI = 7,        // data bytes of a live-data reply
    MAX_TIMEOUT = 20,  // time-outs of the polling loop before the time-out screen
};

// The boxes of the two speeds, wide and tall enough for the longest speed of every edition
// ("29200 T/MN": its slash rises above the digits).
enum {
    VEL_X1 = 403,
    VEL_X2 = 617,  // both speeds, centred on x 510
    VEL_SOPRA = 18,
    VEL_SOTTO = 20,  // from the text's point up to the top, down to the bottom
};

// Outlines of the indicators.
enum {
    ATT_X1 = 50,
    ATT_Y1 = 20,
    ATT_X2 = 80,
    ATT_Y2 = 218,  // actuator bar
    LAMBDA_X1 = 350,
    LAMBDA_X2 = 380,  // lambda squares
    LAMBDA_Y0 = 18,
    LAMBDA_ALTO = 20,
    LAMBDA_PASSO = 23,
    TPS_X1 = 50,
    TPS_X2 = 80,  // TPS squares
    TPS_Y0 = 260,
    TPS_ALTO = 48,
    TPS_PASSO = 51,
    GIRI_X1 = 350,
    GIRI_Y1 = 260,
    GIRI_X2 = 380,
    GIRI_Y2 = 460,   // rpm bar
    GIRI_MAX = 199,  // top level of the rpm bar
};

// Set when a read of the polling cycle gave up with the time-out screen, which then covers the
// display: the display is drawn again in full before the polling goes on.
static int8_t schermo_coperto = 0;

// A parameter read of the polling cycle (lambda band, TPS condition, pseudo default).
static uint8_t LeggiParametro(uint8_t address)
{
    uint8_t risultato = RiceviDatoGenerale(LINK_LEGGI_PAR, 1, address, 0);
    if (risultato == 0) RegistraLettura(address, recived_byte);
    // A failed read not stopped by a key gave up after its time-outs, with the time-out screen.
    if (risultato != 0 && !pressed) schermo_coperto = 1;
    return risultato;
}

// Fills a rectangle with a solid colour (the insides of the squares and bars, the value boxes).
static void Riempi(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colore)
{
    if (x1 > x2 || y1 > y2) return;
    setfillstyle(SOLID_FILL, colore);
    bar(x1, y1, x2, y2);
}

// The screen's text style: triplex, size 0, centred both ways. Set again before every value,
// because a time-out screen shown by a read in the middle of a cycle leaves its own style.
static void StileTesto(void)
{
    settextstyle(TRIPLEX_FONT, HORIZ_DIR, 0);
    settextjustify(CENTER_TEXT, CENTER_TEXT);
}

// Erases the box of a value with its fill colour and writes the new text centred on its point.
static void ScriviValore(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colore_box,
                         int16_t x, int16_t y, const char* testo)
{
    Riempi(x1, y1, x2, y2, colore_box);
    StileTesto();
    setcolor(YELLOW);
    outtextxy(x, y, testo);
}

// Lights lambda square `quadrato` (0 at the top) in `colore`, or blanks it with blue.
static void QuadratoLambda(uint8_t quadrato, int16_t colore)
{
    int16_t y;
    if (quadrato > 8) return;
    y = LAMBDA_Y0 + LAMBDA_PASSO * quadrato;
    Riempi(LAMBDA_X1 + 1, y + 1, LAMBDA_X2 - 1, y + LAMBDA_ALTO - 1, colore);
}

// Lights TPS square `quadrato` (0 at the top); a number above 3 is no square at all.
static void QuadratoTPS(uint8_t quadrato, int16_t colore)
{
    int16_t y;
    if (quadrato > 3) return;
    y = TPS_Y0 + TPS_PASSO * quadrato;
    Riempi(TPS_X1 + 1, y + 1, TPS_X2 - 1, y + TPS_ALTO - 1, colore);
}

// The lambda column: the band read from the unit gives the colour, the raw voltage the square.
static void BarraLambda(uint8_t digitale, uint8_t tipo_sonda, int8_t flag_dati)
{
    uint8_t livello;
    uint8_t quadrato;
    int16_t colore;

    if (LeggiParametro(53)) return;  // band not known: the squares stay as they are

    // Levels in tenths or halves of a volt, computed exactly on the byte (V = b x 5 / 256).
    if (tipo_sonda == 0) {
        livello = (uint8_t)((50u * digitale) / 256u);  // 10 V
    } else if (tipo_sonda == 5) {
        uint16_t dieci_v = 50u * digitale;                                    // 10 V in 1/256
        livello = dieci_v < 1792u ? 0 : (uint8_t)((dieci_v - 1792u) / 256u);  // 10 (V - 0.7)
    } else {
        livello = (uint8_t)((10u * digitale) / 256u);  // 2 V
    }
    if (livello > 8) livello = 8;
    quadrato = 8 - livello;

    if (quadrato != lambda_square_old || flag_dati == 0) {
        switch (recived_byte) {
        case 0: colore = GREEN; break;
        case 1: colore = YELLOW; break;
        case 2: colore = LIGHTRED; break;
        default: colore = BLUE; break;  // looks empty
        }
        QuadratoLambda(lambda_square_old, BLUE);
        QuadratoLambda(quadrato, colore);
    }
    lambda_square_old = quadrato;
}

void BarraTPS(int8_t flag_dati)
{
    static const int16_t colori[4] = {LIGHTRED, GREEN, YELLOW, LIGHTGRAY};
    uint8_t condizione;
    uint8_t quadrato;

    if (LeggiParametro(52)) return;
    condizione = recived_byte;
    if (LeggiParametro(124)) return;
    if (condizione == 3 && (recived_byte & 8) == 0) condizione = 2;
    quadrato = (uint8_t)(3 - condizione);  // a condition above 3 gives no square

    if (quadrato != tps_square_old || flag_dati == 0) {
        // A previous "no square" (above 3) has nothing to clear: filling it would paint over the
        // screen below the column.
        QuadratoTPS(tps_square_old, BLUE);
        if (quadrato <= 3) QuadratoTPS(quadrato, colori[quadrato]);
    }
    tps_square_old = quadrato;
}

// The rpm bar at the speed just shown.
static void BarraGiri(uint16_t giri, int8_t flag_dati)
{
    uint8_t b;
    int16_t y;

    if (giri < 391)
        b = 0;
    else if (giri > 6389)
        b = GIRI_MAX;
    else
        b = (uint8_t)(giri / 30 - 13);

    // Same level as drawn: the bar would come out pixel for pixel the same.
    if (flag_dati != 0 && b == barra_giri_old) return;

    y = GIRI_Y2 - 1 - b;
    setcolor(WHITE);
    line(GIRI_X1, y, GIRI_X2, y);
    if (flag_dati == 1 && b != barra_giri_old && barra_giri_old < GIRI_MAX) {
        // At the top level the old line lies on the outline, which stays.
        setcolor(BLUE);
        line(GIRI_X1 + 1, GIRI_Y2 - 1 - barra_giri_old, GIRI_X2 - 1, GIRI_Y2 - 1 - barra_giri_old);
    }
    Riempi(GIRI_X1 + 1, y + 1, GIRI_X2 - 1, GIRI_Y2 - 1, YELLOW);
    if (b < GIRI_MAX) Riempi(GIRI_X1 + 1, GIRI_Y1 + 1, GIRI_X2 - 1, y - 1, LIGHTBLUE);
    barra_giri_old = b;
}

// The actuator bar at position p; old_data is the position drawn before.
static void BarraAttuatore(uint8_t p, uint8_t old_data, int8_t flag_dati)
{
    int16_t h = (2 * p) / 3;
    int16_t h_old = (2 * old_data) / 3;
    int16_t y = ATT_Y2 - 1 - h;

    // Same level as drawn: the bar would come out pixel for pixel the same.
    if (flag_dati != 0 && h == h_old) return;

    setcolor(WHITE);
    line(ATT_X1, y, ATT_X2, y);
    if (flag_dati == 1 && h_old != h) {
        setcolor(BLUE);
        line(ATT_X1 + 1, ATT_Y2 - 1 - h_old, ATT_X2 - 1, ATT_Y2 - 1 - h_old);
    }
    Riempi(ATT_X1 + 1, ATT_Y1 + 1, ATT_X2 - 1, y - 1, LIGHTRED);
    Riempi(ATT_X1 + 1, y + 1, ATT_X2 - 1, ATT_Y2 - 1, LIGHTBLUE);
}

void ScriviParametro(int16_t indice, uint8_t* buffer, int8_t flag_dati, uint8_t old_data)
{
    char valore[16];
    char s[24];
    uint16_t giri;

    TestoParametro(indice, buffer, valore, sizeof valore);
    switch (indice) {
    case 0:
        giri = ConversioneGiri(buffer[0], buffer[7]);
        snprintf(s, sizeof s, "%s%s", valore, txt_unita_giri);
        ScriviValore(VEL_X1, 325 - VEL_SOPRA, VEL_X2, 325 + VEL_SOTTO, LIGHTBLUE, 510, 325, s);
        BarraGiri(giri, flag_dati);
        if (buffer[8] == 5)  // no TPS: the TPS condition follows the engine speed
            BarraTPS(flag_dati);
        break;
    case 1:
        snprintf(s, sizeof s, "%s%s", valore, txt_unita_giri);
        ScriviValore(VEL_X1, 425 - VEL_SOPRA, VEL_X2, 425 + VEL_SOTTO, CYAN, 510, 425, s);
        break;
    case 2:
        snprintf(s, sizeof s, "%s%s", valore, txt_volt);
        ScriviValore(440, 123, 580, 155, LIGHTBLUE, 510, 135, s);
        BarraLambda(buffer[2], buffer[9], flag_dati);
        break;
    case 3:
        snprintf(s, sizeof s, "%s%s", valore, txt_volt);
        ScriviValore(130, 363, 270, 395, LIGHTBLUE, 200, 375, s);
        BarraTPS(flag_dati);
        break;
    case 5:
        ScriviValore(165, 73, 235, 105, LIGHTBLUE, 200, 85, valore);
        BarraAttuatore(buffer[5], old_data, flag_dati);
        break;
    case 6:
        ScriviValore(165, 173, 235, 205, pseudo_default == 0 ? GREEN : LIGHTBLUE, 200, 185, valore);
        break;
    default:  // byte 4 is not shown
        break;
    }
}

// The labels and the outlines of the indicators.
static void DisegnaSchermo(void)
{
    int16_t maxx = getmaxx();
    int16_t maxy = getmaxy();
    int16_t i;

    cleardevice();
    setcolor(YELLOW);
    setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
    rectangle(0, 0, maxx, maxy);
    line(maxx / 2, 0, maxx / 2, maxy);
    line(0, maxy / 2, maxx, maxy / 2);

    StileTesto();
    setcolor(WHITE);
    outtextxy(200, 40, txt_attuatore);
    outtextxy(200, 140, txt_default);
    rectangle(ATT_X1, ATT_Y1, ATT_X2, ATT_Y2);
    outtextxy(510, 90, txt_sonda);
    for (i = 0; i < 9; i++)
        rectangle(LAMBDA_X1, LAMBDA_Y0 + LAMBDA_PASSO * i, LAMBDA_X2,
                  LAMBDA_Y0 + LAMBDA_ALTO + LAMBDA_PASSO * i);
    outtextxy(200, 330, txt_tps);
    for (i = 0; i < 4; i++)
        rectangle(TPS_X1, TPS_Y0 + TPS_PASSO * i, TPS_X2, TPS_Y0 + TPS_ALTO + TPS_PASSO * i);
    outtextxy(510, 280, txt_giri);
    outtextxy(510, 380, txt_cambio);
    rectangle(GIRI_X1, GIRI_Y1, GIRI_X2, GIRI_Y2);
}

int16_t VisualizzazioneParametri(void)
{
    uint8_t buffer[20] = {0};
    uint8_t buffer_old[20] = {0};
    int8_t flag_dati;
    uint8_t risultato;
    int16_t i;

    flag_dati = 0;
    barra_giri_old = 0;
    schermo_coperto = 0;
    DisegnaSchermo();

    // The three types are read once, into the screen's own buffer.
    if ((risultato = RiceviDatoGenerale(LINK_LEGGI_CFG, 1, 4, 0)) != 0) return risultato;
    buffer[7] = recived_byte;  // ignition type
    if ((risultato = RiceviDatoGenerale(LINK_LEGGI_CFG, 1, 3, 0)) != 0) return risultato;
    buffer[8] = recived_byte;  // TPS type
    if ((risultato = RiceviDatoGenerale(LINK_LEGGI_CFG, 1, 2, 0)) != 0) return risultato;
    buffer[9] = recived_byte;  // oxygen-sensor type
    pseudo_default = 0;
    if ((risultato = RiceviDatoGenerale(LINK_LEGGI_PAR, 1, 122, 0)) != 0) return risultato;
    if (recived_byte & 8) pseudo_default = 1;

    RegistrazioneInizia(buffer[7], buffer[8], buffer[9]);
    num_timeout = 0;
    for (;;) {
        if (UnitaDaCollegare()) {
            // The port was opened again: nothing goes to a unit that has not been connected.
            RegistrazioneFine();
            return (int16_t)TimeOutScreen();
        }
        RegistraRichiesta();
        if (DatiVivi(buffer) == 0) {
            // The unit answers: the time-outs start counting again. The reads below leave their
            // own count, so a read that gives up still ends the display.
            num_timeout = 0;
            for (i = 0; i < N_DATI; i++) {
                if (buffer[i] != buffer_old[i] || flag_dati == 0) {
                    if (i == 6 && flag_dati == 1 && pseudo_default == 0) {
                        if (LeggiParametro(122) == 0 && (recived_byte & 8)) pseudo_default = 1;
                    }
                    ScriviParametro(i, buffer, flag_dati, buffer_old[i]);
                }
            }
            for (i = 0; i < N_DATI; i++) buffer_old[i] = buffer[i];
            flag_dati = 1;
            RegistraFotogramma(buffer);
        }

        // A wait never reads the key it sees, so `pressed` means a key is still waiting.
        if (pressed || kbhit()) {
            RegistrazioneFine();
            return (int16_t)PrendiTasto();
        }
        if (num_timeout >= MAX_TIMEOUT) {
            RegistrazioneFine();  // the rows are on the disk while the time-out screen waits
            return (int16_t)TimeOutScreen();
        }
        if (schermo_coperto) {
            // Going on after a time-out screen: the whole display again, the next good frame
            // drawn as a first one.
            schermo_coperto = 0;
            flag_dati = 0;
            barra_giri_old = 0;
            DisegnaSchermo();
        }
    }
}
