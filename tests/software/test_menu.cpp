// The software-setup menu against the simulated unit: the entrance prompt, each item opening its
// regulation screen and coming back with the cursor on it, the live data on the space bar, the
// password change, and the whole program: key 5 and a restart with a changed password.
#include "software_fixture.h"
#include "tests/link/scenario.h"
#include "texts/texts.h"

using namespace software_test;
using namespace scenario;

namespace {

// Extended keys arrive as two bytes, a zero and then the scan code. The length is given explicitly
// so that the leading zero is kept in the string.
const std::string kUp("\0H", 2), kDown("\0P", 2);

// The menu's cursor bar on row n (right of the item texts).
bool CursorOn(int n) { return headless::pixel(470, 121 + 55 * n) == CYAN; }
// Returns the one row whose bar pixel is cyan, or -1 if none is. If a second row is also cyan, row
// becomes 99, so a stray second bar fails any comparison with a row number.
int CursorRow()
{
    int row = -1;
    for (int n = 0; n < 5; n++)
        if (CursorOn(n)) row = row < 0 ? n : 99;
    return row;
}

// Each test gets its own scratch directory, password globals reset, the port open to the simulated
// unit and the blue screen started.
class SoftwareMenu : public UnitOnPort {
protected:
    ScratchDirectory scratch{"software"};
    // The simulated clock in milliseconds when SetUp finished. Later schedules its keys 3000 past
    // it.
    uint64_t t0 = 0;

