// Software setup: the password-protected menu of the four regulation screens, the password
// prompts and the scrambled password file "bm.chr" of the current directory.
#include <cstdio>
#include <cstring>

#include "comuni/headers/comuni.h"
#include "ovi27/ovi27.h"
#include "ovi27_config.h"
#include "platform/console.h"
#include "platform/farheap.h"
#include "platform/files.h"
#include "platform/graphics.h"
#include "texts/texts.h"
#include "workshop/giornale.h"

static_assert(sizeof(OVI27_DEFAULT_PASSWORD) >= 2 && sizeof(OVI27_DEFAULT_PASSWORD) <= 12,
              "OVI27_DEFAULT_PASSWORD must have 1 to 11 characters");

char lippa[12];
int8_t pas_lun;
char new_pas[12];
int8_t cippa_ok;

static char conf_software[5][51];

static const char nome_password[] = "bm.chr";

// The two characters whose scrambled bytes hold a 0x0D or a 0x1A, which the text file would not
// give back; they are never taken at a prompt.
static int8_t NonMemorizzabile(uint8_t c) { return c == 0x95 || c == 0x96; }

void CriptaCarattere(uint8_t c, uint8_t terna[3])
{
    // The character counts as a signed byte: -c lies in -127..128, and shifted by at most 7 bits
    // it still fits a 16-bit word.
    uint8_t k = (uint8_t)(c & 7);
    uint16_t meno_c = (uint16_t)(-(int16_t)(int8_t)c);
    uint16_t v = (uint16_t)(meno_c << k);

    terna[0] = (uint8_t)(v >> 8);
    terna[1] = (uint8_t)(v & 0xFF);
    terna[2] = k;
}

uint8_t UncriptaCarattere(const uint8_t terna[3])
{
    uint8_t k = terna[2];
    int16_t v;
    uint8_t c;
    uint8_t prova[3];

    if (k > 7) return 0;
    v = (int16_t)(uint16_t)((terna[0] << 8) | terna[1]);
    v = (int16_t)(v >> k);  // the sign bit is copied in
    c = (uint8_t)(-v);
    CriptaCarattere(c, prova);
    return memcmp(prova, terna, 3) == 0 ? c : 0;
}

uint8_t CriptaPas(const char* s)
{
    uint8_t sequenza[1 + 3 * 11];
    size_t n = strlen(s);
    size_t i;

    // A password that could not be read back as it is written is never stored.
    if (n == 0 || n > 11) return 1;
    sequenza[0] = (uint8_t)n;
    for (i = 0; i < n; i++) {
        if (NonMemorizzabile((uint8_t)s[i])) return 1;
        CriptaCarattere((uint8_t)s[i], sequenza + 1 + 3 * i);
    }
    return text_file_replace(nome_password, sequenza, (int)(1 + 3 * n)) == 0 ? 0 : 1;
}

// A password the prompt could take: none of the bytes that the prompt keeps for itself.
static int8_t Digitabile(uint8_t c) { return c != 0 && c != 8 && c != 13 && c != 27; }

void UncriptaPas(void)
{
    uint8_t sequenza[1 + 3 * 11];
    char letta[12];
    int n = 0;
    int8_t lunghezza;
    int8_t i;
    int8_t valida;

    // Anything that cannot be a password file counts as no file: an empty one, a length out of
    // 1..11, fewer bytes than the length announces, or a triple no typed character gives.
    valida = text_file_read(nome_password, sequenza, (int)sizeof sequenza, &n) == 0 && n > 0;
    lunghezza = valida ? (int8_t)sequenza[0] : 0;
    if (lunghezza < 1 || lunghezza > 11 || n < 1 + 3 * lunghezza) valida = 0;
    memset(letta, 0, sizeof letta);
    for (i = 0; valida && i < lunghezza; i++) {
        letta[i] = (char)UncriptaCarattere(sequenza + 1 + 3 * i);
        if (!Digitabile((uint8_t)letta[i])) valida = 0;
    }

    if (valida) {
        memcpy(lippa, letta, sizeof lippa);
        pas_lun = lunghezza;
    } else {
        memset(lippa, 0, sizeof lippa);
        memcpy(lippa, OVI27_DEFAULT_PASSWORD, sizeof(OVI27_DEFAULT_PASSWORD));
        pas_lun = (int8_t)(sizeof(OVI27_DEFAULT_PASSWORD) - 1);
    }
}

// The screen of the prompts and of their errors: cleared, the yellow frame, and one text centred
// `sopra` pixels above the middle in the colour and font given.
static void SchermoPassword(const char* testo, int colore, int font, int dimensione, int sopra)
{
    int maxx = getmaxx();
    int maxy = getmaxy();

    cleardevice();
    setcolor(YELLOW);
    rectangle(0, 0, maxx, maxy);
    setcolor(colore);
    settextstyle(font, HORIZ_DIR, dimensione);
    settextjustify(CENTER_TEXT, CENTER_TEXT);
    outtextxy(maxx / 2, maxy / 2 - sopra, testo);
}

