// The file browser: the parameter files of the current directory, sorted, in pages of up to 100
// names in four columns, with a highlight moved by the arrows; Enter picks a file for loading,
// Del for erasing.
#include <cstdlib>
#include <cstring>

#include "comuni/headers/comuni.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/graphics.h"
#include "platform/sound.h"

char file_buffer[300][13];
int16_t num_file = 0;
char directory[51];
int8_t cont_pagine = 0;
int16_t view_num = 0;
int16_t max_col = 0;

// Names that do not fit an entry are left out rather than cut: a cut name would be another file.
#define LUNGHEZZA_NOME 12
#define MAX_FILE 300

// A refused key: (4 x key + 10) Hz for 50 ms, the key counted as a signed byte; the sum is the
// 16-bit frequency the speaker takes.
static void Tono(int8_t tasto)
{
    sound((uint16_t)(int16_t)(4 * tasto + 10));
    delay(50);
    nosound();
}

int CmpFile(const void* a, const void* b) { return strcmp((const char*)a, (const char*)b); }

// A name as it is drawn: characters beyond ASCII as their code page 437 glyphs, '?' where the code
// page has none. The name itself stays as the file system gives it, to open the file by.
static const char* Mostrato(const char* nome_file)
{
    static char mostrato[LUNGHEZZA_NOME + 1];

    file_name_shown(nome_file, mostrato, (int)sizeof mostrato);
    return mostrato;
}

// Puts a name among those kept: the MAX_FILE first of the browser's sort, file_buffer held in
// that order. 1 when a name (this one or the last kept) had to be left out.
static int8_t Tieni(const char* nome_file)
{
    int16_t basso = 0, alto = num_file, mezzo, fine;

    while (basso < alto) {
        mezzo = (int16_t)((basso + alto) / 2);
        if (CmpFile(file_buffer[mezzo], nome_file) < 0)
            basso = (int16_t)(mezzo + 1);
        else
            alto = mezzo;
    }
    if (basso >= MAX_FILE) return 1;
    // The names from there on move one place down; with the buffer full the last one falls out.
    fine = (int16_t)(num_file < MAX_FILE ? num_file : MAX_FILE - 1);
    memmove(file_buffer[basso + 1], file_buffer[basso],
            sizeof file_buffer[0] * (size_t)(fine - basso));
    strcpy(file_buffer[basso], nome_file);
    if (num_file < MAX_FILE) {
        num_file++;
        return 0;
    }
    return 1;
}

void ScanDir(void)
{
    struct dir_entry voce;
    const char* punto;
    int8_t troppi = 0;

    // The search gives every kind of entry; only regular files (or links to them) named
    // <something>.ovi, the extension in any case, are parameter files. The directory's order is
    // no order at all: with too many, the ones kept are the first by name, as the pages show them.
    if (dir_first(&voce) != 0) return;
    do {
        if (strcmp(voce.name, ".") == 0 || (voce.attrib & FA_DIREC)) continue;
        punto = strchr(voce.name, '.');
        if (punto == nullptr || !file_names_same(punto, estensione)) continue;
        if (strlen(voce.name) > LUNGHEZZA_NOME || !file_is_regular(voce.name)) continue;
        if (Tieni(voce.name)) troppi = 1;
    } while (dir_next(&voce) == 0);
    if (troppi) {
        cleardevice();
        outtextxy(10, getmaxy() / 2, "ERROR: To many files !");
        getch();
    }
}

// The header: "DIRECTORY ", the current directory and a separator, 50 characters at most; a
// longer path is shown by its last characters after "...".
static void Intestazione(void)
{
    static const char prima[] = "DIRECTORY ";
    const size_t spazio = sizeof directory - 1 - (sizeof prima - 1) - 1;  // room for the path
    char nome_cartella[4096];
    char percorso[4096];
    size_t l;

    if (current_directory(nome_cartella, (int)sizeof nome_cartella) != 0) nome_cartella[0] = 0;
    file_name_shown(nome_cartella, percorso, (int)sizeof percorso);
    l = strlen(percorso);
    strcpy(directory, prima);
    if (l > spazio) {
        strcat(directory, "...");
        strcat(directory, percorso + l - (spazio - 3));
    } else {
        strcat(directory, percorso);
    }
    // The root already ends in its separator.
    if (l == 0 || percorso[l - 1] != '/') strcat(directory, "/");
}

