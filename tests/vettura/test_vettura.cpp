// The vehicle setup against the simulated unit: entry reads, paging, option lists, value entries,
// the write sequences with their programming-mode brackets, failures and the memory erase.
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "vettura_fixture.h"

using namespace vettura_test;
using scenario::count;
using scenario::requests;

namespace {

// A byte of the unit set before the screen opens.
struct Poke {
    // cfg chooses set_cfg over set_par for the byte at address, so one list can mix configuration
    // and parameter bytes.
    bool cfg;
    uint8_t address, value;
};
// C and P build the pokes the case tables list. For example, C(4, 3) puts 3 in configuration byte
// 4 and P(219, 117) puts 117 in parameter 219.
inline Poke C(uint8_t a, uint8_t v) { return {true, a, v}; }
inline Poke P(uint8_t a, uint8_t v) { return {false, a, v}; }

class Vettura : public VetturaTest {
protected:
    // Applies the pokes, then clears the unit's log, so requests() afterwards holds only the
    // screen's own traffic, starting with its entry reads.
    void Set(const std::vector<Poke>& pokes)
    {
        for (const Poke& p : pokes) {
            if (p.cfg)
                unit->set_cfg(p.address, p.value);
            else
                unit->set_par(p.address, p.value);
        }
        unit->clear_log();
    }
    // Where the last whole-screen drawing began in the text log.
    static size_t LastScreen()
    {
        // Each whole-screen drawing begins with the "VEHICLE SETUP MENU" title, so the last match
        // marks where the current setting's drawing starts. When there is none, 0 covers the whole
        // log.
        size_t at = 0;
        const auto& t = headless::texts();
        for (size_t i = 0; i < t.size(); i++)
            if (t[i].text == "VEHICLE SETUP MENU") at = i;
        return at;
    }
    // The text drawn last at line `riga` of the setting (y 230 + 30 riga), "-" when none was
    // since the last whole-screen drawing.
    static std::string LineDrawn(int riga)
    {
        // Lines are centred at x 319. A later draw on the same row, such as a cursor move,
        // replaces an earlier one, so the last match wins.
        std::string found = "-";
        for (const auto& t : Texts(LastScreen()))
            if (t.x == 319 && t.y == 230 + 30 * riga) found = t.text;
        return found;
    }
    static int LineColour(int riga)
    {
        // -1 marks a row where nothing was drawn since the last whole-screen drawing.
        int found = -1;
        for (const auto& t : Texts(LastScreen()))
            if (t.x == 319 && t.y == 230 + 30 * riga) found = t.color;
        return found;
    }
    // The stored lines (light green) of the last whole-screen drawing.
    static std::vector<std::string> StoredLines()
    {
        // Only rows from y 230 down count, so the light-green hint at y 200 stays out.
        std::vector<std::string> s;
        for (const auto& t : Texts(LastScreen()))
            if (t.color == LIGHTGREEN && t.y >= 230) s.push_back(t.text);
        return s;
    }
};

TEST_F(Vettura, EntryReadsThirteenBytesInOrderThenDrawsTheFirstSetting)
{
    // Configuration byte 4 holds the ignition type and byte 3 the TPS type. Byte 4 = 3 is shown as
    // "8 CYLINDERS", and both globals take the bytes read, replacing the 0s set just below.
    Set({C(4, 3), C(3, 4)});
    tipo_accensione = 0;
    tipo_tps = 0;
    // Esc on the first setting returns 27 after exactly the thirteen entry reads and a single
    // whole-screen drawing.
    EXPECT_EQ(Run(kEsc), 27);
    EXPECT_EQ(requests(*unit), kEntryReads);
    EXPECT_EQ(Screens(), 1);
    EXPECT_NE(Last("IGNITION TYPE (CYL.)"), nullptr);
    EXPECT_EQ(StoredLines(), std::vector<std::string>{"8 CYLINDERS"});
    EXPECT_EQ(tipo_accensione, 3);
    EXPECT_EQ(tipo_tps, 4);
}

// command is the read command the simulated unit falls silent to; accensione and tps are the
// globals expected once the entry has failed.
struct EntryFailCase {
    const char* name;
    int command;              // the command whose reads fall silent
    uint8_t accensione, tps;  // the globals afterwards
};
// ctest lists the case by its name.
void PrintTo(const EntryFailCase& c, std::ostream* os) { *os << c.name; }

class EntryFails : public Vettura, public ::testing::WithParamInterface<EntryFailCase> {};

TEST_P(EntryFails, EndsWithoutDrawing)
{
    Set({C(4, 2), C(3, 1)});
    // Starting the globals at 9 shows how far the entry got. Silence at the first configuration
    // read leaves both at 9. Silence at the first parameter read comes after the ignition type was
    // already stored as 2, but before the TPS type.
    tipo_accensione = 9;
    tipo_tps = 9;
    unit->inject(sim::Fault::Silence, 1000, GetParam().command);
    EXPECT_EQ(Run("k"), 1);  // the key dismisses the time-out screen
    EXPECT_NE(Last("TIMEOUT ERROR !"), nullptr);
    // A failed entry returns 1 without drawing any screen.
    EXPECT_EQ(Screens(), 0);
    EXPECT_EQ(headless::keys_left(), 0u);
    EXPECT_EQ(tipo_accensione, GetParam().accensione);
    EXPECT_EQ(tipo_tps, GetParam().tps);
}

INSTANTIATE_TEST_SUITE_P(
    Reads, EntryFails,
    ::testing::Values(EntryFailCase{"FirstReadIgnitionType", sim::CMD_READ_CFG, 9, 9},
                      EntryFailCase{"SecondReadAfterTheIgnitionType", sim::CMD_READ_PAR, 2, 9}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Vettura, KeyDuringAnEntryReadEndsTheScreenAndStaysForTheMenu)
{
    unit->inject(sim::Fault::Silence, 1000, sim::CMD_READ_CFG);
    // The key, due 5 after the start, arrives while the configuration read is silent.
    // ConfiguraVettura returns 1 without drawing, and the key is left unread, so getch still
    // returns '2' for the menu.
    headless::key('2', 5);
    EXPECT_EQ(ConfiguraVettura(), 1);
    EXPECT_EQ(Screens(), 0);
    EXPECT_EQ(getch(), '2');
}

// --- paging ---

struct PagingCase {
    // keys pages through settings 0 to 11, with the memory erase last. screens is 1 for the entry
    // plus one per setting change, so To(11) gives 12.
    const char* name;
    std::string keys;  // Esc follows
    int screens;       // whole-screen drawings
    const char* last;  // name of the last setting drawn
    std::vector<unsigned> beeps;
};
// ctest lists the case by its name.
void PrintTo(const PagingCase& c, std::ostream* os) { *os << c.name; }

class Paging : public Vettura, public ::testing::WithParamInterface<PagingCase> {};

TEST_P(Paging, DrawsOnlyWhenTheSettingChanges)
{
    const PagingCase& c = GetParam();
    EXPECT_EQ(Run(c.keys + kEsc), 27);
    EXPECT_EQ(Screens(), c.screens);
    std::string last;
    // Setting names are yellow, on row 150, or starting at row 110 when a long name takes two
    // rows. So the last such text names the setting shown last.
    for (const auto& t : headless::texts())
        if (t.color == YELLOW && (t.y == 150 || t.y == 110)) last = t.text;
    EXPECT_EQ(last, c.last);
    std::vector<unsigned> heard;
    for (const auto& t : headless::tones()) heard.push_back(t.frequency);
    EXPECT_EQ(heard, c.beeps);
    EXPECT_EQ(requests(*unit), kEntryReads);  // paging writes nothing
}

// Keys that cannot move beep at 4 times their code plus 10: 'a' is 97, the Page Down scan code is
// 81 and '5' is 53. Each key is refused without a redraw, so only the entry's drawing is counted.
INSTANTIATE_TEST_SUITE_P(
    Keys, Paging,
    ::testing::Values(PagingCase{"UpOnFirstNoRedraw", kUp, 1, "IGNITION TYPE (CYL.)", {}},
                      PagingCase{"HomeOnFirstNoRedraw", kHome, 1, "IGNITION TYPE (CYL.)", {}},
                      PagingCase{"DownSteps", kDown + kDown, 3, "GASOLINE-GAS CHANGEOVER TYPE", {}},
                      PagingCase{"EndJumpsToMemoryErase", kEnd, 2, "MEMORY ERASE", {}},
                      PagingCase{"DownOnLastNoRedraw", kEnd + kDown + kEnd, 2, "MEMORY ERASE", {}},
                      PagingCase{"UpFromLast", kEnd + kUp, 3, "DRIVING CONDITION", {}},
                      PagingCase{"HomeFromLast", kEnd + kHome, 3, "IGNITION TYPE (CYL.)", {}},
                      PagingCase{"AllTheWayDown", To(11), 12, "MEMORY ERASE", {}},
                      PagingCase{"RefusedKeysBeepWithoutRedraw",
                                 "a" + Ext(KEY_PGDN) + "5",
                                 1,
                                 "IGNITION TYPE (CYL.)",
                                 {4 * 97 + 10, 4 * 81 + 10, 4 * 53 + 10}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Vettura, SpaceOpensTheLiveDataAndComesBackToTheSameSetting)
{
    // To(5) reaches the oxygen sensor setting. Space opens the live data, whose requests include
    // "0B 0B" frames, and 'x' leaves it.
    EXPECT_EQ(Run(To(5) + " " + "x" + kEsc), 27);
    EXPECT_GT(count(requests(*unit), "0B 0B"), 0);
    size_t live = 0;
    const auto& t = headless::texts();
    for (size_t i = 0; i < t.size(); i++)
        if (t[i].text == "OXIGEN SENSOR") live = i;
    ASSERT_GT(live, 0u);
    // After the live screen's last label, exactly one whole-screen drawing follows. It names the
    // oxygen sensor setting again, not a neighbour.
    EXPECT_EQ(Count("OXIGEN SENSOR TYPE", live), 1);
    EXPECT_EQ(Screens(live), 1);
}

// --- edits: the frames the unit receives ---

struct EditCase {
    // unit pokes the bytes before entry. frames is every request after the thirteen entry reads,
    // so a single write outside the programming-mode frames appears alone.
    const char* name;
    std::vector<Poke> unit;
    std::string keys;                 // after the entry; Esc follows
    std::vector<std::string> frames;  // requests after the entry reads
};
// ctest lists the case by its name.
void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

class Edit : public Vettura, public ::testing::WithParamInterface<EditCase> {};

TEST_P(Edit, SendsExactlyTheseFrames)
{
    const EditCase& c = GetParam();
    Set(c.unit);
    EXPECT_EQ(Run(c.keys + kEsc), 27);
    EXPECT_EQ(AfterEntry(), c.frames);
    // Whatever the keys, the unit must be out of programming mode when the screen ends.
    EXPECT_FALSE(unit->programming_mode());
}

const std::string kE = kEnter;

// The option list wraps both ways. The TPS setting has six options, so Up from byte 0 writes 5,
// and Down from 5 writes 0. Enter without moving still writes the stored option, while Esc writes
// nothing and refused keys leave the cursor where it is. A stored byte with no option, such as 9,
// starts the cursor on option 0, and Up wraps to 5.
INSTANTIATE_TEST_SUITE_P(
    Options, Edit,
    ::testing::Values(
        EditCase{"UpOnFirstOptionWrapsToLast", {C(3, 0)}, To(4) + kE + kUp + kE, {Cfg(3, 5)}},
        EditCase{"DownOnLastOptionWrapsToFirst", {C(3, 5)}, To(4) + kE + kDown + kE, {Cfg(3, 0)}},
        EditCase{"EnterWithoutMovingSendsTheStoredOption", {C(3, 2)}, To(4) + kE + kE, {Cfg(3, 2)}},
        EditCase{"EscInTheListWritesNothing", {C(3, 2)}, To(4) + kE + kDown + kEsc, {}},
        EditCase{"RefusedKeysInTheListWriteNothing",
                 {C(3, 2)},
                 To(4) + kE + "a" + Ext(KEY_LEFT) + kE,
                 {Cfg(3, 2)}},
        EditCase{"ChangeoverType", {C(14, 0)}, To(2) + kE + kDown + kE, {Cfg(14, 1)}},
        EditCase{"LevelSensor", {C(15, 0)}, To(3) + kE + kUp + kE, {Cfg(15, 3)}},
        EditCase{"OxygenSensor", {C(2, 0)}, To(5) + kE + kDown + kDown + kE, {Cfg(2, 2)}},
        EditCase{"DrivingCondition", {C(9, 0)}, To(10) + kE + kDown + kE, {Cfg(9, 1)}},
        EditCase{
            "UnknownStoredByteStartsOnTheFirstOption", {C(3, 9)}, To(4) + kE + kE, {Cfg(3, 0)}},
        EditCase{"UnknownStoredByteListStaysInItsOptions",
                 {C(3, 9)},
                 To(4) + kE + kUp + kE,
                 {Cfg(3, 5)}}),
    [](const auto& info) { return std::string(info.param.name); });

// The emulation list starts with the square wave, stored as byte 1. Down reaches byte 0 and Up
// wraps to byte 2. Every choice sits between the programming-mode frames. Only the square wave
// also writes five parameters, in the order 169, 170, 171, 173, 172. An unknown stored byte starts
// on the square wave.
INSTANTIATE_TEST_SUITE_P(
    Emulation, Edit,
    ::testing::Values(
        EditCase{"SquareWaveWritesOneAndTheWaveTiming",
                 {C(1, 0)},
                 To(6) + kE + kUp + kE,
                 {kOn, Cfg(1, 1), Par(169, 18), Par(170, 18), Par(171, 0), Par(173, 0), Par(172, 0),
                  kOff}},
        EditCase{
            "MonoboschWritesOnlyZero", {C(1, 1)}, To(6) + kE + kDown + kE, {kOn, Cfg(1, 0), kOff}},
        EditCase{"ColdSensorWritesTwo", {C(1, 1)}, To(6) + kE + kUp + kE, {kOn, Cfg(1, 2), kOff}},
        EditCase{"UnknownStoredByteStartsOnSquareWave",
                 {C(1, 7)},
                 To(6) + kE + kE,
                 {kOn, Cfg(1, 1), Par(169, 18), Par(170, 18), Par(171, 0), Par(173, 0), Par(172, 0),
                  kOff}}),
    [](const auto& info) { return std::string(info.param.name); });

// From 4 cylinders, Down three times reaches byte 3 (8 cylinders) and Up twice wraps to byte 4.
// The change writes the type, then Par 219 and 201 rescaled from the entry's copy. It then reads
// Par 213 afresh and writes it rescaled: 117, 79 and 29 become 58, 39 and 14. Byte 4 counts as 4
// cylinders, so the values go back unchanged. Going from 8 to 4 doubles them, clamped at 255.
INSTANTIATE_TEST_SUITE_P(
    Ignition, Edit,
    ::testing::Values(
        EditCase{"FourToEightHalvesTheThreeReferences",
                 {C(4, 0), P(219, 117), P(201, 79), P(213, 29)},
                 kE + kDown + kDown + kDown + kE,
                 {kOn, Cfg(4, 3), Par(219, 58), Par(201, 39), ReadPar(213), Par(213, 14), kOff}},
        EditCase{"FourToBiCoilLeavesThem",
                 {C(4, 0), P(219, 117), P(201, 79), P(213, 29)},
                 kE + kUp + kUp + kE,
                 {kOn, Cfg(4, 4), Par(219, 117), Par(201, 79), ReadPar(213), Par(213, 29), kOff}},
        EditCase{
            "EightToFourClampsAtTheStoppedEngine",
            {C(4, 3), P(219, 200), P(201, 255), P(213, 100)},
            kE + kDown + kDown + kDown + kE,
            {kOn, Cfg(4, 0), Par(219, 255), Par(201, 255), ReadPar(213), Par(213, 200), kOff}}),
    [](const auto& info) { return std::string(info.param.name); });

// The rpm entry writes Par 219 through RiferimentoGiri under the stored type. The max opening
// writes Cfg 11, kept between the min (Par 205) and 240. The min opening writes Cfg 12, kept
// between 20 and the max (Par 204). A huge typed min ends at the max, not at a byte cut from
// 999999. Esc, or Enter with no digits, writes nothing.
INSTANTIATE_TEST_SUITE_P(
    Values, Edit,
    ::testing::Values(
        EditCase{"RpmChangeover", {C(4, 0)}, To(1) + kE + "1000\r", {Par(219, 117)}},
        EditCase{"RpmZeroStoresTheStoppedEngine", {}, To(1) + kE + "0\r", {Par(219, 255)}},
        EditCase{"RpmUnderEightCylinders", {C(4, 3)}, To(1) + kE + "1000\r", {Par(219, 58)}},
        EditCase{"EscInTheEntryWritesNothing", {}, To(1) + kE + "12" + kEsc, {}},
        EditCase{"EnterOnAnEmptyEntryWritesNothing", {}, To(7) + kE + kE, {}},
        EditCase{"MaxWithinRange", {P(204, 200), P(205, 30)}, To(7) + kE + "180\r", {Cfg(11, 180)}},
        EditCase{"MaxAbove240Is240", {P(205, 30)}, To(7) + kE + "300\r", {Cfg(11, 240)}},
        EditCase{"MaxBelowMinIsMin", {P(205, 30)}, To(7) + kE + "25\r", {Cfg(11, 30)}},
        EditCase{"MinWithinRange", {P(204, 200), P(205, 30)}, To(8) + kE + "50\r", {Cfg(12, 50)}},
        EditCase{"MinBelow20Is20", {P(204, 200)}, To(8) + kE + "10\r", {Cfg(12, 20)}},
        EditCase{"MinAboveMaxIsMax", {P(204, 200)}, To(8) + kE + "210\r", {Cfg(12, 200)}},
        EditCase{"HugeMinIsMaxNotWrapped", {P(204, 200)}, To(8) + kE + "999999\r", {Cfg(12, 200)}}),
    [](const auto& info) { return std::string(info.param.name); });

// Off writes only Cfg 0 = 0. On asks for the speed, then the position. It writes the position (Par
// 202, kept within 20–240), then the speed reference (Par 201: 1000 rpm is 117 and 1500 rpm is 78
// under 4 cylinders), then Cfg 0 = 1. Esc at either prompt comes after programming mode was
// opened, so only the closing frame follows. Esc in the list opens nothing.
INSTANTIATE_TEST_SUITE_P(
    CutOff, Edit,
    ::testing::Values(
        EditCase{"OffWritesZero", {C(0, 1)}, To(9) + kE + kUp + kE, {kOn, Cfg(0, 0), kOff}},
        EditCase{"OnAsksSpeedThenPosition",
                 {C(0, 0), C(4, 0)},
                 To(9) + kE + kDown + kE + "1000\r" + "50\r",
                 {kOn, Par(202, 50), Par(201, 117), Cfg(0, 1), kOff}},
        EditCase{"Position10Is20",
                 {C(0, 0)},
                 To(9) + kE + kDown + kE + "1500\r" + "10\r",
                 {kOn, Par(202, 20), Par(201, 78), Cfg(0, 1), kOff}},
        EditCase{"Position300Is240",
                 {C(0, 0)},
                 To(9) + kE + kDown + kE + "1500\r" + "300\r",
                 {kOn, Par(202, 240), Par(201, 78), Cfg(0, 1), kOff}},
        EditCase{"EscAtTheSpeedOnlyLeavesProgramming",
                 {C(0, 0)},
                 To(9) + kE + kDown + kE + "15" + kEsc,
                 {kOn, kOff}},
        EditCase{"EscAtThePositionOnlyLeavesProgramming",
                 {C(0, 0)},
                 To(9) + kE + kDown + kE + "1500\r" + kEsc,
                 {kOn, kOff}},
        EditCase{"EscInTheListSendsNothing", {C(0, 1)}, To(9) + kE + kEsc, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- what the screen shows from the copy ---

TEST_F(Vettura, RpmZeroShowsZeroRpm)
{
    EXPECT_EQ(Run(To(1) + kE + "0\r" + kEsc), 27);
    // Entering 0 stores 255, and the value line redrawn from the copy reads "0 RPM" in the stored
    // colour.
    EXPECT_EQ(LineDrawn(0), "0 RPM");
    EXPECT_EQ(LineColour(0), LIGHTGREEN);
}

TEST_F(Vettura, OpeningLimitsShowEachOtherInTheirHints)
{
    Set({P(204, 180), P(205, 30)});
    EXPECT_EQ(Run(To(7) + kE + kEsc + kDown + kE + kEsc + kEsc), 27);
    // Each opening's hint shows the other's stored limit. The max's range runs from the min (30)
    // to 240, and the min's from 20 to the max (180). Both hints sit on the hint row at y 200.
    EXPECT_NE(Last("INSERT A VALUE [30 - 240]"), nullptr);
    EXPECT_NE(Last("INSERT A VALUE [20 - 180]"), nullptr);
    EXPECT_EQ(Last("INSERT A VALUE [30 - 240]")->y, 200);
}

TEST_F(Vettura, ValueEntryTypesInTheEmptyBarUnderItsHint)
{
    Set({P(204, 180), P(205, 30)});
    Schedule(To(7) + kE + "25");
    // The checkpoint runs while the entry still waits, after "25" has been typed.
    headless::checkpoint([&] {
        EXPECT_EQ(LineDrawn(0), "-");  // the value gives way to the digits typed
        const core::TextDraw* digit = Last("5");
        ASSERT_NE(digit, nullptr);
        // Typed digits start at x 280 and move 16 per character, so the second digit sits at 296,
        // in white.
        EXPECT_EQ(digit->x, 280 + 16);
        EXPECT_EQ(digit->color, WHITE);
        // "180": w = 16 x (1 + 3) = 64; the bar's far end is still empty.
        EXPECT_EQ(headless::pixel(319 + 60, 233), (unsigned)CYAN);
        headless::write_png(scenario::output_path("vettura_max_opening_entry.png"));
    });
    Schedule(kEsc + kEsc);
    EXPECT_EQ(ConfiguraVettura(), 27);
    EXPECT_EQ(AfterEntry(), std::vector<std::string>{});
}

TEST_F(Vettura, MaxTypedBelowMinIsShownAsTheMin)
{
    Set({P(204, 180), P(205, 30)});
    // 25 typed under a min of 30 is written as 30. The line redrawn from the copy shows that
    // clamped value, not the digits typed.
    EXPECT_EQ(Run(To(7) + kE + "25\r" + kEsc), 27);
    EXPECT_EQ(LineDrawn(0), "30");
}

TEST_F(Vettura, StoredSquareWaveIsTheFirstOption)
{
    // Stored byte 1 is the first emulation option, so "STANDARD (SQUARE WAVE)" is the only
    // light-green line.
    Set({C(1, 1)});
    EXPECT_EQ(Run(To(6) + kEsc), 27);
    EXPECT_EQ(StoredLines(), std::vector<std::string>{"STANDARD (SQUARE WAVE)"});
}

TEST_F(Vettura, UnknownStoredByteDrawsNoLineAsStored)
{
    Set({C(3, 9)});
    EXPECT_EQ(Run(To(4) + kEsc), 27);
    EXPECT_TRUE(StoredLines().empty());
    for (int i = 0; i < 6; i++) EXPECT_EQ(LineColour(i), WHITE) << LineDrawn(i);
    EXPECT_EQ(LineDrawn(6), "-");
}

struct CutOffShownCase {
    const char* name;
    uint8_t cfg0;
    std::vector<std::string> lines;
};
// ctest lists the case by its name.
void PrintTo(const CutOffShownCase& c, std::ostream* os) { *os << c.name; }

class CutOffShown : public Vettura, public ::testing::WithParamInterface<CutOffShownCase> {};

TEST_P(CutOffShown, Lines)
{
    // Par 201 at 78 under 4 cylinders shows as 1500 rpm. Par 202 is shown as stored.
    Set({C(0, GetParam().cfg0), C(4, 0), P(201, 78), P(202, 40)});
    EXPECT_EQ(Run(To(9) + kEsc), 27);
    std::vector<std::string> lines;
    for (int i = 0; i < 6; i++)
        if (LineDrawn(i) != "-") lines.push_back(LineDrawn(i));
    EXPECT_EQ(lines, GetParam().lines);
    EXPECT_EQ(StoredLines(), std::vector<std::string>{GetParam().cfg0 ? "ON" : "OFF"});
}

INSTANTIATE_TEST_SUITE_P(
    Stored, CutOffShown,
    ::testing::Values(CutOffShownCase{"Off", 0, {"OFF", "ON"}},
                      CutOffShownCase{"On",
                                      1,
                                      {"OFF", "ON", "", "MIN RPM VALUE FOR CUT-OFF = 1500 RPM",
                                       "ACTUATOR POSITION DURING CUT-OFF = 40"}},
                      CutOffShownCase{"AnyNonZeroIsOn",
                                      7,
                                      {"OFF", "ON", "", "MIN RPM VALUE FOR CUT-OFF = 1500 RPM",
                                       "ACTUATOR POSITION DURING CUT-OFF = 40"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Vettura, CutOffEntryAsksInTheBarOfTheFirstLine)
{
    Set({C(0, 1), P(201, 78), P(202, 40)});
    size_t at_position = 0;
    // With cut-off stored on, the two Enters keep ON and start the entry. The checkpoint falls
    // while the position is awaited.
    Schedule(To(9) + kE + kE + "1500\r");
    headless::checkpoint([&] {
        // Waiting for the position: its name and hint are up, the other lines blanked.
        at_position = headless::texts().size();
        EXPECT_EQ(headless::pixel(319, 233), (unsigned)CYAN);
        EXPECT_EQ(headless::pixel(319 - 100, 233 + 90), (unsigned)BLUE);
        EXPECT_EQ(headless::pixel(319, 233 + 120), (unsigned)BLUE);
        headless::write_png(scenario::output_path("vettura_cutoff_position.png"));
    });
    Schedule("60\r" + kEsc);
    EXPECT_EQ(ConfiguraVettura(), 27);
    ASSERT_GT(at_position, 0u);
    // The asked value's name takes the yellow name row and its hint takes the hint row, the places
    // a setting's own name and hint use.
    const core::TextDraw* name = Last("ACTUATOR POSITION DURING CUT-OFF");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->color, YELLOW);
    EXPECT_EQ(name->y, 150);
    EXPECT_EQ(Last("INSERT A VALUE [20 - 240]")->y, 200);
    EXPECT_NE(Last("MIN RPM VALUE FOR CUT-OFF"), nullptr);
    // Drawn again from the copy with the new values.
    EXPECT_NE(Last("ACTUATOR POSITION DURING CUT-OFF = 60"), nullptr);
    EXPECT_NE(Last("MIN RPM VALUE FOR CUT-OFF = 1500 RPM"), nullptr);
}

TEST_F(Vettura, MovingTheOptionCursorRedrawsOnlyTheTwoLines)
{
    Set({C(3, 0)});
    size_t before = 0;
    Schedule(To(4) + kE);
    headless::checkpoint([&] { before = headless::texts().size(); });
    // Moving one option redraws exactly two texts. The line left returns to its stored look, light
    // green on blue. The line reached is drawn white on the cyan bar.
    Schedule(kDown);
    headless::checkpoint([&] {
        const auto t = Texts(before);
        ASSERT_EQ(t.size(), 2u);
        EXPECT_EQ(t[0].text, "0-5 V LINEAR");  // left: stored, light green on blue
        EXPECT_EQ(t[0].color, LIGHTGREEN);
        EXPECT_EQ(t[1].text, "5-0 V LINEAR");  // reached: white on cyan
        EXPECT_EQ(t[1].color, WHITE);
        // "0-5 V LINEAR": w = 16 x (6 + 3) = 144, its bar gone; line 1 has the same width.
        EXPECT_EQ(headless::pixel(319 - 144, 223), (unsigned)BLUE);
        EXPECT_EQ(headless::pixel(319 - 144, 253), (unsigned)CYAN);
        EXPECT_EQ(headless::pixel(319 + 144, 274), (unsigned)CYAN);
        headless::write_png(scenario::output_path("vettura_tps_editing.png"));
    });
    Schedule(kEsc + kEsc);
    EXPECT_EQ(ConfiguraVettura(), 27);
    EXPECT_EQ(AfterEntry(), std::vector<std::string>{});
}

// --- the ignition type and the TPS type follow the changes ---

TEST_F(Vettura, IgnitionChangeUpdatesTheGlobalAndTheRpmShown)
{
    Set({C(4, 0), P(219, 65)});
    // Rescaling 65 from 4 to 8 cylinders gives 32. After the edit, Down moves to setting 1, so its
    // rpm line is drawn from the rescaled copy.
    EXPECT_EQ(Run(kE + kDown + kDown + kDown + kE + kDown + kEsc), 27);
    EXPECT_EQ(tipo_accensione, 3);
    EXPECT_EQ(unit->cfg(4), 3);
    EXPECT_EQ(unit->par(219), 32);
    // 65 under 4 cylinders is 1800 rpm; 32 under 8 cylinders shows 1800 too.
    EXPECT_EQ(LineDrawn(0), "1800 RPM");
}

TEST_F(Vettura, TpsChangeUpdatesTheGlobal)
{
    Set({C(3, 0)});
    EXPECT_EQ(Run(To(4) + kE + kUp + kE + kEsc), 27);
    EXPECT_EQ(tipo_tps, 5);
}

// --- failures ---

TEST_F(Vettura, UnitFallingSilentInTheIgnitionChangeGetsOnlyProgrammingModeOff)
{
    Set({C(4, 0), P(219, 117), P(201, 79), P(213, 29)});
    // Answers the entry, programming mode and the ignition type, then nothing more: the write of
    // Par 219 is the one that fails.
    unit->silent_after(13 + 2);
    EXPECT_EQ(Run(kE + kDown + kDown + kDown + kE + "k"), 1);
    std::vector<std::string> expected = {kOn, Cfg(4, 3)};
    // Par 219, rescaled from 117 to 58 for 8 cylinders, is the first exchange left unanswered. The
    // screen then ends, with Cfg 4 already written but the global left as read.
    for (int i = 0; i < 21; i++) expected.push_back(Par(219, 58));  // tried until given up
    for (int i = 0; i < 21; i++) expected.push_back(kOff);          // one attempt, silent
    EXPECT_EQ(AfterEntry(), expected);
    EXPECT_EQ(Count("TIMEOUT ERROR !"), 1);
    // The screen is left: nothing drawn after the edit, the global kept.
    EXPECT_EQ(Screens(), 2);
    EXPECT_EQ(tipo_accensione, 0);
}

TEST_F(Vettura, FailedProgrammingModeEndsTheEmulationChange)
{
    Set({C(1, 1)});
    // Only the entry reads are answered, so programming mode on fails and the emulation byte is
    // never sent. The closing frame is still attempted.
    unit->silent_after(13);
    EXPECT_EQ(Run(To(6) + kE + kDown + kE + "k"), 1);
    std::vector<std::string> expected(21, kOn);
    for (int i = 0; i < 21; i++) expected.push_back(kOff);
    EXPECT_EQ(AfterEntry(), expected);
    EXPECT_EQ(Count("TIMEOUT ERROR !"), 1);
}

TEST_F(Vettura, FailedSingleWriteLeavesTheCopyAndTheGlobal)
{
    // A single write outside programming mode fails alone. The copy keeps byte 0, so the stored
    // line is still the first TPS option and tipo_tps stays 0.
    Set({C(3, 0)});
    unit->silent_after(13);
    EXPECT_EQ(Run(To(4) + kE + kDown + kE + "k"), 1);
    EXPECT_EQ(AfterEntry(), std::vector<std::string>(21, Cfg(3, 1)));
    EXPECT_EQ(StoredLines().back(), "0-5 V LINEAR");
    EXPECT_EQ(Screens(), 6);  // the first five settings, then the edit: nothing after it
    EXPECT_EQ(tipo_tps, 0);
}

// --- a write that fails: the screen is left, the next visit reads the unit afresh ---

struct FailedCase {
    // answered counts the edit's exchanges that still get a reply. again and again_keys describe
    // the same change repeated on a fresh visit.
    const char* name;
    std::vector<Poke> unit;
    std::string keys;                // the change, from setting 0
    int answered;                    // exchanges of the edit answered before the one that fails
    std::vector<std::string> again;  // the frames of the same change made on the next visit
    std::string again_keys = "";     // the keys of that change, when the unit then shows
                                     // another option as stored
};
void PrintTo(const FailedCase& c, std::ostream* os) { *os << c.name; }

// Silence lets the failing exchange run out its retries into the time-out screen; Key sends a key
// while the unit is still silent.
enum class Cause { Silence, Key };

class FailedWrite : public Vettura,
                    public ::testing::WithParamInterface<std::tuple<FailedCase, Cause>> {};

TEST_P(FailedWrite, LeavesTheScreenAndTheSameChangeAgainSendsWhatOneChangeSends)
{
    const FailedCase& c = std::get<0>(GetParam());
    const Cause cause = std::get<1>(GetParam());
    Set(c.unit);
    const uint8_t accensione = unit->cfg(4), tps = unit->cfg(3);
    int screens_at_enter = -1;

    // Given up, the failing exchange is followed by the unit answering again (the off attempt of
    // a bracket, made before the time-out screen, goes through); a key comes while it is silent.
    headless::checkpoint(
        [this, &c, cause] { unit->silent_after(c.answered, cause == Cause::Silence ? 21 : -1); });
    // The last key is the one that makes the write. Splitting it off lets a checkpoint count the
    // screens just before it, and the silence armed by the first checkpoint still leaves the entry
    // reads answered.
    const std::string last = c.keys.substr(c.keys.size() - 1);
    Schedule(c.keys.substr(0, c.keys.size() - 1));
    headless::checkpoint([&screens_at_enter] { screens_at_enter = Screens(); });
    const uint64_t t = Schedule(last);
    headless::checkpoint([this] { unit->silent_after(-1); });
    // Under Silence, the time-out screen waits for 'x', due kGapMs after the last key. Under Key,
    // Page Down arrives 1500 ms into the retries and ends the exchange, with no time-out screen.
    if (cause == Cause::Silence)
        headless::key('x', t + kGapMs);  // dismisses the time-out screen
    else
        headless::extended(KEY_PGDN, t + 1500);  // while the failing exchange is asked again

    // Either way the screen returns neither 27 nor 0 and draws nothing more. It leaves both
    // globals as read and leaves the unit out of programming mode.
    const int16_t result = ConfiguraVettura();
    EXPECT_NE(result, 27);
    EXPECT_NE(result, 0);
    EXPECT_EQ(Screens(), screens_at_enter) << "nothing drawn from the value only attempted";
    EXPECT_EQ(Count("TIMEOUT ERROR !"), cause == Cause::Silence ? 1 : 0);
    EXPECT_EQ(headless::keys_left(), 0u);
    EXPECT_EQ(tipo_accensione, accensione);
    EXPECT_EQ(tipo_tps, tps);
    EXPECT_FALSE(unit->programming_mode());

    // The next visit reads every byte afresh; the same change then sends what one change sends.
    unit->clear_log();
    headless::clear_logs();
    // The second visit repeats the change from a fresh read of every byte. When the cut-short
    // change already left the new option stored, again_keys press Enter on it instead of moving
    // the cursor.
    EXPECT_EQ(Run((c.again_keys.empty() ? c.keys : c.again_keys) + kEsc), 27);
    std::vector<std::string> expected = kEntryReads;
    expected.insert(expected.end(), c.again.begin(), c.again.end());
    EXPECT_EQ(requests(*unit), expected);
}

// answered = 1 lets the programming-mode on through, so for Emulation and CutOff the first write
// inside the frames fails. A 0 fails the single write itself.
INSTANTIATE_TEST_SUITE_P(
    Settings, FailedWrite,
    ::testing::Combine(
        ::testing::Values(
            // Cut short at the read of Par 213, after Cfg 4, Par 219 and Par 201 were written:
            // 117 under 4 cylinders is 93 under 5, and stays 93.
            FailedCase{
                "IgnitionType",
                {C(4, 0), P(219, 117), P(201, 79), P(213, 29)},
                kE + kDown + kE,
                4,
                {kOn, Cfg(4, 1), Par(219, 93), Par(201, 63), ReadPar(213), Par(213, 29), kOff},
                kE + kE},  // 5 cylinders is now the stored option
            FailedCase{
                "RpmChangeover", {C(4, 0), P(219, 255)}, To(1) + kE + "1000\r", 0, {Par(219, 117)}},
            FailedCase{"ChangeoverType", {C(14, 0)}, To(2) + kE + kDown + kE, 0, {Cfg(14, 1)}},
            FailedCase{"LevelSensor", {C(15, 0)}, To(3) + kE + kDown + kE, 0, {Cfg(15, 1)}},
            FailedCase{"TpsType", {C(3, 0)}, To(4) + kE + kDown + kE, 0, {Cfg(3, 1)}},
            FailedCase{"OxygenSensor", {C(2, 0)}, To(5) + kE + kDown + kE, 0, {Cfg(2, 1)}},
            FailedCase{"Emulation", {C(1, 1)}, To(6) + kE + kDown + kE, 1, {kOn, Cfg(1, 0), kOff}},
            FailedCase{
                "MaxOpening", {P(204, 200), P(205, 30)}, To(7) + kE + "180\r", 0, {Cfg(11, 180)}},
            FailedCase{
                "MinOpening", {P(204, 200), P(205, 30)}, To(8) + kE + "50\r", 0, {Cfg(12, 50)}},
            FailedCase{"CutOff",
                       {C(0, 0), C(4, 0)},
                       To(9) + kE + kDown + kE + "1000\r" + "50\r",
                       1,
                       {kOn, Par(202, 50), Par(201, 117), Cfg(0, 1), kOff}},
            FailedCase{"DrivingCondition", {C(9, 0)}, To(10) + kE + kDown + kE, 0, {Cfg(9, 1)}}),
        ::testing::Values(Cause::Silence, Cause::Key)),
    [](const auto& info) {
        // Each case name pairs the setting with the cause, such as IgnitionType_Silence.
        return std::string(std::get<0>(info.param).name) +
               (std::get<1>(info.param) == Cause::Silence ? "_Silence" : "_Key");
    });

TEST_F(Vettura, IgnitionChangeCutShortThenMadeAgainRescalesOnce)
{
    Set({C(4, 0), P(219, 117), P(201, 79), P(213, 29)});
    // Armed by a checkpoint, the silence leaves the entry reads answered. After four answers (on,
    // Cfg 4, Par 219, Par 201), the read of Par 213 falls silent.
    headless::checkpoint([this] { unit->silent_after(4); });
    Schedule(kE + kDown + kE);  // keys due at 10, 20 and 30 s
    headless::checkpoint([this] { unit->silent_after(-1); });
    headless::key('x', 40000);  // dismisses the time-out screen
    EXPECT_EQ(ConfiguraVettura(), 1);
    // The unit keeps what was written before the failure: 5 cylinders, with Par 219 at 93 (117 × 4
    // / 5, truncated). Par 213 was never rescaled.
    EXPECT_EQ(unit->cfg(4), 1);
    EXPECT_EQ(unit->par(219), 93);
    // The next visit shows what the unit holds: 5 cylinders, and 93 as 1000 rpm.
    headless::clear_logs();
    // The two Enters repeat 5 cylinders from the fresh copy. So 93 and 63 go back unchanged
    // instead of being rescaled a second time.
    EXPECT_EQ(Run(kE + kE + kEsc), 27);
    EXPECT_EQ(unit->par(219), 93);
    EXPECT_EQ(unit->par(201), 63);
    EXPECT_EQ(tipo_accensione, 1);
}

// --- the memory erase ---

TEST_F(Vettura, MemoryEraseSendsOneWriteAndEndsTheScreen)
{
    Set({C(3, 4), P(219, 10)});
    headless::clear_logs();
    // End and Enter open the erase, and the second Enter confirms it. A single Cfg 7 = 0 is
    // written, after which the simulated unit holds its standard bytes. The screen returns 1
    // without reading the two 'z' keys.
    EXPECT_EQ(Run(kEnd + kE + kE + "zz"), 1);
    EXPECT_EQ(AfterEntry(), std::vector<std::string>{Cfg(7, 0)});
    EXPECT_EQ(headless::keys_left(), 2u);  // the screen did not read on
    EXPECT_EQ(unit->cfg(3), sim::Unit::standard_cfg()[3]);
    EXPECT_EQ(unit->par(219), sim::Unit::standard_par()[219]);
    const core::TextDraw* hint = Last("PUSH <ENTER> TO ERASE");
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->y, 200);
    EXPECT_EQ(hint->color, LIGHTGREEN);
    EXPECT_EQ(hint->font, TRIPLEX_SCR_FONT);
}

TEST_F(Vettura, MemoryEraseEscSendsNothingAndArrowsBeep)
{
    // In the erase prompt, Up is refused with the beep of scan code 72 (4 × 72 + 10 = 298). The
    // first Esc leaves the prompt with nothing sent, and the second leaves the screen.
    EXPECT_EQ(Run(kEnd + kE + kUp + kEsc + kEsc), 27);
    EXPECT_EQ(AfterEntry(), std::vector<std::string>{});
    ASSERT_EQ(headless::tones().size(), 1u);
    EXPECT_EQ(headless::tones()[0].frequency, 4u * 72 + 10);
    EXPECT_EQ(Last("PUSH <ENTER> TO ERASE")->y, 200);  // shown while waiting for Enter
}

}  // namespace
