// The file-management screen: the unit's parameters saved to a new or overwritten parameter
// file, a file loaded back into the unit or erased; the name entry and the message window.
#include <cstdio>
#include <cstring>

#include "comuni/headers/comuni.h"
#include "ovi27/ovi27.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/graphics.h"
#include "platform/sound.h"
#include "texts/texts.h"

// The parameter block: addresses 0xA2 to 0xA2 + 59; a load leaves 0xA8 as the unit has it.
#define PRIMO_PARAMETRO 0xA2
#define ULTIMO_OFFSET 59
#define PARAMETRO_ESCLUSO 0xA8

void win_file(void)
{
    int16_t maxx = (int16_t)getmaxx();

    setfillstyle(SOLID_FILL, LIGHTGRAY);
    bar(110, 220, maxx - 110, 260);
    setcolor(YELLOW);
    rectangle(110, 220, maxx - 110, 260);
    setcolor(BLUE);
}

// A key the name entry refuses: (2 x key + 10) Hz for 50 ms, the key counted as a signed byte;
// the sum is the 16-bit frequency the speaker takes.
static void TonoNome(uint8_t codice)
{
    sound((uint16_t)(int16_t)(2 * (int8_t)codice + 10));
    delay(50);
    nosound();
}

static uint8_t Minuscola(int c)
{
    if (c >= 'A' && c <= 'Z') return (uint8_t)(c - 'A' + 'a');
    return (uint8_t)c;
}

uint8_t InserisciNome(const char* s)
{
    int16_t maxx = (int16_t)getmaxx();
    int16_t l = (int16_t)strlen(s);
    uint8_t i = 0;
    char tasto[2] = {0, 0};
    uint8_t c;
    int8_t si_dato = 0;
    void* ptr[4];

    save_screen(ptr);
    win_file();
    settextjustify(LEFT_TEXT, CENTER_TEXT);
    outtextxy(120, 240, s);
    setfillstyle(SOLID_FILL, CYAN);
    bar(120 + 8 * l, 232, maxx - 120, 246);

    memset(nome, 0, sizeof nome);
    do {
        c = (uint8_t)getch();
        tasto[0] = (char)c;
        // An extended key's 0 is refused here and its scan code arrives as a key of its own.
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' ||
            (c >= '0' && c <= '9' && i != 0)) {
            if (i < 8) {
                nome[i] = (char)c;
                outtextxy(120 + 8 * (l + i + 1), 240, tasto);
                i++;
                si_dato = 1;
            } else {
                TonoNome(c);
            }
        } else if (c == 8 && i > 0) {
            i--;
            nome[i] = 0;
            bar(120 + 8 * (l + i + 1), 232, maxx - 120, 246);
            if (i == 0) si_dato = 0;
        } else if (c != 13 && c != 27) {
            TonoNome(c);
        }
    } while (c != 13 && c != 27);
    restore_screen(ptr);

    if (c == 13 && si_dato) {
        strcat(nome, estensione);
        return 1;
    }
    return 0;
}

// "FILE ACCESS DENIED" in the message window; the key that dismisses it.
static uint8_t AccessoNegato(void)
{
    win_file();
    outtextxy(120, 240, txt_accesso_negato);
    return (uint8_t)getch();
}

// Key 1: a name, then the unit's parameters into that file. The result is the last key of the
// flow's questions and messages (Esc there leaves the screen), or '1' when there was none.
static uint8_t Salva(void)
{
    uint8_t tasto = '1';
    uint8_t stato = 0;
    void* ptr[4];

    while (!stato) {
        if (!InserisciNome(txt_nome_file)) break;
        // A new name is made only with its whole content, when the save ends: nothing is created
        // before, so a save that does not end (the unit silent, a key, the program killed) leaves
        // no empty file of that name.
        if (!file_exists(nome)) {
            // Kept under the transfer in case the time-out screen covers it.
            save_screen(ptr);
            if (RiempiFile(PRIMO_PARAMETRO, ULTIMO_OFFSET) == 2) tasto = AccessoNegato();
            restore_screen(ptr);
            stato = 1;
        } else {
            save_screen(ptr);
            win_file();
            outtextxy(120, 240, txt_sovrascrivi);
            // 's' and 'n' in every edition; other keys are ignored without a tone.
            do {
                tasto = Minuscola(getch());
            } while (tasto != 's' && tasto != 'n');
            // A file that may not be written (read-only) is not replaced: "FILE ACCESS DENIED".
            if (tasto == 's') {
                if (RiempiFile(PRIMO_PARAMETRO, ULTIMO_OFFSET) == 2) tasto = AccessoNegato();
                stato = 1;
            }
            restore_screen(ptr);
        }
    }
    return tasto;
}

// Key 2: a file chosen in the browser, loaded into the unit (Enter) or erased (Del). The result
// as for Salva, '2' when there was no question or message.
static uint8_t Carica(void)
{
    uint8_t tasto = '2';
    uint8_t stato;
    uint8_t blocco[ULTIMO_OFFSET + 2];
    void* ptr1[4];

    save_screen(ptr1);
    stato = CercaFileVeska(0);
    if (stato == 0) {
        // A file that will not be loaded is refused before the restore point: the unit is read
        // only for a load that follows.
        if (!file_exists(file_name) || FileIntero(ULTIMO_OFFSET, blocco) != 0)
            tasto = AccessoNegato();
        else if (PuntoPrima("load") == 0 &&
                 LeggiFile(PRIMO_PARAMETRO, PARAMETRO_ESCLUSO, ULTIMO_OFFSET) == 2)
            tasto = AccessoNegato();
    } else if (stato == 2) {
        cleardevice();
        outtextxy(100, 240, txt_cancella_file);
        // 'y' and 'n' in every edition; other keys are ignored without a tone.
        do {
            tasto = Minuscola(getch());
        } while (tasto != 'y' && tasto != 'n');
        // The message is replaced at once by the restored screen: no key is awaited.
        if (tasto == 'y' && file_remove(file_name) != 0) {
            cleardevice();
            outtextxy(100, 240, txt_cancella_impossibile);
        }
    }
    restore_screen(ptr1);
    return tasto;
}

void GestioneFile(void)
{
    int16_t maxx = (int16_t)getmaxx();
    int16_t maxy = (int16_t)getmaxy();
    const char* const* menu_file = txt_menu_file;
    uint8_t tasto;

    cleardevice();
    setcolor(YELLOW);
    settextjustify(LEFT_TEXT, TOP_TEXT);
    rectangle(0, 0, maxx, maxy);
    rectangle(30, 60, maxx - 30, maxy - 30);
    // In the main menu's text style.
    outtextxy(50, 100, menu_file[0]);
    outtextxy(50, 155, menu_file[1]);
    setcolor(WHITE);
    settextjustify(CENTER_TEXT, TOP_TEXT);
    outtextxy(maxx / 2, 20, txt_menu_gen[2]);
    DisegnaAiuto();

    do {
        tasto = (uint8_t)getch();
        setcolor(YELLOW);
        switch (tasto) {
        case '1': tasto = Salva(); break;
        case '2': tasto = Carica(); break;
        case 27: break;
        default: Bip(tasto); break;
        }
    } while (tasto != 27);
}