void PrintFile(int16_t indice)
{
    int16_t maxx = (int16_t)getmaxx();
    int16_t maxy = (int16_t)getmaxy();
    int16_t i, k;

    Intestazione();
    cleardevice();
    settextjustify(CENTER_TEXT, TOP_TEXT);
    setcolor(LIGHTRED);
    outtextxy(maxx / 2, 12, directory);
    ContornaTesto(directory, 12, 1, 2, maxx / 2, 12);

    setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
    setcolor(YELLOW);
    rectangle(0, 0, maxx, maxy);
    settextjustify(LEFT_TEXT, TOP_TEXT);
    setfillstyle(SOLID_FILL, CYAN);
    if (num_file > 0) bar(36, 36, 154, 50);

    for (i = indice; i < num_file; i++) {
        if (i >= indice + 100) {
            view_num = i;
            setcolor(LIGHTRED);
            outtextxy(50, maxy - 20, "PGDOWN = continue");
            setcolor(YELLOW);
            break;
        }
        k = (int16_t)(i - indice);
        outtextxy(40 + 160 * (k / 25), 40 + 16 * (k % 25), Mostrato(file_buffer[i]));
    }
    if (cont_pagine != 0) {
        setcolor(LIGHTRED);
        outtextxy(250, maxy - 20, "PGUP = previous");
        setcolor(YELLOW);
    }
}

// max_col and the number of names in that column, for the page shown.
static int16_t Colonne(void)
{
    int16_t m = (int16_t)(num_file - 100 * cont_pagine);

    if (m > 100) {
        max_col = 3;
        return 25;
    }
    max_col = (int16_t)(m / 25);
    return (int16_t)(m % 25);
}

// Index in file_buffer of a cell of the page shown; -1 when no name stands there.
static int16_t Indice(int16_t col, int16_t y)
{
    int16_t i = (int16_t)(100 * cont_pagine + 25 * col + (y - 5));
    return i < num_file ? i : -1;
}

// One cell with its name over a bar of the colour given; x_veska and y_veska place the name in
// units of 8 pixels.
static void Cella(int16_t col, int16_t y, int16_t x_veska, int16_t y_veska, int16_t colore)
{
    int16_t riga = (int16_t)(y - 5);
    int16_t i = Indice(col, y);

    setfillstyle(SOLID_FILL, colore);
    bar(36 + 160 * col, 36 + 16 * riga, 154 + 160 * col, 50 + 16 * riga);
    if (i >= 0) outtextxy(8 * (x_veska + 4), 8 * y_veska, Mostrato(file_buffer[i]));
}

uint8_t CercaFileVeska(uint8_t solo_dir)
{
    int16_t col = 0, y = 5, x_veska = 1, y_veska = 5;
    int16_t x_old = 1, y_old = 5, y_old1 = 5, col_old = 0;
    int16_t max_file_last_col;
    uint8_t changed;
    uint8_t tasto;
    int16_t i;

    (void)solo_dir;  // always 0: the browser lists files only
    cont_pagine = 0;
    num_file = 0;
    ScanDir();
    qsort(file_buffer, (size_t)num_file, sizeof file_buffer[0], CmpFile);
    PrintFile(0);
    max_file_last_col = Colonne();

    for (;;) {
        // An extended key's scan code is handled like a key byte of its own: 'H' is Up.
        tasto = (uint8_t)getch();
        if (tasto == 0) tasto = (uint8_t)getch();
        changed = 1;
        switch (tasto) {
        case KEY_UP:
            if (y > 5) {
                y--;
                y_veska -= 2;
            } else {
                changed = 0;
            }
            break;
        case KEY_DOWN:
            if (col == max_col ? y < max_file_last_col + 4 : (y < 29 && y < num_file + 5)) {
                y++;
                y_veska += 2;
            } else {
                changed = 0;
            }
            break;
        case KEY_LEFT:
            if (col > 0) {
                col--;
                x_veska = (int16_t)(20 * col + 1);
            }
            break;
        case KEY_RIGHT:
            // Not past the last name of the last column.
            if (col == max_col - 1 && y > max_file_last_col + 4) break;
            if (col < max_col) {
                col++;
                x_veska = (int16_t)(20 * col + 1);
            }
            break;
        case KEY_PGDN:
        case KEY_PGUP:
            if (tasto == KEY_PGDN) {
                if ((cont_pagine + 1) * 100 >= num_file) break;
                cont_pagine++;
            } else {
                if (cont_pagine <= 0) break;
                // After the last page view_num was not moved on: one page back is 100.
                view_num -= (cont_pagine + 1) * 100 < num_file ? 200 : 100;
                cont_pagine--;
            }
            col = 0;
            max_file_last_col = Colonne();
            y = 5;
            x_veska = 1;
            y_veska = 5;
            x_old = 1;
            y_old = 5;
            y_old1 = 5;
            col_old = 0;
            PrintFile(view_num);
            break;
        case 13:
        case KEY_DEL:
            i = Indice(col, y);
            if (i >= 0)
                strcpy(nome, file_buffer[i]);
            else
                nome[0] = 0;
            strcpy(file_name, nome);
            return tasto == 13 ? 0 : 2;
        case 27: return 1;
        default:
            Tono((int8_t)tasto);
            changed = 0;
            break;
        }
        if (changed) {
            // The cell left keeps a light-grey trail until the page is drawn again.
            Cella(col_old, y_old1, x_old, y_old, LIGHTGRAY);
            Cella(col, y, x_veska, y_veska, CYAN);
            x_old = x_veska;
            y_old = y_veska;
            y_old1 = y;
            col_old = col;
        }
    }
}
