// The file-management screen: its drawing and keys, the name entry, the overwrite and erase
// questions, its messages, and the save and load flows with the unit and the directory failing.
#include <dirent.h>

#include <cstring>
#include <functional>
#include <utility>

#include <ostream>
#include "platform/core/core.h"
#include "texts/texts.h"

#include "tests/file/file_fixture.h"

using namespace file_test;

namespace {

std::vector<uint8_t> Screen()
{
    return std::vector<uint8_t>(core::framebuffer(),
                                core::framebuffer() + core::kWidth * core::kHeight);
}

int Drawn(const std::string& text)
{
    int n = 0;
    for (const auto& t : headless::texts()) n += t.text == text;
    return n;
}

// The process's open handles, but the job log's, which stays open for the program's run.
int OpenHandles()
{
    int n = 0;
    DIR* d = opendir("/proc/self/fd");
    const std::string log = std::string("/") + GIORNALE_FILE;
    while (struct dirent* e = d ? readdir(d) : nullptr) {
        std::error_code ec;
        std::string target = fs::read_symlink(fs::path("/proc/self/fd") / e->d_name, ec).string();
        if (target.size() >= log.size() &&
            target.compare(target.size() - log.size(), log.size(), log) == 0)
            continue;
        n++;
    }
    if (d) closedir(d);
    return n;
}

// Runs the screen to its Esc: false when the key script ran out first.
bool RunScreen()
{
    try {
        GestioneFile();
        return true;
    } catch (const headless::ScenarioEnd&) {
        return false;
    }
}

// The file-management screen is back: its inner frame and its first item.
void ExpectFileScreen()
{
    EXPECT_EQ(headless::pixel(30, 200), YELLOW);
    EXPECT_EQ(headless::pixel(609, 200), YELLOW);
}

class Screen_ : public FileTest {};

TEST_F(Screen_, DrawsItsItemsTitleAndHelpLineAndBeepsOtherKeys)
{
    headless::checkpoint([this] { Png("screen"); });
    headless::keys("x\x1b");
    ASSERT_TRUE(RunScreen());

    const core::TextDraw* save = scenario::drawn("1. SAVE CONFIGURATION TO FILE");
    const core::TextDraw* load = scenario::drawn("2. LOAD CONFIGURATION FROM FILE");
    const core::TextDraw* title = scenario::drawn("FILE MANAGEMENT");
    ASSERT_TRUE(save && load && title);
    EXPECT_EQ(std::make_pair(save->x, save->y), std::make_pair(50, 100));
    EXPECT_EQ(std::make_pair(load->x, load->y), std::make_pair(50, 155));
    EXPECT_EQ(save->font, COMPLEX_FONT);
    EXPECT_EQ(save->size, 2);
    EXPECT_EQ(save->color, YELLOW);
    EXPECT_EQ(std::make_pair(title->x, title->y), std::make_pair(319, 20));
    EXPECT_EQ(title->color, WHITE);
    EXPECT_EQ(title->hjust, CENTER_TEXT);
    const core::TextDraw* help =
        scenario::drawn("<ESC> = exit   <ENTER> = option modify   \x18 or \x19 = option change");
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(std::make_pair(help->x, help->y), std::make_pair(30, 470));
    EXPECT_EQ(help->font, DEFAULT_FONT);
    EXPECT_EQ(help->vjust, 1);
    EXPECT_EQ(Tones(), std::vector<unsigned>{4 * 'x' + 10});
    EXPECT_EQ(headless::pixel(0, 0), YELLOW);
    ExpectFileScreen();
}

// --- the name entry ---

struct NameCase {
    const char* name;
    std::string keys;
    uint8_t result;
    const char* nome;  // when the result is 1
    std::vector<unsigned> tones;
};
// ctest lists the case by its name.
void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }

