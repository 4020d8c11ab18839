// The frame the setup screens share: the rpm entry and its rescaling, the paging key step, the
// layout of one setting, the entry reads and the write helpers' frames.
#include <gtest/gtest.h>

#include <cstdio>

#include "vettura_fixture.h"

using namespace vettura_test;

namespace {

// One typed speed, the ignition type byte it is entered under, and the reference byte
// RiferimentoGiri must return; `name` becomes the gtest case name through the generator lambda of
// the instantiation.
struct GiriCase {
    const char* name;
    float giri;
    uint8_t n_cil;
    uint8_t riferimento;
};
// ctest lists the case by its name.
void PrintTo(const GiriCase& c, std::ostream* os) { *os << c.name; }

class RpmEntry : public ::testing::TestWithParam<GiriCase> {};

TEST_P(RpmEntry, TypedSpeedToReference)
{
    EXPECT_EQ(RiferimentoGiri(GetParam().giri, GetParam().n_cil), GetParam().riferimento);
}

// The cases fit a reference that falls as speed and cylinder count rise, truncated: 1000 rpm is
// 117 under 4 cylinders, 93 under 5, 78 under 6 and 58 under 8. Types 4, 5 and an unknown byte
// such as 200 all count as 4 cylinders. A speed too slow for a byte clamps to 255 rather than
// wrapping: 400 rpm would be about 292. 255 is also the byte of the stopped engine. A huge speed
// reaches 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, RpmEntry,
    ::testing::Values(
        GiriCase{"ZeroIsTheStoppedEngine", 0, 0, 255}, GiriCase{"Thousand4Cylinders", 1000, 0, 117},
        GiriCase{"Thousand5Cylinders", 1000, 1, 93}, GiriCase{"Thousand6Cylinders", 1000, 2, 78},
        GiriCase{"Thousand8Cylinders", 1000, 3, 58}, GiriCase{"ThousandBiCoilAs4", 1000, 4, 117},
        GiriCase{"ThousandMonoCoilAs4", 1000, 5, 117}, GiriCase{"UnknownTypeAs4", 1000, 200, 117},
        GiriCase{"FourThousand", 4000, 0, 29}, GiriCase{"SixThousandTruncated", 6000, 0, 19},
        GiriCase{"SlowSpeedClampedNotWrapped", 400, 0, 255}, GiriCase{"OneRpmClamped", 1, 0, 255},
        GiriCase{"HighestTypedSpeed", 999999, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The speed shown for a reference, as the setup screens write it.
std::string Shown(uint8_t riferimento, uint8_t n_cil)
{
    char s[32];
    TestoGiri(s, sizeof s, riferimento, n_cil);
    return s;
}

// The round trip keeps only what the byte can hold. 6000 rpm stores 19, and 19 read back under 4
// cylinders is about 6160 rpm, shown rounded as 6200. 1000 and 4000 come back as typed, and the
// 255 of a stopped engine shows as 0 RPM.
TEST(RpmEntryShown, TypedSpeedComesBackRoundedToHundreds)
{
    EXPECT_EQ(Shown(RiferimentoGiri(1000, 0), 0), "1000 RPM");
    EXPECT_EQ(Shown(RiferimentoGiri(4000, 0), 0), "4000 RPM");
    EXPECT_EQ(Shown(RiferimentoGiri(6000, 0), 0), "6200 RPM");
    EXPECT_EQ(Shown(RiferimentoGiri(0, 0), 0), "0 RPM");
}

// Old ignition type, new type, stored reference, and the reference expected once it is rescaled to
// mean the same speed under the new type.
struct RescaleCase {
    const char* name;
    uint8_t vecchio, nuovo, valore, risultato;
};
// ctest lists the case by its name.
void PrintTo(const RescaleCase& c, std::ostream* os) { *os << c.name; }

class Rescale : public ::testing::TestWithParam<RescaleCase> {};

TEST_P(Rescale, KeepsTheSpeed)
{
    const RescaleCase& c = GetParam();
    EXPECT_EQ(CambiaRiferimentiGiri(c.vecchio, c.nuovo, c.valore), c.risultato);
}

// Going from 4 to 8 cylinders halves with truncation, so 65 becomes 32. Going from 5 to 6 scales
// by 5/6, so 100 becomes 83. Going from 8 to 4 doubles but clamps at 255 instead of wrapping: 200
// gives 255. Types 4 and 5, and an unknown old byte such as 9, behave as 4 cylinders. So 4 to
// bi-coil leaves 117 alone, and 9 to 8 cylinders halves 100 to 50.
INSTANTIATE_TEST_SUITE_P(Cases, Rescale,
                         ::testing::Values(RescaleCase{"FourToEightHalves", 0, 3, 117, 58},
                                           RescaleCase{"FourToEightRoundsDown", 0, 3, 65, 32},
                                           RescaleCase{"FourToBiCoilUnchanged", 0, 4, 117, 117},
                                           RescaleCase{"MonoCoilToFourUnchanged", 5, 0, 200, 200},
                                           RescaleCase{"SameTypeUnchanged", 2, 2, 77, 77},
                                           RescaleCase{"FiveToSix", 1, 2, 100, 83},
                                           RescaleCase{"EightToFourDoubles", 3, 0, 58, 116},
                                           RescaleCase{"EightToFourClampedNotWrapped", 3, 0, 200,
                                                       255},
                                           RescaleCase{"StoppedEngineStaysClamped", 3, 0, 255, 255},
                                           RescaleCase{"UnknownOldTypeAs4", 9, 3, 100, 50}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- the paging key step ---

struct PageCase {
    // The start setting, the keys fed through Schedule, the PAGINA_ result expected, the setting
    // index afterwards and the beep frequencies heard, in order.
    const char* name;
    uint8_t from;
    std::string key;
    uint8_t result;
    uint8_t to;
    std::vector<unsigned> beeps;
};
// ctest lists the case by its name.
void PrintTo(const PageCase& c, std::ostream* os) { *os << c.name; }

class PageKey : public VetturaTest, public ::testing::WithParamInterface<PageCase> {};

TEST_P(PageKey, MovesWithinTheSettings)
{
    const PageCase& c = GetParam();
    // TastoPagina reads and moves the global cont_settaggio, so each case puts its start setting
    // there first.
    cont_settaggio = c.from;
    Schedule(c.key);
    // The argument 8 is the last setting index here. End and Down stop at 8, Home and Up stop at
    // 0, and a key that cannot move returns PAGINA_FERMA, so nothing is redrawn.
    EXPECT_EQ(TastoPagina(8), c.result);
    EXPECT_EQ(cont_settaggio, c.to);
    std::vector<unsigned> heard;
    for (const auto& t : headless::tones()) heard.push_back(t.frequency);
    EXPECT_EQ(heard, c.beeps);
}

// A refused key beeps at 4 times its code plus 10: 'a' (97) at 398, and the Left scan code 75 at
// 310. A byte above 127 counts as a signed char. So 0x82 is -126, and 4 × -126 + 10 = -494, which
// is 65042 once held in 16 unsigned bits.
INSTANTIATE_TEST_SUITE_P(
    Keys, PageKey,
    ::testing::Values(
        PageCase{"HomeGoesToFirst", 5, kHome, PAGINA_DISEGNA, 0, {}},
        PageCase{"HomeOnFirstStays", 0, kHome, PAGINA_FERMA, 0, {}},
        PageCase{"UpSteps", 5, kUp, PAGINA_DISEGNA, 4, {}},
        PageCase{"UpOnFirstStays", 0, kUp, PAGINA_FERMA, 0, {}},
        PageCase{"EndGoesToLast", 2, kEnd, PAGINA_DISEGNA, 8, {}},
        PageCase{"EndOnLastStays", 8, kEnd, PAGINA_FERMA, 8, {}},
        PageCase{"DownSteps", 7, kDown, PAGINA_DISEGNA, 8, {}},
        PageCase{"DownOnLastStays", 8, kDown, PAGINA_FERMA, 8, {}},
        PageCase{"EnterEdits", 3, kEnter, PAGINA_MODIFICA, 3, {}},
        PageCase{"EscLeaves", 3, kEsc, PAGINA_ESCI, 3, {}},
        PageCase{"OtherExtendedBeepsItsScanCode", 3, Ext(KEY_LEFT), PAGINA_FERMA, 3, {4 * 75 + 10}},
        PageCase{"LetterBeeps", 3, "a", PAGINA_FERMA, 3, {4 * 97 + 10}},
        PageCase{"HighByteBeepsAsSignedByte",
                 3,
                 "\x82",
                 PAGINA_FERMA,
                 3,
                 {(unsigned)(uint16_t)(4 * -126 + 10)}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(VetturaTest, SpaceShowsTheLiveDataThenRedrawsTheSameSetting)
{
    cont_settaggio = 4;
    Schedule(" x");
    // Space opens the live-data screen, recognised by its "0B 0B" requests and its OXIGEN SENSOR
    // label, and the 'x' leaves it. TastoPagina then asks for a redraw of the same setting 4; 11
    // is the last index in this call.
    EXPECT_EQ(TastoPagina(11), PAGINA_DISEGNA);
    EXPECT_EQ(cont_settaggio, 4);
    EXPECT_GT(scenario::count(scenario::requests(*unit), "0B 0B"), 0);
    EXPECT_NE(Last("OXIGEN SENSOR"), nullptr);
}

// --- the layout ---

TEST_F(VetturaTest, LayoutDrawsHelpTitleFrameNameAndLines)
{
    // DisegnaSchermoSettaggio draws its lines from the shared buffer_stringhe slots, so the slots
    // are filled before the call.
    snprintf(buffer_stringhe[0], 51, "%s", "FIRST");
    snprintf(buffer_stringhe[1], 51, "%s", "SECOND LINE");
    DisegnaSchermoSettaggio("A TITLE", "A NAME", 2, 1, 1, 0);

    // The help line joins three texts around the \x18 and \x19 characters and is the one text
    // left-justified, at x 30 near the bottom edge.
    const core::TextDraw* aiuto =
        Last(std::string(txt_aiuto_settaggi) + "\x18" + txt_aiuto_o + "\x19" + txt_aiuto_cambia);
    ASSERT_NE(aiuto, nullptr);
    EXPECT_EQ(aiuto->x, 30);
    EXPECT_EQ(aiuto->y, 470);
    EXPECT_EQ(aiuto->font, DEFAULT_FONT);
    EXPECT_EQ(aiuto->color, WHITE);
    EXPECT_EQ(aiuto->hjust, LEFT_TEXT);
    EXPECT_EQ(aiuto->vjust, CENTER_TEXT);

    struct Expected {
        const char* text;
        int x, y, font, color;
    };
    for (const Expected& e : {Expected{"A TITLE", 319, 30, COMPLEX_FONT, WHITE},
                              Expected{"A NAME", 319, 150, COMPLEX_FONT, YELLOW},
                              Expected{"FIRST", 319, 230, COMPLEX_FONT, WHITE},
                              Expected{"SECOND LINE", 319, 260, TRIPLEX_SCR_FONT, LIGHTGREEN}}) {
        SCOPED_TRACE(e.text);
        const core::TextDraw* t = Last(e.text);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->x, e.x);
        EXPECT_EQ(t->y, e.y);
        EXPECT_EQ(t->font, e.font);
        EXPECT_EQ(t->size, 2);
        EXPECT_EQ(t->color, e.color);
        EXPECT_EQ(t->hjust, CENTER_TEXT);
        EXPECT_EQ(t->vjust, CENTER_TEXT);
    }
    // Opposite corners yellow show the frame runs around the whole 640 × 480 screen.
    EXPECT_EQ(headless::pixel(0, 0), (unsigned)YELLOW);
    EXPECT_EQ(headless::pixel(639, 479), (unsigned)YELLOW);
    // The cyan bar of line 1: "SECOND LINE" has 11 characters, w = 16 x (5 + 3) = 128.
    EXPECT_EQ(headless::pixel(319 - 128, 252), (unsigned)CYAN);
    EXPECT_EQ(headless::pixel(319 + 128, 274), (unsigned)CYAN);
    EXPECT_NE(headless::pixel(319 - 129, 260), (unsigned)CYAN);
    EXPECT_NE(headless::pixel(319 + 129, 260), (unsigned)CYAN);
    EXPECT_NE(headless::pixel(319 - 100, 221), (unsigned)CYAN);
    EXPECT_NE(headless::pixel(319 - 100, 245 + 30), (unsigned)CYAN);
    // No bar behind line 0.
    EXPECT_NE(headless::pixel(319 - 60, 223), (unsigned)CYAN);
}

TEST_F(VetturaTest, LayoutWithHintLeavesTheValueOutAndShowsTheHintAbove)
{
    snprintf(buffer_stringhe[0], 51, "%s", "200");
    snprintf(buffer_stringhe[1], 51, "%s", "INSERT A VALUE");
    DisegnaSchermoSettaggio("T", "N", 1, 0, 0, 1);
    EXPECT_EQ(Last("200"), nullptr);
    const core::TextDraw* t = Last("INSERT A VALUE");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->x, 319);
    EXPECT_EQ(t->y, 200);
    EXPECT_EQ(t->font, TRIPLEX_SCR_FONT);
    EXPECT_EQ(t->color, LIGHTGREEN);
    // The empty cyan bar waits for the digits: "200" gives w = 16 x (1 + 3) = 64.
    EXPECT_EQ(headless::pixel(319 - 64, 222), (unsigned)CYAN);
    EXPECT_EQ(headless::pixel(319 + 64, 244), (unsigned)CYAN);
    EXPECT_EQ(headless::pixel(319, 233), (unsigned)CYAN);
}

TEST_F(VetturaTest, LongNameTakesTwoLines)
{
    // A name too wide for one row splits in two. The first part is drawn at y 110 and the rest on
    // the usual name row at y 150.
    DisegnaSchermoSettaggio("T", "MANOMETER SENSOR/NON-VESKA MULTIVALVE SENSOR", 0, -1, -1, 0);
    EXPECT_NE(Last("MANOMETER SENSOR/NON-VESKA"), nullptr);
    EXPECT_EQ(Last("MANOMETER SENSOR/NON-VESKA")->y, 110);
    EXPECT_EQ(Last("MULTIVALVE SENSOR")->y, 150);
}

// --- entry reads and writes ---

TEST_F(VetturaTest, EntryReadsInOrderIntoTheirPositions)
{
    // Each row is a command, an address and the buffer position that receives the answer. Rows are
    // read in order, so the requests follow the rows, while the positions (2, 0, 20) can be in any
    // order.
    const LetturaSettaggio righe[3] = {{4, 3, 2}, {7, 219, 0}, {4, 1, 20}};
    uint8_t buffer[25] = {};
    unit->set_cfg(3, 4);
    unit->set_par(219, 77);
    unit->set_cfg(1, 2);
    EXPECT_EQ(LeggiSettaggi(righe, 3, buffer), 0);
    EXPECT_EQ(buffer[2], 4);
    EXPECT_EQ(buffer[0], 77);
    EXPECT_EQ(buffer[20], 2);
    EXPECT_EQ(scenario::requests(*unit),
              (std::vector<std::string>{"04 03 07", "07 DB E2", "04 01 05"}));
}

TEST_F(VetturaTest, EntryReadsStopAtTheFirstFailure)
{
    const LetturaSettaggio righe[3] = {{4, 3, 0}, {7, 219, 1}, {4, 1, 2}};
    uint8_t buffer[25] = {};
    buffer[1] = 99;
    // The second row's parameter read falls silent. LeggiSettaggi returns 1 at that row, leaves
    // buffer[1] at 99 and never sends the third row. The time-out screen it shows takes the
    // scheduled 'k'.
    unit->inject(sim::Fault::Silence, 1000, sim::CMD_READ_PAR);
    Schedule("k");  // dismisses the time-out screen
    EXPECT_EQ(LeggiSettaggi(righe, 3, buffer), 1);
    EXPECT_EQ(buffer[1], 99);
    EXPECT_EQ(scenario::count(scenario::requests(*unit), "04 01 05"), 0);
    EXPECT_NE(Last("TIMEOUT ERROR !"), nullptr);
}

TEST_F(VetturaTest, WriteHelpersSendTheirFrames)
{
    // Each helper returns 0 when the unit answers. The reads deliver through the pointer, and
    // every frame leaves in call order between the programming-mode frames kOn and kOff.
    uint8_t b = 0;
    unit->set_par(213, 29);
    unit->set_cfg(6, 7);
    EXPECT_EQ(Programmazione(1), 0);
    EXPECT_EQ(ScriviCfg(3, 2), 0);
    EXPECT_EQ(ScriviPar(219, 117), 0);
    EXPECT_EQ(LeggiPar(213, &b), 0);
    EXPECT_EQ(b, 29);
    EXPECT_EQ(LeggiCfg(6, &b), 0);
    EXPECT_EQ(b, 7);
    EXPECT_EQ(Programmazione(0), 0);
    EXPECT_EQ(
        scenario::requests(*unit),
        (std::vector<std::string>{kOn, Cfg(3, 2), Par(219, 117), ReadPar(213), "04 06 0A", kOff}));
    EXPECT_EQ(unit->cfg(3), 2);
    EXPECT_EQ(unit->par(219), 117);
}

TEST_F(VetturaTest, FailedWriteAndReadReportOne)
{
    uint8_t b = 42;
    // From here on the unit answers no exchange, so each of the three calls returns 1. Each
    // failure shows a time-out screen that takes one of the three keys, and the failed read leaves
    // b at 42.
    unit->silent_after(0);
    Schedule("abc");
    EXPECT_EQ(ScriviPar(219, 1), 1);
    EXPECT_EQ(LeggiPar(213, &b), 1);
    EXPECT_EQ(b, 42);
    EXPECT_EQ(Programmazione(0), 1);
}

}  // namespace