// The error screen of the prompts: the message in light red in the middle, until a key.
static void ErrorePassword(const char* messaggio)
{
    SchermoPassword(messaggio, LIGHTRED, DEFAULT_FONT, 1, 16);
    PrendiTasto();  // an extended key is taken whole: its scan code must not reach the menu
}

int16_t ChiediPassword(const char* s, int8_t tipo, int8_t n_car)
{
    int maxx = getmaxx();
    int maxy = getmaxy();
    char* pasword;
    int16_t i = 0;
    int16_t x0;
    uint8_t tasto;
    uint8_t esito;

    if (n_car < 0) n_car = 0;
    pasword = (char*)farmalloc((unsigned long)n_car + 1);
    if (pasword == NULL) return -1;
    memset(pasword, 0, (size_t)n_car + 1);
    memset(dato, 0, sizeof dato);

    SchermoPassword(s, WHITE, COMPLEX_FONT, 2, 40);
    setfillstyle(SOLID_FILL, CYAN);
    bar(240, maxy / 2 - 8, maxx - 240, maxy / 2 + 8);
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
    setcolor(WHITE);

    x0 = (int16_t)(maxx / 2 - 4 * n_car);
    for (;;) {
        tasto = (uint8_t)getch();
        if (tasto == 0) {
            getch();  // arrows and function keys are not password characters
            continue;
        }
        if (tasto == 8) {
            if (i > 0) {
                i--;
                pasword[i] = 0;
                // From the left edge of the echo's cell: the "*" glyph lights its first column.
                bar(x0 + 8 * i - 4, maxy / 2 - 8, x0 + 8 * i + 8, maxy / 2 + 6);
            }
            continue;
        }
        if (tasto == 27) {
            farfree(pasword);
            return 1;
        }
        if (tasto == 13) break;
        if (i < n_car && !NonMemorizzabile(tasto)) {
            pasword[i] = (char)tasto;
            outtextxy(x0 + 8 * i, maxy / 2, "*");
            i++;
        }
    }
    pasword[i] = 0;

    if (tipo == 0) {
        if (i == pas_lun && strcmp(pasword, lippa) == 0) {
            cippa_ok = 1;
            farfree(pasword);
            return 0;
        }
        farfree(pasword);
        ErrorePassword(txt_password_errata);
        return 1;
    }
    if (tipo == 1) {
        if (i == 0 || i >= (int16_t)sizeof new_pas) {
            farfree(pasword);
            return 1;
        }
        memcpy(new_pas, pasword, (size_t)i + 1);
        farfree(pasword);
        return 0;
    }

    // Confirmation: the old password stays in force unless the new one is safely in the file.
    if (i > 0 && strcmp(pasword, new_pas) == 0) {
        esito = CriptaPas(pasword);
        GiornalePassword(esito);
        if (esito != 0) {
            farfree(pasword);
            ErrorePassword(txt_password_negata);
            return 0;
        }
        memset(lippa, 0, sizeof lippa);
        memcpy(lippa, pasword, (size_t)i);
        pas_lun = (int8_t)i;
        farfree(pasword);
        return 0;
    }
    farfree(pasword);
    ErrorePassword(txt_password_errata);
    return 1;
}

int16_t ConfiguraSoftware(void)
{
    int16_t risultato;
    uint8_t scelta;
    uint8_t i;

    for (i = 0; i < 5; i++)
        snprintf(conf_software[i], sizeof conf_software[i], "%s", txt_conf_software[i]);

    if (cippa_ok == 0) {
        risultato = ChiediPassword(txt_inserisci_password, 0, (int8_t)(pas_lun + 5));
        if (risultato != 0) return risultato;
    }

    for (;;) {
        cleardevice();
        scelta = GestioneItem(5, cont, conf_software, txt_menu_software, 55);
        switch (scelta) {
        case 0:
            ConfiguraMinimo();
            cont = 0;
            break;
        case 1:
            ConfiguraFuoriMinimo();
            cont = 1;
            break;
        case 2:
            ConfiguraSbananata();
            cont = 2;
            break;
        case 3:
            ConfiguraAltre();
            cont = 3;
            break;
        case 4:
            if (ChiediPassword(txt_password_attuale, 0, (int8_t)(pas_lun + 5)) == 0 &&
                ChiediPassword(txt_nuova_password, 1, 11) == 0)
                ChiediPassword(txt_conferma_password, 2, 11);
            cont = 4;
            break;
        case 27: return 27;
        case 32: VisualizzazioneParametri(); break;
        default: break;
        }
    }
}