    void SetUp() override
    {
        UnitOnPort::SetUp();
        FreshPasswordState();
        // Loads the password while the scratch directory holds no file, so the default password is
        // in force at the start of every test.
        UncriptaPas();
        open_port();
        ASSERT_TRUE(StartBlueScreen()) << "fonts or display missing";
        // Cleared after start-up, so TimesDrawn and texts() count only what the code under test
        // draws.
        headless::clear_logs();
        t0 = headless::now_us() / 1000;
    }
    void TearDown() override
    {
        // The screen is kept before closegraph wipes it. The heap fault is dropped so it cannot
        // reach the next test.
        KeepScreenOnFailure("software_menu_");
        farheap_fail_after(-1);
        closegraph();
        UnitOnPort::TearDown();
    }
    // A key due well after whatever the screens before it exchange with the unit.
    void Later(const std::string& keys) { headless::keys(keys, t0 + 3000); }
};

// ---------------------------------------------------------------- entrance

struct EntranceCase {
    const char* name;
    std::string keys;
    // When set, the far heap fails from its first allocation.
    bool heap_exhausted;
    // The value ConfiguraSoftware must return.
    int16_t result;
    // Text that must be drawn, or nullptr.
    const char* message;
};

class Entrance : public SoftwareMenu, public ::testing::WithParamInterface<EntranceCase> {};

// In every entrance case the menu never appears, cippa_ok stays 0 and no request reaches the unit.
TEST_P(Entrance, BackToTheMainMenu)
{
    const EntranceCase& c = GetParam();
    headless::keys(c.keys);
    // The fault is set after the keys are queued. ConfiguraSoftware then returns -1 before reading
    // any of them, which is why keys_left equals the whole key string.
    if (c.heap_exhausted) farheap_fail_after(0);
    EXPECT_EQ(ConfiguraSoftware(), c.result);
    EXPECT_EQ(TimesDrawn("SOFTWARE SETUP MENU"), 0);
    EXPECT_EQ(cippa_ok, 0);
    if (c.message)
        EXPECT_NE(drawn(c.message), nullptr);
    else if (c.heap_exhausted)
        EXPECT_TRUE(headless::texts().empty());
    else
        EXPECT_EQ(headless::texts().size(), 1u + TimesDrawn("*"));  // the prompt and its echo
    // In the heap case all keys stay queued ("mobre\r" leaves 6). Otherwise every key is read,
    // including the 'k' that dismisses the error screen.
    EXPECT_EQ(headless::keys_left(), c.heap_exhausted ? c.keys.size() : 0u);
    EXPECT_TRUE(requests(*unit).empty());
}

// The name lambda gives each instance a readable name in test listings.
INSTANTIATE_TEST_SUITE_P(Keys, Entrance,
                         ::testing::Values(EntranceCase{"Esc", "mo\x1b", false, 1, nullptr},
                                           EntranceCase{"WrongPassword", "mobra\rk", false, 1,
                                                        "ERROR: INCORRECT PASSWORD"},
                                           EntranceCase{"HeapExhausted", "mobre\r", true, -1,
                                                        nullptr}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SoftwareMenu, DefaultPasswordTakesUpToItsLengthPlusFive)
{
    headless::keys(kDefault + "\r\x1b");
    EXPECT_EQ(ConfiguraSoftware(), 27);
    const core::TextDraw* prompt = drawn("INSERT THE PASSWORD");
    ASSERT_NE(prompt, nullptr);
    const core::TextDraw* star = drawn("*");
    ASSERT_NE(star, nullptr);
    // The field holds the password length plus five stars of 8 pixels, centred on 319. For a
    // length of 5 that is n_car 10, so the first star is at 319 - 40 = 279.
    EXPECT_EQ(star->x, 319 - 4 * (static_cast<int>(kDefault.size()) + 5));
    EXPECT_EQ(TimesDrawn("SOFTWARE SETUP MENU"), 1);
    EXPECT_EQ(cippa_ok, 1);
}

// The second call, with only Esc queued, goes straight to the menu because cippa_ok stays set from
// the first. So the prompt is drawn once and the menu twice.
TEST_F(SoftwareMenu, PasswordAskedOncePerRun)
{
    headless::keys("mobre\r\x1b");
    EXPECT_EQ(ConfiguraSoftware(), 27);
    headless::keys("\x1b");
    EXPECT_EQ(ConfiguraSoftware(), 27);
    EXPECT_EQ(TimesDrawn("INSERT THE PASSWORD"), 1);
    EXPECT_EQ(TimesDrawn("SOFTWARE SETUP MENU"), 2);
}

// ---------------------------------------------------------------- items

struct ItemCase {
    const char* name;
    // The item's row from the top, which is also the number of Down presses from row 0.
    int row;
    const char* first_read;  // the screen's first entry read
};

class Item : public SoftwareMenu, public ::testing::WithParamInterface<ItemCase> {};

TEST_P(Item, OpensItsScreenAndComesBackWithTheCursorOnIt)
{
    const ItemCase& c = GetParam();
    headless::keys("mobre\r");
    for (int i = 0; i < c.row; i++) headless::keys(kDown);
    headless::keys("\r");
    // Timed after the regulation screen's exchanges with the unit, so this Esc is read by that
    // screen.
    Later("\x1b");  // leaves the regulation screen
    int row_after = -1;
    // The checkpoint sits between the two Escs, so it reads the cursor on the menu as redrawn
    // after the regulation screen.
    headless::checkpoint([&] { row_after = CursorRow(); });
    Later("\x1b");  // leaves the menu
    EXPECT_EQ(ConfiguraSoftware(), 27);

    const auto r = requests(*unit);
    ASSERT_FALSE(r.empty());
    // Each item's screen starts with a different request, so the first logged request shows which
    // screen opened.
    EXPECT_EQ(r.front(), c.first_read);
    EXPECT_EQ(row_after, c.row);
    // The global cont ends equal to the row as well.
    EXPECT_EQ(cont, c.row);
    // The menu is drawn once on entry and once after the screen returns.
    EXPECT_EQ(TimesDrawn("SOFTWARE SETUP MENU"), 2);
    EXPECT_EQ(headless::keys_left(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Menu, Item,
                         ::testing::Values(ItemCase{"Idle", 0, "07 C3 CA"},
                                           ItemCase{"Cruising", 1, "07 C4 CB"},
                                           ItemCase{"WideOpenThrottle", 2, "07 C6 CD"},
                                           ItemCase{"Other", 3, "07 B8 BF"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SoftwareMenu, CursorKeptBetweenVisits)
{
    headless::keys("mobre\r" + kDown + kDown + "\x1b");
    EXPECT_EQ(ConfiguraSoftware(), 27);
    int row = -1;
    // Queued after the first call's keys, this runs during the second call, once its menu is
    // drawn. Row 2 shows the cursor survives between calls.
    headless::checkpoint([&] { row = CursorRow(); });
    headless::keys("\x1b");
    EXPECT_EQ(ConfiguraSoftware(), 27);
    EXPECT_EQ(row, 2);
}

TEST_F(SoftwareMenu, SpaceShowsTheLiveDataThenTheMenuAgain)
{
    // Space on row 1 opens the live data, and the later 'x' ends it.
    headless::keys("mobre\r" + kDown + " ");
    Later("x");  // ends the live data
    int row = -1;
    headless::checkpoint([&] { row = CursorRow(); });
    Later("\x1b");
    EXPECT_EQ(ConfiguraSoftware(), 27);
    // At least one "0B 0B" request shows the live data polled the unit.
    EXPECT_GT(count(requests(*unit), "0B 0B"), 0);
    EXPECT_NE(drawn("OXIGEN SENSOR"), nullptr);
    EXPECT_EQ(TimesDrawn("SOFTWARE SETUP MENU"), 2);
    EXPECT_EQ(row, 1);
}

// ---------------------------------------------------------------- password change

struct ChangeCase {
    const char* name;
    std::string keys;      // after Enter on PASSWORD MODIFY
    std::string password;  // in force afterwards
    const char* message;
    bool asked_new, asked_confirmation;
};

class Change : public SoftwareMenu, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(Change, PasswordModify)
{
    const ChangeCase& c = GetParam();
    // From row 0, one Up wraps to PASSWORD MODIFY, the last of the five rows, which is why the
    // cursor is expected on row 4 afterwards.
    headless::keys("mobre\r" + kUp + "\r" + c.keys);
    int row = -1;
    headless::checkpoint([&] { row = CursorRow(); });
    headless::keys("\x1b");
    EXPECT_EQ(ConfiguraSoftware(), 27);

    EXPECT_EQ(Lippa(), c.password);
    EXPECT_EQ(pas_lun, static_cast<int8_t>(c.password.size()));
    EXPECT_NE(drawn("PASSWORD"), nullptr);
    EXPECT_EQ(drawn("NEW PASSWORD") != nullptr, c.asked_new);
    EXPECT_EQ(drawn("CONFIRM NEW PASSWORD") != nullptr, c.asked_confirmation);
    for (const char* m : {"ERROR: INCORRECT PASSWORD", "ERROR: PASSWORD MODIFY DENIED"})
        EXPECT_EQ(drawn(m) != nullptr, c.message && std::string(m) == c.message) << m;
    // A file is written only on a confirmed change. The unchanged cases must therefore leave the
    // directory empty, and a changed one exactly one entry.
    const bool changed = c.password != kDefault;
    EXPECT_EQ(DirectoryEntries().size(), changed ? 1u : 0u);
    if (changed) {
        // Clearing lippa before reloading shows the new password came from the file, not from
        // memory.
        memset(lippa, 0, sizeof lippa);
        UncriptaPas();
        EXPECT_EQ(Lippa(), c.password);
    }
    EXPECT_EQ(row, 4);
    EXPECT_EQ(TimesDrawn("SOFTWARE SETUP MENU"), 2);
    EXPECT_EQ(headless::keys_left(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, Change,
    ::testing::Values(
        ChangeCase{"Changed", "mobre\rnewpw\rnewpw\r", "newpw", nullptr, true, true},
        ChangeCase{"ElevenCharactersTwelfthIgnored", "mobre\rabcdefghijkl\rabcdefghijk\r",
                   "abcdefghijk", nullptr, true, true},
        ChangeCase{"WrongCurrent", "mobra\rk", "mobre", "ERROR: INCORRECT PASSWORD", false, false},
        ChangeCase{"EscAtCurrent", "mo\x1b", "mobre", nullptr, false, false},
        ChangeCase{"EscAtNew", "mobre\rne\x1b", "mobre", nullptr, true, false},
        ChangeCase{"EscAtConfirmation", "mobre\rnewpw\rnew\x1b", "mobre", nullptr, true, true},
        ChangeCase{"EmptyNewEndsSilently", "mobre\r\r", "mobre", nullptr, true, false},
        ChangeCase{"ConfirmationDiffers", "mobre\rnewpw\rnewpx\rk", "mobre",
                   "ERROR: INCORRECT PASSWORD", true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SoftwareMenu, FailedWriteKeepsTheOldPassword)
{
    // Only the final rename of the write fails. The denial is shown, and Enter on the same item
    // with the old password reaches NEW PASSWORD a second time, where Esc ends it.
    text_file_fault(TEXT_FAULT_RENAME, 0);
    headless::keys("mobre\r" + kUp + "\rmobre\rnewpw\rnewpw\rk");
    // The old password still opens the change.
    headless::keys("\rmobre\r\x1b\x1b");
    EXPECT_EQ(ConfiguraSoftware(), 27);
    EXPECT_NE(drawn("ERROR: PASSWORD MODIFY DENIED"), nullptr);
    EXPECT_EQ(drawn("ERROR: INCORRECT PASSWORD"), nullptr);
    EXPECT_EQ(TimesDrawn("NEW PASSWORD"), 2);
    EXPECT_EQ(Lippa(), "mobre");
    // Nothing is left behind: neither bm.chr nor a temporary file.
    EXPECT_TRUE(DirectoryEntries().empty());
}

TEST_F(SoftwareMenu, AfterAChangeThePromptTakesTheNewLengthPlusFive)
{
    headless::keys("mobre\r" + kUp + "\rmobre\rabc\rabc\r");
    // After the change to "abc", n_car is 3 + 5 = 8, so of the 13 keys only 8 are echoed, the
    // first at 319 - 32 = 287.
    headless::keys("\rabcdefghijklm\x1b\x1b");  // PASSWORD MODIFY again: 8 characters at most
    EXPECT_EQ(ConfiguraSoftware(), 27);
    EXPECT_EQ(Lippa(), "abc");
    // The echoes of the last prompt: 8 of them, the first at 319 - 4 x 8.
    std::vector<int> xs;
    for (const auto& t : headless::texts()) {
        // Clearing at each PASSWORD title keeps only the stars of the last prompt.
        if (t.text == "PASSWORD") xs.clear();
        if (t.text == "*") xs.push_back(t.x);
    }
    ASSERT_EQ(xs.size(), 8u);
    EXPECT_EQ(xs.front(), 287);
}

// ---------------------------------------------------------------- the whole program

class Program : public UnitOnPort {
protected:
    // Unlike SoftwareMenu, no graphics are started here, because ovi27_main does that itself.
    ScratchDirectory scratch{"software"};
    void SetUp() override
    {
        UnitOnPort::SetUp();
        FreshPasswordState();
    }
    // The program ended and started again: a fresh process knows nothing of the last run.
    void Restart()
    {
        // The port and the password globals start afresh, but the scratch directory and its file
        // stay, as a new process would find them.
        UnitOnPort::TearDown();
        UnitOnPort::SetUp();
        FreshPasswordState();
    }
};

TEST_F(Program, Key5OpensTheSoftwareSetupAndTheMainMenuComesBack)
{
    // Key 5 opens the software setup and q ends the main menu. The main menu is drawn on start and
    // again after the setup returns.
    headless::keys("5mobre\r\x1bq");
    EXPECT_EQ(ovi27_main(), 0);
    EXPECT_EQ(TimesDrawn("SOFTWARE SETUP MENU"), 1);
    EXPECT_EQ(TimesDrawn("SOFTWARE CONFIGURATION"), 2);  // the main menu, drawn again
    EXPECT_EQ(Lippa(), "mobre");
}

TEST_F(Program, RestartAsksAgainNowForTheNewPassword)
{
    headless::keys("5mobre\r" + kUp + "\rmobre\rnew pw\rnew pw\r\x1bq");
    ASSERT_EQ(ovi27_main(), 0);
    ASSERT_EQ(Lippa(), "new pw");

    Restart();
    // The 'k' dismisses the error screen, after which control is back in the main menu and 5 opens
    // the prompt again.
    headless::keys("5mobre\rk");  // the old password no longer opens it
    headless::keys("5new pw\r\x1bq");
    EXPECT_EQ(ovi27_main(), 0);
    EXPECT_EQ(TimesDrawn("INSERT THE PASSWORD"), 2);
    EXPECT_EQ(TimesDrawn("ERROR: INCORRECT PASSWORD"), 1);
    EXPECT_EQ(TimesDrawn("SOFTWARE SETUP MENU"), 1);
    // The correct new password sets cippa_ok once more.
    EXPECT_EQ(cippa_ok, 1);
}

}  // namespace
