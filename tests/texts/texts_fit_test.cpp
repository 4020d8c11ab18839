// The edition's texts drawn where and how the screens draw them: each must stay inside the
// frame, box or quadrant it belongs to, and the text-screen messages inside 80 columns; accented
// letters as their code page 437 bytes and glyphs. Built once per edition, so the longer Italian
// and French texts are checked as well. (Every text as the program draws it, through a key script
// across all screens, is checked in tests/editions.)
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "ovi27/ovi27.h"
#include "platform/core/internal.h"
#include "platform/farheap.h"
#include "platform/graphics.h"
#include "platform/headless/headless.h"
#include "tests/editions/text_set.h"
#include "tests/support/lit_box.h"
#include "tests/support/screen.h"
#include "texts/texts.h"

namespace {

class TextsFit : public ::testing::Test {
protected:
    void SetUp() override
    {
        headless::reset();
        ASSERT_TRUE(StartGraphics());
        setcolor(WHITE);
    }
    Box draw(int font, int size, int h, int v, int x, int y, const char* s)
    {
        return text_box(font, size, h, v, x, y, s);
    }
    // Strictly inside the horizontal span left..right.
    static void ExpectWithin(const Box& b, int left, int right, const char* s)
    {
        ASSERT_GE(b.right, b.left) << OVI27_EDITION << ": nothing drawn for \"" << s << "\"";
        EXPECT_GT(b.left, left) << OVI27_EDITION << ": \"" << s << "\"";
        EXPECT_LT(b.right, right) << OVI27_EDITION << ": \"" << s << "\"";
    }
};

TEST_F(TextsFit, MainMenuTitleStaysInsideItsBox)
{
    const Box b = draw(TRIPLEX_FONT, 0, CENTER_TEXT, TOP_TEXT, 319, 50, txt_titolo);
    ExpectWithin(b, 32, 607, txt_titolo);
    EXPECT_GT(b.top, 40);
    EXPECT_LT(b.bottom, 100);
}

TEST_F(TextsFit, MainMenuItemsStayInsideTheFrame)
{
    for (int n = 0; n < 5; n++) {
        const Box b = draw(COMPLEX_FONT, 2, LEFT_TEXT, TOP_TEXT, 88, 130 + 55 * n, txt_menu_gen[n]);
        ExpectWithin(b, 0, 639, txt_menu_gen[n]);
        EXPECT_LT(b.bottom, 130 + 55 * (n + 1)) << txt_menu_gen[n];  // clear of the next item
    }
    ExpectWithin(draw(COMPLEX_FONT, 2, LEFT_TEXT, TOP_TEXT, 40, 420, txt_uscita), 0, 639,
                 txt_uscita);
    ExpectWithin(draw(COMPLEX_FONT, 2, LEFT_TEXT, CENTER_TEXT, 40, 420, txt_esc_uscita), 0, 639,
                 txt_esc_uscita);
}

TEST_F(TextsFit, ResetQuestionFitsOnItsTwoCaptionLines)
{
    cleardevice();
    settextstyle(COMPLEX_FONT, HORIZ_DIR, 2);
    settextjustify(CENTER_TEXT, TOP_TEXT);
    StampaStringa(txt_domanda_reset);
    const Box b = lit_box();
    ExpectWithin(b, 0, 639, txt_domanda_reset);
    EXPECT_GT(b.top, 100);  // below the title at y 50
    EXPECT_LT(b.bottom, 479);
}

TEST_F(TextsFit, LiveDataLabelsStayInTheirQuadrants)
{
    // Left quadrants: between the actuator or TPS bar (x 80) and the divider (x 319).
    for (const char* s : {txt_attuatore, txt_default, txt_tps})
        ExpectWithin(draw(TRIPLEX_FONT, 0, CENTER_TEXT, CENTER_TEXT, 200, 140, s), 80, 319, s);
    // Right quadrants: between the lambda squares or the rpm bar (x 380) and the frame (x 639).
    for (const char* s : {txt_sonda, txt_giri, txt_cambio})
        ExpectWithin(draw(TRIPLEX_FONT, 0, CENTER_TEXT, CENTER_TEXT, 510, 280, s), 380, 639, s);
    // The fastest engine speed the display can show, in its value box (415..605).
    const std::string rpm = std::string("29200") + txt_unita_giri;
    ExpectWithin(draw(TRIPLEX_FONT, 0, CENTER_TEXT, CENTER_TEXT, 510, 325, rpm.c_str()), 380, 639,
                 rpm.c_str());
}

TEST_F(TextsFit, TextScreenMessagesStayInsideTheirRow)
{
    // gotoxy column + length - 1 must not pass column 80 (a line feed at the end is not a cell).
    struct Message {
        int column;
        const char* text;
    };
    for (const Message& m : {Message{20, txt_connessione}, Message{5, txt_connessione_impossibile},
                             Message{5, txt_grafica_impossibile}, Message{5, txt_premi_tasto},
                             Message{5, txt_memoria}}) {
        size_t len = std::strlen(m.text);
        if (len && m.text[len - 1] == '\n') len--;
        EXPECT_LE(m.column + (int)len - 1, 80) << OVI27_EDITION << ": \"" << m.text << "\"";
    }
}

// File management.
TEST_F(TextsFit, FileManagementTextsStayInTheirFramesAndWindow)
{
    // Items in the main menu's style inside the inner frame (30..609), the first clear of the
    // second; the title above the inner frame's top at y 60.
    for (int n = 0; n < 2; n++) {
        const Box b =
            draw(COMPLEX_FONT, 2, LEFT_TEXT, TOP_TEXT, 50, 100 + 55 * n, txt_menu_file[n]);
        ExpectWithin(b, 30, 609, txt_menu_file[n]);
        EXPECT_LT(b.bottom, n == 0 ? 155 : 449) << OVI27_EDITION << ": " << txt_menu_file[n];
    }
    const Box title = draw(COMPLEX_FONT, 2, CENTER_TEXT, TOP_TEXT, 319, 20, txt_menu_gen[2]);
    ExpectWithin(title, 0, 639, txt_menu_gen[2]);
    EXPECT_LT(title.bottom, 60) << OVI27_EDITION;
    const std::string help =
        std::string(txt_aiuto_settaggi) + "\x18" + txt_aiuto_o + "\x19" + txt_aiuto_cambia;
    ExpectWithin(draw(DEFAULT_FONT, 1, LEFT_TEXT, CENTER_TEXT, 30, 470, help.c_str()), 0, 639,
                 help.c_str());
    // The message window spans 110..529; the name entry's field ends at 519 and must hold the
    // prompt and eight characters after the one-cell gap.
    for (const char* s : {txt_sovrascrivi, txt_accesso_negato, txt_nome_file})
        ExpectWithin(draw(DEFAULT_FONT, 1, LEFT_TEXT, CENTER_TEXT, 120, 240, s), 110, 529, s);
    EXPECT_LT(120 + 8 * ((int)std::strlen(txt_nome_file) + 9), 519) << OVI27_EDITION;
    // The erase question and its failure on a cleared screen.
    for (const char* s : {txt_cancella_file, txt_cancella_impossibile})
        ExpectWithin(draw(DEFAULT_FONT, 1, LEFT_TEXT, TOP_TEXT, 100, 240, s), 0, 639, s);
}

// Restore points: the reading message in the file-management's window, the refusal's lines
// inside their wider window (20..619), a reason as long as the longest name a point takes.
TEST_F(TextsFit, RestorePointTextsStayInTheirWindows)
{
    ExpectWithin(draw(DEFAULT_FONT, 1, LEFT_TEXT, CENTER_TEXT, 120, 240, txt_punto_lettura), 110,
                 529, txt_punto_lettura);
    for (const char* s : {txt_punto_negato, txt_punto_senza, txt_premi_tasto,
                          "restore/20261213-154501-127-before-erase-99.ovi: permission denied"})
        ExpectWithin(draw(DEFAULT_FONT, 1, CENTER_TEXT, CENTER_TEXT, 319, 230, s), 20, 619, s);
}

// Regulation screens: titles at the top, setting names on their one or two caption lines, hints
// and values on the stored line, all inside the frame.
TEST_F(TextsFit, RegulationScreenTextsStayInsideTheFrame)
{
    for (const char* s :
         {txt_titolo_minimo, txt_titolo_fuori_minimo, txt_titolo_sbananata, txt_titolo_altre}) {
        const Box b = draw(COMPLEX_FONT, 2, CENTER_TEXT, CENTER_TEXT, 319, 30, s);
        ExpectWithin(b, 0, 639, s);
        EXPECT_GT(b.top, 0) << s;
    }
    for (const char* s : {txt_min_sonda,
                          txt_min_arricchimento,
                          txt_min_smagrimento,
                          txt_apertura_max_default,
                          txt_apertura_min_default,
                          txt_min_posizione,
                          txt_min_tps_fisso,
                          txt_min_isteresi_tps,
                          txt_min_isteresi_bosch,
                          txt_fm_sonda,
                          txt_fm_arricchimento,
                          txt_fm_smagrimento,
                          txt_passi_primo_magro,
                          txt_fm_posizione,
                          txt_sb_sonda,
                          txt_sb_tps,
                          txt_sb_giri,
                          txt_sb_anello_aperto,
                          txt_al_apertura,
                          txt_al_economia,
                          txt_al_sonda_fredda}) {
        cleardevice();
        settextstyle(COMPLEX_FONT, HORIZ_DIR, 2);
        settextjustify(CENTER_TEXT, CENTER_TEXT);
        StampaStringa(s);
        const Box b = lit_box();
        ExpectWithin(b, 0, 639, s);
        EXPECT_GT(b.top, 50) << OVI27_EDITION << ": \"" << s << "\"";      // below the title
        EXPECT_LT(b.bottom, 192) << OVI27_EDITION << ": \"" << s << "\"";  // above the hint line
    }
    for (const char* s :
         {txt_ins_volt_05, txt_ins_offset, txt_ins_0_10, txt_ins_msec_40_120, txt_ins_volt_0_05,
          txt_ins_volt_0_25, txt_ins_msec_20_120, txt_valore_20_240, txt_reg_off}) {
        const Box b = draw(TRIPLEX_SCR_FONT, 2, CENTER_TEXT, CENTER_TEXT, 319, 200, s);
        ExpectWithin(b, 0, 639, s);
    }
}

// Software setup: the menu items in their 51-character slots and inside the frame, the title in
// its box, the prompts above the entry field, the error messages across the screen.
TEST_F(TextsFit, SoftwareSetupTextsFit)
{
    for (int n = 0; n < 5; n++) {
        const char* s = txt_conf_software[n];
        EXPECT_LE(std::strlen(s), 50u) << OVI27_EDITION << ": \"" << s << "\"";
        const Box b = draw(COMPLEX_FONT, 2, LEFT_TEXT, CENTER_TEXT, 40, 130 + 55 * n, s);
        ExpectWithin(b, 0, 639, s);
        EXPECT_LT(b.bottom, 130 + 55 * n + 27) << s;                      // clear of the next item
        EXPECT_LT(b.right, 480) << OVI27_EDITION << ": \"" << s << "\"";  // inside the cursor bar
    }
    const Box t = draw(COMPLEX_FONT, 2, CENTER_TEXT, TOP_TEXT, 319, 50, txt_menu_software);
    ExpectWithin(t, 20, 619, txt_menu_software);
    EXPECT_LT(t.bottom, 100);
    for (const char* s : {txt_inserisci_password, txt_password_attuale, txt_nuova_password,
                          txt_conferma_password}) {
        const Box b = draw(COMPLEX_FONT, 2, CENTER_TEXT, CENTER_TEXT, 319, 239 - 40, s);
        ExpectWithin(b, 0, 639, s);
        EXPECT_LT(b.bottom, 239 - 8) << s;  // above the entry field
    }
    for (const char* s : {txt_password_errata, txt_password_negata})
        ExpectWithin(draw(DEFAULT_FONT, 1, CENTER_TEXT, CENTER_TEXT, 319, 239 - 16, s), 0, 639, s);
}

// Accented letters: single code page 437 bytes (é 0x82, è 0x8A, ê 0x88, à 0x85), never anything
// else above 0x7F (a UTF-8 sequence would show as two wrong glyphs).
bool Accentata(uint8_t c) { return c == 0x82 || c == 0x8A || c == 0x88 || c == 0x85; }
char Base(uint8_t c) { return c == 0x85 ? 'a' : Accentata(c) ? 'e' : static_cast<char>(c); }

TEST_F(TextsFit, AccentedLettersAreCodePage437Bytes)
{
    for (const auto& t : TestiEdizione())
        for (const char* p = t.testo; *p; p++) {
            const uint8_t c = static_cast<uint8_t>(*p);
            EXPECT_TRUE(c < 0x80 || Accentata(c))
                << OVI27_EDITION << ": " << t.nome << " holds byte " << static_cast<int>(c);
        }
}

// In the 8 x 8 font every character of the out-of-memory message is its code page 437 glyph; in
// the stroked fonts every accented text is its plain letters with accents above them.
TEST_F(TextsFit, AccentedLettersDrawnWithTheirGlyphs)
{
    draw(DEFAULT_FONT, 1, LEFT_TEXT, TOP_TEXT, 100, 100, txt_memoria);
    for (size_t i = 0; txt_memoria[i]; i++) {
        const uint8_t* g = core::glyph8x8(static_cast<uint8_t>(txt_memoria[i]));
        ASSERT_NE(g, nullptr);
        for (int y = 0; y < 8; y++)
            for (int x = 0; x < 8; x++)
                ASSERT_EQ(getpixel(100 + 8 * static_cast<int>(i) + x, 100 + y) != 0,
                          (g[y] & (0x80 >> x)) != 0)
                    << OVI27_EDITION << ": character " << i << " of \"" << txt_memoria << "\"";
    }

    int accentati = 0;
    for (const auto& t : TestiEdizione()) {
        std::string piano;
        for (const char* p = t.testo; *p; p++) piano += Base(static_cast<uint8_t>(*p));
        if (piano == t.testo) continue;
        accentati++;
        for (int font : {TRIPLEX_FONT, COMPLEX_FONT, TRIPLEX_SCR_FONT}) {
            SCOPED_TRACE(std::string(OVI27_EDITION) + ": " + t.nome + " font " +
                         std::to_string(font));
            std::vector<bool> lettere(640 * 480);
            draw(font, 2, LEFT_TEXT, TOP_TEXT, 10, 200, piano.c_str());
            const Box b = lit_box();
            for (int y = 0; y < 480; y++)
                for (int x = 0; x < 640; x++) lettere[y * 640 + x] = getpixel(x, y) != 0;
            draw(font, 2, LEFT_TEXT, TOP_TEXT, 10, 200, t.testo);
            int mancanti = 0, sopra = 0;
            for (int y = 0; y < 480; y++)
                for (int x = 0; x < 640; x++) {
                    const bool acceso = getpixel(x, y) != 0;
                    mancanti += lettere[y * 640 + x] && !acceso;
                    sopra += acceso && !lettere[y * 640 + x] && y < b.top + (b.bottom - b.top) / 2;
                }
            EXPECT_EQ(mancanti, 0);  // the letters are all there
            EXPECT_GT(sopra, 0);     // and the accents above them
        }
    }
    // Only the French edition writes accents.
    EXPECT_EQ(accentati > 0, std::string(OVI27_EDITION) == "fr");
}

// The out-of-memory message on the text screen, in the edition's code page 437 bytes from column 5
// of row 12: the dying process reports those cells.
void CelleAllUscita()
{
    const core::Cell* c = core::text_cells() + 11 * core::kColumns;
    fprintf(stderr, "\n[cells");
    for (size_t i = 0; i < std::strlen(txt_memoria) && 4 + i < core::kColumns; i++)
        fprintf(stderr, " %02X", c[4 + i].ch);
    fprintf(stderr, "]\n");
}

TEST_F(TextsFit, OutOfMemoryMessageOnTheTextScreenInCodePage437)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::string atteso = "\\[cells";
    char h[4];
    for (const char* p = txt_memoria; *p; p++) {
        snprintf(h, sizeof h, " %02X", static_cast<uint8_t>(*p));
        atteso += h;
    }
    void* buf[4] = {};
    EXPECT_EXIT(
        {
            dup2(2, 1);
            atexit(CelleAllUscita);
            farheap_fail_after(0);
            save_screen(buf);
        },
        ::testing::ExitedWithCode(1), atteso + "\\]");
}

}  // namespace
