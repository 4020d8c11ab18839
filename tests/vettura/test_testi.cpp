// Each edition's vehicle-setup texts where the screen draws them: every setting name inside the
// name area, every option and value line inside its bar in both of its looks, every hint inside
// the hint line, the help line and the cut-off lines inside the screen. Built once per edition.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "ovi27/ovi27.h"
#include "ovi27/settaggi.h"
#include "platform/graphics.h"
#include "platform/headless/headless.h"
#include "tests/support/lit_box.h"
#include "tests/support/screen.h"
#include "texts/texts.h"

namespace {

// Option counts of settings 0 to 10.
const int kOpzioni[11] = {6, 0, 2, 4, 6, 6, 3, 0, 0, 2, 2};

class VetturaTexts : public ::testing::Test {
protected:
    void SetUp() override
    {
        headless::reset();
        ASSERT_TRUE(StartGraphics());
        memset(buffer_stringhe, 0, sizeof buffer_stringhe);
    }
    void TearDown() override { closegraph(); }

    // Line `riga` holding `s`, drawn alone on a cleared screen in one of its two looks.
    static Box Line(uint8_t riga, const char* s, int8_t memorizzata)
    {
        cleardevice();
        settextjustify(CENTER_TEXT, CENTER_TEXT);
        snprintf(buffer_stringhe[riga], sizeof buffer_stringhe[riga], "%s", s);
        TestoRiga(riga, memorizzata);
        return lit_box();
    }
    // Inside the bar of line `riga` and inside the frame of the screen.
    static void ExpectInBar(uint8_t riga, const char* s)
    {
        for (int8_t look = 0; look <= 1; look++) {
            SCOPED_TRACE(std::string(OVI27_EDITION) + ": \"" + s + "\"" +
                         (look ? " stored" : " plain"));
            const Box b = Line(riga, s, look);
            const int w = LarghezzaRiga(riga);
            ASSERT_FALSE(b.empty());
            EXPECT_GE(b.left, std::max(1, 319 - w));
            EXPECT_LE(b.right, std::min(638, 319 + w));
            EXPECT_GE(b.top, 222 + 30 * riga);
            EXPECT_LE(b.bottom, 244 + 30 * riga);
        }
    }
};

TEST_F(VetturaTexts, NamesStayInTheNameArea)
{
    for (const char* nome : txt_vettura_voci) {
        SCOPED_TRACE(std::string(OVI27_EDITION) + ": \"" + nome + "\"");
        cleardevice();
        setcolor(YELLOW);
        settextstyle(COMPLEX_FONT, HORIZ_DIR, 2);
        settextjustify(CENTER_TEXT, CENTER_TEXT);
        StampaStringa(nome);
        const Box b = lit_box();
        // The area the cut-off entry clears for the name of the value it asks.
        EXPECT_GE(b.left, 2);
        EXPECT_LE(b.right, 637);
        EXPECT_GE(b.top, 90);
        EXPECT_LE(b.bottom, 170);
    }
}

TEST_F(VetturaTexts, OptionsStayInTheirBars)
{
    for (int s = 0; s < 11; s++)
        for (int i = 0; i < kOpzioni[s]; i++) ExpectInBar((uint8_t)i, txt_vettura_opzioni[s][i]);
}

// The edit bar behind each option stays inside the screen's yellow frame, however long the
// option: the frame's sides are whole beside it and the bar still reaches the text's ends.
TEST_F(VetturaTexts, OptionBarsStayInsideTheFrame)
{
    const std::string longest(50, 'W');  // the most a line holds
    auto check = [](uint8_t riga, const char* s) {
        SCOPED_TRACE(std::string(OVI27_EDITION) + ": \"" + s + "\"");
        cleardevice();
        setcolor(YELLOW);
        rectangle(0, 0, 639, 479);
        snprintf(buffer_stringhe[riga], sizeof buffer_stringhe[riga], "%s", s);
        BarraRiga(riga, CYAN);
        const int w = LarghezzaRiga(riga);
        for (int y = 222 + 30 * riga; y <= 244 + 30 * riga; y++) {
            ASSERT_EQ(headless::pixel(0, y), YELLOW) << "left side of the frame at y " << y;
            ASSERT_EQ(headless::pixel(639, y), YELLOW) << "right side of the frame at y " << y;
            ASSERT_EQ(headless::pixel(std::max(1, 319 - w), y), CYAN);
            ASSERT_EQ(headless::pixel(std::min(638, 319 + w), y), CYAN);
        }
    };
    for (int s = 0; s < 11; s++)
        for (int i = 0; i < kOpzioni[s]; i++) check((uint8_t)i, txt_vettura_opzioni[s][i]);
    check(5, longest.c_str());
}

TEST_F(VetturaTexts, ValuesStayInTheirBars)
{
    char giri[32];
    TestoGiri(giri, sizeof giri, 4, 0);  // the fastest speed a reference shows
    ExpectInBar(0, giri);
    ExpectInBar(0, "240");
}

TEST_F(VetturaTexts, HintsStayOnTheHintLine)
{
    std::string hints[] = {txt_inserisci_valore,
                           std::string(txt_valore_da) + "240" + txt_valore_a_240,
                           std::string(txt_valore_20_a) + "255" + txt_valore_chiusa,
                           txt_valore_20_240, txt_premi_cancella};
    for (const std::string& h : hints) {
        SCOPED_TRACE(std::string(OVI27_EDITION) + ": \"" + h + "\"");
        cleardevice();
        setcolor(LIGHTGREEN);
        settextstyle(TRIPLEX_SCR_FONT, HORIZ_DIR, 2);
        settextjustify(CENTER_TEXT, CENTER_TEXT);
        outtextxy(319, 200, h.c_str());
        const Box b = lit_box();
        ASSERT_FALSE(b.empty());
        // The bar the cut-off entry clears it with.
        EXPECT_GE(b.left, 10);
        EXPECT_LE(b.right, 629);
        EXPECT_GE(b.top, 192);
        EXPECT_LE(b.bottom, 214);
    }
}

TEST_F(VetturaTexts, CutOffLinesStayInsideTheScreenAndTheirRows)
{
    char giri[32];
    TestoGiri(giri, sizeof giri, 4, 0);
    const std::string lines[2] = {std::string(txt_giri_cutoff) + " = " + giri,
                                  std::string(txt_posizione_cutoff) + " = 240"};
    for (int i = 0; i < 2; i++) {
        SCOPED_TRACE(std::string(OVI27_EDITION) + ": \"" + lines[i] + "\"");
        ASSERT_LT(lines[i].size(), sizeof buffer_stringhe[0]);  // fits its slot
        const Box b = Line((uint8_t)(3 + i), lines[i].c_str(), 0);
        EXPECT_GE(b.left, 1);
        EXPECT_LE(b.right, 638);
        EXPECT_GE(b.top, 222 + 30 * (3 + i));
        EXPECT_LE(b.bottom, 244 + 30 * (3 + i));
    }
}

TEST_F(VetturaTexts, HelpLineAndTitleStayInsideTheScreen)
{
    DisegnaSchermoSettaggio(txt_menu_gen[1], "", 0, -1, -1, 0);
    // Everything but the frame.
    setcolor(BLACK);
    rectangle(0, 0, 639, 479);
    const Box b = lit_box();
    EXPECT_GE(b.left, 1) << OVI27_EDITION;
    EXPECT_LE(b.right, 638) << OVI27_EDITION;
    EXPECT_GE(b.top, 1) << OVI27_EDITION;
    EXPECT_LE(b.bottom, 478) << OVI27_EDITION;
}

}  // namespace