class NameEntry : public FileTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(NameEntry, TakesLettersUnderscoreAndLaterDigits)
{
    const NameCase& c = GetParam();
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);  // as the file-management screen leaves it
    const auto before = Screen();
    headless::keys(c.keys);
    EXPECT_EQ(InserisciNome("INSERT FILE NAME: "), c.result);
    if (c.result) {
        EXPECT_STREQ(nome, c.nome);
    }
    EXPECT_EQ(Tones(), c.tones);
    EXPECT_EQ(headless::keys_left(), 0u);
    EXPECT_TRUE(Screen() == before) << "the screen under the window is restored";
}

INSTANTIATE_TEST_SUITE_P(
    Keys, NameEntry,
    ::testing::Values(
        NameCase{"DigitFirstBeepsThenAbc", "2abc\r", 1, "abc.ovi", {2 * '2' + 10}},
        NameCase{"LetterThenDigit", "a2\r", 1, "a2.ovi", {}},
        NameCase{"UnderscoreAndCapitals", "_Xy9\r", 1, "_Xy9.ovi", {}},
        NameCase{
            "NinthCharacterBeepsAndIsDropped", "abcdefghi\r", 1, "abcdefgh.ovi", {2 * 'i' + 10}},
        NameCase{"BackspaceOnEmptyBeeps", "\bx\r", 1, "x.ovi", {2 * 8 + 10}},
        NameCase{"BackspaceRemovesTheLast", "abc\b\bd\r", 1, "ad.ovi", {}},
        NameCase{"LeftArrowBeepsThenAddsK", std::string("\0K\r", 3), 1, "K.ovi", {10}},
        // 0x82 (e acute) as a signed byte: 2 x -126 + 10 = -242, taken as 16-bit unsigned.
        NameCase{"AccentedLetterBeepsLow", "\x82z\r", 1, "z.ovi", {65536 - 242}},
        NameCase{"EscCancels", "ab\x1b", 0, "", {}},
        NameCase{"EnterOnEmptyCancels", "\r", 0, "", {}},
        NameCase{"EmptiedByBackspaceCancels", "a\b\r", 0, "", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NameEntry, DrawsThePromptFieldAndEachCharacterAfterIt)
{
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
    headless::checkpoint([this] { Png("name_entry"); });
    headless::keys("ab\b");
    headless::checkpoint(
        [] { EXPECT_EQ(headless::pixel(120 + 8 * 20 + 3, 240), CYAN) << "cleared by Backspace"; });
    headless::keys("\r");
    EXPECT_EQ(InserisciNome("INSERT FILE NAME: "), 1);
    const core::TextDraw* prompt = scenario::drawn("INSERT FILE NAME: ");
    const core::TextDraw* a = scenario::drawn("a");
    const core::TextDraw* b = scenario::drawn("b");
    ASSERT_TRUE(prompt && a && b);
    EXPECT_EQ(std::make_pair(prompt->x, prompt->y), std::make_pair(120, 240));
    EXPECT_EQ(prompt->color, BLUE);
    EXPECT_EQ(a->x, 120 + 8 * 19);
    EXPECT_EQ(b->x, 120 + 8 * 20);
}

// --- the questions ---

struct QuestionCase {
    const char* name;
    std::string keys;
    bool yes;
};
// ctest lists the case by its name.
void PrintTo(const QuestionCase& c, std::ostream* os) { *os << c.name; }

class Overwrite : public FileTest, public ::testing::WithParamInterface<QuestionCase> {};

TEST_P(Overwrite, SOverwritesNAsksAnotherName)
{
    const QuestionCase& c = GetParam();
    WriteBytes("car.ovi", Block(0x11, 0));
    SetBlock(Block(0x40, 1));
    headless::keys("1car\r");
    headless::checkpoint([this] { Png("overwrite"); });
    headless::keys(c.keys);
    // Keys waiting during a save would stop it: these come once it is over.
    if (!c.yes) headless::keys("\x1b", 10000);  // the second name entry left
    headless::keys("\x1b", 10000);
    ASSERT_TRUE(RunScreen());
    EXPECT_EQ(ReadBytes("car.ovi"), c.yes ? Block(0x40, 1) : Block(0x11, 0));
    EXPECT_EQ(Drawn("INSERT FILE NAME: "), c.yes ? 1 : 2);
    EXPECT_EQ(Drawn("THE FILE IS OLREADY EXISTING, OVERWRITE?: [S/N]"), 1);
    EXPECT_TRUE(Tones().empty()) << "other keys are ignored without a tone";
    EXPECT_EQ(Entries(), std::vector<std::string>{"car.ovi"});
    ExpectFileScreen();
}

INSTANTIATE_TEST_SUITE_P(Keys, Overwrite,
                         ::testing::Values(QuestionCase{"CapitalS", "S", true},
                                           QuestionCase{"SmallS", "s", true},
                                           QuestionCase{"CapitalN", "N", false},
                                           QuestionCase{"SmallN", "n", false},
                                           QuestionCase{"YIgnored", "ys", true}),
                         [](const auto& info) { return std::string(info.param.name); });

class Erase : public FileTest, public ::testing::WithParamInterface<QuestionCase> {};

TEST_P(Erase, YErasesNKeeps)
{
    const QuestionCase& c = GetParam();
    WriteBytes("car.ovi", Block(0x11, 0));
    headless::keys(std::string("2\0S", 3));  // Del in the browser
    headless::checkpoint([this] { Png("erase"); });
    headless::keys(c.keys + "\x1b");
    ASSERT_TRUE(RunScreen());
    EXPECT_EQ(fs::exists("car.ovi"), !c.yes);
    const core::TextDraw* q = scenario::drawn("DO YOU WANT TO ERASE THE FILE? [Y/N]");
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(std::make_pair(q->x, q->y), std::make_pair(100, 240));
    EXPECT_TRUE(Tones().empty());
    EXPECT_TRUE(scenario::requests(*unit).empty());
    ExpectFileScreen();
}

INSTANTIATE_TEST_SUITE_P(Keys, Erase,
                         ::testing::Values(QuestionCase{"CapitalY", "Y", true},
                                           QuestionCase{"SmallY", "y", true},
                                           QuestionCase{"CapitalN", "N", false},
                                           QuestionCase{"SmallN", "n", false},
                                           QuestionCase{"SIgnored", "sy", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Erase, AFileGoneMeanwhileCannotBeErased)
{
    WriteBytes("car.ovi", Block(0x11, 0));
    headless::keys(std::string("2\0S", 3));
    headless::checkpoint([] { fs::remove("car.ovi"); });
    headless::keys("y\x1b");
    ASSERT_TRUE(RunScreen());
    EXPECT_NE(scenario::drawn("FILE ERASION IMPOSSIBLE"), nullptr);
    ExpectFileScreen();
}

// --- "FILE ACCESS DENIED" ---

struct DeniedCase {
    const char* name;
    std::function<void()> make;
    std::string keys;  // up to the message; then Esc
    bool ordinary_user;
};
// ctest lists the case by its name.
void PrintTo(const DeniedCase& c, std::ostream* os) { *os << c.name; }

class Denied : public FileTest, public ::testing::WithParamInterface<DeniedCase> {};

// The message waits for a key; Esc there leaves the screen too (the 'Z' after it stays unread),
// nothing reaches the unit and no file is made.
TEST_P(Denied, EscOnTheMessageLeavesTheScreen)
{
    const DeniedCase& c = GetParam();
    if (CaseIsOneOf(c.name, {"LoadOfAnUnreadableFile", "SaveInAReadOnlyDirectory",
                             "OverwriteInAReadOnlyDirectory"}))
        POSIX_ONLY("an unreadable file, a folder that refuses new files");
    c.make();
    const auto files = Entries();
    headless::keys(c.keys);
    headless::checkpoint([this] { Png("denied_" + PngName()); });
    headless::keys("\x1bZ");
    bool ended = false;
    if (c.ordinary_user)
        AsOrdinaryUser([&] { ended = RunScreen(); });
    else
        ended = RunScreen();
    ASSERT_TRUE(ended);
    EXPECT_EQ(headless::keys_left(), 1u);
    const core::TextDraw* m = scenario::drawn("FILE ACCESS DENIED");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(std::make_pair(m->x, m->y), std::make_pair(120, 240));
    EXPECT_EQ(m->color, BLUE);
    EXPECT_TRUE(scenario::requests(*unit).empty());
    EXPECT_EQ(Entries(), files);
}

INSTANTIATE_TEST_SUITE_P(
    Flows, Denied,
    ::testing::Values(
        DeniedCase{"LoadWithNoFileListed", [] {}, "2\r", false},
        DeniedCase{"LoadOfAShortFile", [] { WriteBytes("car.ovi", Block(1, 1, 59)); }, "2\r",
                   false},
        DeniedCase{"LoadOfALongFile", [] { WriteBytes("car.ovi", Block(1, 1, 61)); }, "2\r", false},
        DeniedCase{"LoadOfAnUnreadableFile",
                   [] {
                       WriteBytes("car.ovi", Block(1, 1));
                       fs::permissions("car.ovi", fs::perms::none);
                   },
                   "2\r", true},
        DeniedCase{"SaveInAReadOnlyDirectory",
                   [] {
                       fs::permissions(".", fs::perms::owner_read | fs::perms::owner_exec |
                                                fs::perms::others_read | fs::perms::others_exec);
                   },
                   "1car\r", true},
        DeniedCase{"OverwriteInAReadOnlyDirectory",
                   [] {
                       WriteBytes("car.ovi", Block(0x11, 0));
                       fs::permissions(".", fs::perms::owner_read | fs::perms::owner_exec |
                                                fs::perms::others_read | fs::perms::others_exec);
                   },
                   "1car\rs", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Denied, AFileGoneBeforeEnterIsNotLoaded)
{
    WriteBytes("car.ovi", Block(1, 1));
    headless::keys("2");
    headless::checkpoint([] { fs::remove("car.ovi"); });
    headless::keys("\rx\x1b");
    ASSERT_TRUE(RunScreen());
    EXPECT_NE(scenario::drawn("FILE ACCESS DENIED"), nullptr);
    EXPECT_TRUE(scenario::requests(*unit).empty());
    ExpectFileScreen();
}

// --- the flows with the unit ---

TEST_F(Screen_, SaveUnderATypedNameThenLoadItBack)
{
    SetBlock(Block(0x40, 1));
    headless::keys("1car\r");
    headless::checkpoint([this] {
        EXPECT_EQ(ReadBytes("car.ovi"), Block(0x40, 1));
        ExpectFileScreen();
        SetBlock(Block(0x00, 0));
        unit->clear_log();
    });
    // Keys waiting during a transfer would stop it: each comes once the one before is over.
    headless::keys("2", 10000);
    headless::checkpoint([this] { Png("browser"); });
    headless::keys("\r", 10000);
    headless::keys("\x1b", 20000);
    ASSERT_TRUE(RunScreen());
    Bytes expected = Block(0x40, 1);
    expected[6] = 0;  // never loaded
    EXPECT_EQ(UnitBlock(), expected);
    const auto sent = scenario::requests(*unit);
    ASSERT_EQ(sent.size(), 62u);
    EXPECT_EQ(sent.front(), "0C 01 0D");
    EXPECT_EQ(sent.back(), "0C 00 0C");
    EXPECT_EQ(Entries(), std::vector<std::string>{"car.ovi"});
    ExpectFileScreen();
}

TEST_F(Screen_, ANewFileIsNotLeftWhenTheUnitFallsSilent)
{
    unit->silent_after(30);
    headless::keys("1car\r");
    headless::key('k', 60000);  // dismisses the time-out screen
    headless::checkpoint([] { ExpectFileScreen(); });
    headless::key(27, 61000);
    ASSERT_TRUE(RunScreen());
    EXPECT_NE(scenario::drawn("TIMEOUT ERROR !"), nullptr);
    EXPECT_TRUE(Entries().empty());
}

TEST_F(Screen_, AKeyDuringASaveStopsItAndIsTaken)
{
    headless::keys("1car\r");
    headless::key('k', 400);
    headless::key(27, 2000);
    ASSERT_TRUE(RunScreen());
    EXPECT_TRUE(Entries().empty());
    EXPECT_LT(ReadAddresses().size(), 60u);
    EXPECT_EQ(scenario::drawn("TIMEOUT ERROR !"), nullptr);
    EXPECT_TRUE(Tones().empty()) << "the key went to no screen";
}

// A key that stops a save or a load is taken whole: an extended key's scan code must not act on
// the file-management screen afterwards (Alt+N is 0 then '1', which would start a second save;
// Del is 0 then 83, which would beep).
struct StopKeyCase {
    const char* name;
    bool load;
    std::string key;
};
// ctest lists the case by its name.
void PrintTo(const StopKeyCase& c, std::ostream* os) { *os << c.name; }

class StopKey : public FileTest, public ::testing::WithParamInterface<StopKeyCase> {};

TEST_P(StopKey, StopsTheTransferAndIsTakenWhole)
{
    const StopKeyCase& c = GetParam();
    SetBlock(Block(0x40, 1));
    if (c.load) WriteBytes("car.ovi", Block(0x11, 0));
    headless::keys(c.load ? "2\r" : "1car\r");
    headless::keys(c.key, 400);  // half way through the transfer
    headless::keys("\x1b", 5000);
    ASSERT_TRUE(RunScreen()) << "the key script ran out: a second flow took the Esc";
    EXPECT_EQ(headless::keys_left(), 0u);
    EXPECT_TRUE(Tones().empty()) << "a byte of the key reached the screen";
    EXPECT_EQ(Drawn("INSERT FILE NAME: "), c.load ? 0 : 1);
    EXPECT_EQ(scenario::drawn("TIMEOUT ERROR !"), nullptr);
    const auto sent = scenario::requests(*unit);
    ASSERT_FALSE(sent.empty());
    if (c.load) {
        EXPECT_EQ(sent.front(), "0C 01 0D");
        EXPECT_LT(sent.size(), 62u) << "the load was not stopped";
        EXPECT_EQ(Entries(), std::vector<std::string>{"car.ovi"});
    } else {
        EXPECT_LT(ReadAddresses().size(), 60u) << "the save was not stopped";
        EXPECT_TRUE(Entries().empty());
    }
    ExpectFileScreen();
}

INSTANTIATE_TEST_SUITE_P(
    Keys, StopKey,
    ::testing::Values(StopKeyCase{"SaveStoppedByALetter", false, "k"},
                      StopKeyCase{"SaveStoppedByAltN", false, std::string("\0\x31", 2)},
                      StopKeyCase{"SaveStoppedByDel", false, std::string("\0\x53", 2)},
                      StopKeyCase{"SaveStoppedByF10", false, std::string("\0\x44", 2)},
                      StopKeyCase{"LoadStoppedByALetter", true, "k"},
                      StopKeyCase{"LoadStoppedByAltN", true, std::string("\0\x31", 2)},
                      StopKeyCase{"LoadStoppedByDel", true, std::string("\0\x53", 2)}),
    [](const auto& info) { return std::string(info.param.name); });

// A parameter file that may not be written is not replaced: "FILE ACCESS DENIED", the file and
// its mode as they were, nothing asked of the unit, nothing left. A file read-only for everyone is
// locked for the superuser too, as the read-only attribute always was.
struct ReadOnlyCase {
    const char* name;
    unsigned mode;
    bool ordinary_user;
};
// ctest lists the case by its name.
void PrintTo(const ReadOnlyCase& c, std::ostream* os) { *os << c.name; }

class ReadOnly : public FileTest, public ::testing::WithParamInterface<ReadOnlyCase> {};

TEST_P(ReadOnly, FileIsNotOverwritten)
{
    const ReadOnlyCase& c = GetParam();
    if (CaseIsOneOf(c.name, {"AnotherUsersFileForAnInstaller"})) POSIX_ONLY("another user's file");
    WriteBytes("car.ovi", Block(0x11, 0));
    ASSERT_EQ(::chmod("car.ovi", c.mode), 0);
    // The directory lets anyone make files: only the file's own mode stands in the way.
    ASSERT_EQ(::chmod(".", 0777), 0);
    SetBlock(Block(0x40, 1));
    headless::keys("1car\rs");
    headless::checkpoint([this] { Png("read_only_" + PngName()); });
    headless::keys("k\x1b");
    bool ended = false;
    if (c.ordinary_user)
        AsOrdinaryUser([&] { ended = RunScreen(); });
    else
        ended = RunScreen();
    ASSERT_TRUE(ended);
    EXPECT_NE(scenario::drawn("FILE ACCESS DENIED"), nullptr);
    EXPECT_EQ(ReadBytes("car.ovi"), Block(0x11, 0));
    struct stat st;
    ASSERT_EQ(::stat("car.ovi", &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.mode);
    EXPECT_TRUE(scenario::requests(*unit).empty());
    EXPECT_EQ(Entries(), std::vector<std::string>{"car.ovi"});
    ExpectFileScreen();
}

INSTANTIATE_TEST_SUITE_P(Modes, ReadOnly,
                         ::testing::Values(ReadOnlyCase{"ReadOnlyForTheSuperuser", 0444, false},
                                           ReadOnlyCase{"ReadOnlyForAnInstaller", 0444, true},
                                           ReadOnlyCase{"AnotherUsersFileForAnInstaller", 0644,
                                                        true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A file that may be written is replaced whole and keeps its permissions.
TEST_F(Screen_, AnOverwrittenFileKeepsItsMode)
{
    POSIX_ONLY("permission bits");
    WriteBytes("car.ovi", Block(0x11, 0));
    ASSERT_EQ(::chmod("car.ovi", 0640), 0);
    SetBlock(Block(0x40, 1));
    headless::keys("1car\rs");
    headless::keys("\x1b", 10000);
    ASSERT_TRUE(RunScreen());
    EXPECT_EQ(ReadBytes("car.ovi"), Block(0x40, 1));
    struct stat st;
    ASSERT_EQ(::stat("car.ovi", &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(Screen_, RepeatedSavesKeepNoFileOpen)
{
    POSIX_ONLY("descriptors counted in /proc");
    const int before = OpenHandles();
    for (char c = 'a'; c <= 'l'; c++)
        headless::keys(std::string("1") + c + "\r", 5000u * static_cast<unsigned>(c - 'a'));
    headless::keys("\x1b", 60000);
    ASSERT_TRUE(RunScreen());
    EXPECT_EQ(Entries().size(), 12u);
    EXPECT_EQ(OpenHandles(), before);
}

// --- main-menu key 3 ---

class MainMenu : public UnitOnPort {};

TEST_F(MainMenu, Key3OpensTheScreenAndTheMenuIsDrawnAgain)
{
    headless::keys("3\x1bq");
    EXPECT_EQ(ovi27_main(), 0);
    EXPECT_EQ(Drawn("1. SAVE CONFIGURATION TO FILE"), 1);
    EXPECT_EQ(Drawn("OVI 27 SELF-TUNING SYSTEM"), 2);
}

// --- the program ending in the middle of a save ---

// The unit unplugged during a save into a new file, and the window closed on the time-out screen
// that follows: the program shuts down normally and leaves neither the new, still empty file nor
// the temporary one.
TEST_F(MainMenu, WindowClosedOnTheTimeOutScreenOfASaveLeavesNoFile)
{
    ScratchDirectory scratch("file");
    ASSERT_TRUE(scratch.entered());

    headless::keys("31car");
    headless::checkpoint([this] { unit->silent_after(5); });
    headless::key('\r');
    headless::checkpoint([] {
        if (scenario::drawn("TIMEOUT ERROR !") != nullptr) fprintf(stderr, "time-out screen\n");
        headless::request_quit();
    });
    headless::key('x', 60000);  // long after the time-out screen: a key earlier would stop the save
    EXPECT_EXIT(ovi27_main(), ::testing::ExitedWithCode(0), "time-out screen");
    EXPECT_EQ(Entries(), std::vector<std::string>{});
}

}  // namespace
