// The edition's texts drawn where and how the screens draw them: each must stay inside the
// frame, box or quadrant it belongs to, and the text-screen messages inside 80 columns. Built
// once per edition, so the longer Italian and French texts are checked as well.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "ovi27/ovi27.h"
#include "platform/graphics.h"
#include "platform/headless/headless.h"
#include "tests/platform/lit_box.h"
#include "texts/texts.h"

namespace {

class TextsFit : public ::testing::Test {
protected:
    void SetUp() override {
        headless::reset();
        int driver = VGA, mode = VGAHI;
        initgraph(&driver, &mode, "");
        ASSERT_EQ(graphresult(), grOk);
        setcolor(WHITE);
    }
    Box draw(int font, int size, int h, int v, int x, int y, const char* s) {
        cleardevice();
        settextstyle(font, HORIZ_DIR, size);
        settextjustify(h, v);
        outtextxy(x, y, s);
        return lit_box();
    }
    // Strictly inside the horizontal span left..right.
    static void ExpectWithin(const Box& b, int left, int right, const char* s) {
        ASSERT_GE(b.right, b.left) << OVI27_EDITION << ": nothing drawn for \"" << s << "\"";
        EXPECT_GT(b.left, left) << OVI27_EDITION << ": \"" << s << "\"";
        EXPECT_LT(b.right, right) << OVI27_EDITION << ": \"" << s << "\"";
    }
};

TEST_F(TextsFit, MainMenuTitleStaysInsideItsBox) {
    const Box b = draw(TRIPLEX_FONT, 0, CENTER_TEXT, TOP_TEXT, 319, 50, txt_titolo);
    ExpectWithin(b, 32, 607, txt_titolo);
    EXPECT_GT(b.top, 40);
    EXPECT_LT(b.bottom, 100);
}

TEST_F(TextsFit, MainMenuItemsStayInsideTheFrame) {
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

TEST_F(TextsFit, ResetQuestionFitsOnItsTwoCaptionLines) {
    cleardevice();
    settextstyle(COMPLEX_FONT, HORIZ_DIR, 2);
    settextjustify(CENTER_TEXT, TOP_TEXT);
    StampaStringa(txt_domanda_reset);
    const Box b = lit_box();
    ExpectWithin(b, 0, 639, txt_domanda_reset);
    EXPECT_GT(b.top, 100);  // below the title at y 50
    EXPECT_LT(b.bottom, 479);
}

TEST_F(TextsFit, LiveDataLabelsStayInTheirQuadrants) {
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

TEST_F(TextsFit, TextScreenMessagesStayInsideTheirRow) {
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
TEST_F(TextsFit, FileManagementTextsStayInTheirFramesAndWindow) {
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

// Regulation screens: titles at the top, setting names on their one or two caption lines, hints
// and values on the stored line, all inside the frame.
TEST_F(TextsFit, RegulationScreenTextsStayInsideTheFrame) {
    for (const char* s : {txt_titolo_minimo, txt_titolo_fuori_minimo, txt_titolo_sbananata,
                          txt_titolo_altre}) {
        const Box b = draw(COMPLEX_FONT, 2, CENTER_TEXT, CENTER_TEXT, 319, 30, s);
        ExpectWithin(b, 0, 639, s);
        EXPECT_GT(b.top, 0) << s;
    }
    for (const char* s :
         {txt_min_sonda, txt_min_arricchimento, txt_min_smagrimento, txt_apertura_max_default,
          txt_apertura_min_default, txt_min_posizione, txt_min_tps_fisso, txt_min_isteresi_tps,
          txt_min_isteresi_bosch, txt_fm_sonda, txt_fm_arricchimento, txt_fm_smagrimento,
          txt_passi_primo_magro, txt_fm_posizione, txt_sb_sonda, txt_sb_tps, txt_sb_giri,
          txt_sb_anello_aperto, txt_al_apertura, txt_al_economia, txt_al_sonda_fredda}) {
        cleardevice();
        settextstyle(COMPLEX_FONT, HORIZ_DIR, 2);
        settextjustify(CENTER_TEXT, CENTER_TEXT);
        StampaStringa(s);
        const Box b = lit_box();
        ExpectWithin(b, 0, 639, s);
        EXPECT_GT(b.top, 50) << OVI27_EDITION << ": \"" << s << "\"";  // below the title
        EXPECT_LT(b.bottom, 192) << OVI27_EDITION << ": \"" << s << "\"";  // above the hint line
    }
    for (const char* s : {txt_ins_volt_05, txt_ins_offset, txt_ins_0_10, txt_ins_msec_40_120,
                          txt_ins_volt_0_05, txt_ins_volt_0_25, txt_ins_msec_20_120,
                          txt_valore_20_240, txt_reg_off}) {
        const Box b = draw(TRIPLEX_SCR_FONT, 2, CENTER_TEXT, CENTER_TEXT, 319, 200, s);
        ExpectWithin(b, 0, 639, s);
    }
}

// Software setup: the menu items in their 51-character slots and inside the frame, the title in
// its box, the prompts above the entry field, the error messages across the screen.
TEST_F(TextsFit, SoftwareSetupTextsFit) {
    for (int n = 0; n < 5; n++) {
        const char* s = txt_conf_software[n];
        EXPECT_LE(std::strlen(s), 50u) << OVI27_EDITION << ": \"" << s << "\"";
        const Box b = draw(COMPLEX_FONT, 2, LEFT_TEXT, CENTER_TEXT, 40, 130 + 55 * n, s);
        ExpectWithin(b, 0, 639, s);
        EXPECT_LT(b.bottom, 130 + 55 * n + 27) << s;  // clear of the next item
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

}  // namespace
