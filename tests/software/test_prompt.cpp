// The password prompt on its own: its screen and echo, the keys it takes and ignores, the check of
// each kind, the error screen, a heap with no room, and password changes whose file write fails
// or whose file is locked.
#include <sys/stat.h>

#include "platform/console.h"
#include "software_fixture.h"
#include "tests/file/file_fixture.h"
#include "tests/link/scenario.h"
#include "texts/texts.h"

using namespace software_test;
using scenario::drawn;

namespace {

constexpr int kMidY = 239;  // getmaxy() / 2

class Prompt : public ::testing::Test {
protected:
    ScratchDirectory scratch{"software"};
    void SetUp() override
    {
        headless::reset();
        FreshPasswordState();
        strcpy(lippa, "mobre");
        pas_lun = 5;
        ASSERT_TRUE(StartBlueScreen()) << "fonts or display missing";
        headless::clear_logs();
    }
    void TearDown() override
    {
        KeepScreenOnFailure("software_prompt_");
        text_file_fault(TEXT_FAULT_NONE, 0);
        farheap_fail_after(-1);
        closegraph();
    }
};

// White pixels of the entry field between two x coordinates.
int WhiteIn(int left, int right)
{
    int n = 0;
    for (int y = kMidY - 8; y <= kMidY + 8; y++)
        for (int x = left; x <= right; x++) n += headless::pixel(x, y) == WHITE;
    return n;
}

TEST_F(Prompt, ScreenEchoAndBackspace)
{
    // n_car 10: the echo starts at x0 = 319 - 40.
    const int x0 = 279;
    headless::keys("ab");
    int second_star = -1;
    headless::checkpoint([&] { second_star = WhiteIn(x0 + 8 - 4, x0 + 8 + 4); });
    headless::key(8);
    int after_erase = -1, first_star = -1;
    headless::checkpoint([&] {
        after_erase = WhiteIn(x0 + 8 - 4, 399);
        first_star = WhiteIn(x0 - 4, x0 + 3);
    });
    headless::key(27);
    EXPECT_EQ(ChiediPassword("INSERT THE PASSWORD", 0, 10), 1);

    const core::TextDraw* title = drawn("INSERT THE PASSWORD");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->x, 319);
    EXPECT_EQ(title->y, kMidY - 40);
    EXPECT_EQ(title->font, COMPLEX_FONT);
    EXPECT_EQ(title->size, 2);
    EXPECT_EQ(title->color, WHITE);
    EXPECT_EQ(title->hjust, CENTER_TEXT);
    EXPECT_EQ(title->vjust, CENTER_TEXT);
    std::vector<std::pair<int, int>> stars;
    for (const auto& t : headless::texts())
        if (t.text == "*") {
            stars.push_back({t.x, t.y});
            EXPECT_EQ(t.font, DEFAULT_FONT);
            EXPECT_EQ(t.color, WHITE);
        }
    EXPECT_EQ(stars, (std::vector<std::pair<int, int>>{{x0, kMidY}, {x0 + 8, kMidY}}));
    EXPECT_GT(second_star, 0);
    EXPECT_EQ(after_erase, 0);
    EXPECT_GT(first_star, 0);
    // Yellow frame, cyan field from x 240 to 399.
    EXPECT_EQ(headless::pixel(0, 0), YELLOW);
    EXPECT_EQ(headless::pixel(639, 479), YELLOW);
    EXPECT_EQ(headless::pixel(240, kMidY - 8), CYAN);
    EXPECT_EQ(headless::pixel(399, kMidY + 8), CYAN);
    EXPECT_NE(headless::pixel(239, kMidY), CYAN);
    EXPECT_NE(headless::pixel(400, kMidY), CYAN);
    EXPECT_TRUE(headless::tones().empty());
}

// ---------------------------------------------------------------- the current password

struct CheckCase {
    const char* name;
    std::string keys;
    int8_t n_car;
    int16_t result;
    int stars;          // echoes drawn
    const char* error;  // error screen text, or nullptr
};

class CurrentPassword : public Prompt, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(CurrentPassword, Check)
{
    const CheckCase& c = GetParam();
    headless::keys(c.keys);
    if (c.error) headless::key('k');  // dismisses the error screen
    EXPECT_EQ(ChiediPassword("INSERT THE PASSWORD", 0, c.n_car), c.result);
    EXPECT_EQ(cippa_ok, c.result == 0 ? 1 : 0);
    EXPECT_EQ(TimesDrawn("*"), c.stars);
    const core::TextDraw* e = drawn("ERROR: INCORRECT PASSWORD");
    if (c.error) {
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->x, 319);
        EXPECT_EQ(e->y, kMidY - 16);
        EXPECT_EQ(e->font, DEFAULT_FONT);
        EXPECT_EQ(e->color, LIGHTRED);
        EXPECT_EQ(e->hjust, CENTER_TEXT);
        EXPECT_EQ(headless::pixel(0, 0), YELLOW);
    } else {
        EXPECT_EQ(e, nullptr);
    }
    EXPECT_EQ(headless::keys_left(), 0u);
    EXPECT_EQ(Lippa(), "mobre");
}

const std::string kUp("\0H", 2), kF1("\0;", 2), kRight("\0M", 2);

INSTANTIATE_TEST_SUITE_P(
    Keys, CurrentPassword,
    ::testing::Values(CheckCase{"Right", "mobre\r", 10, 0, 5, nullptr},
                      CheckCase{"SixthCharacterMakesItWrong", "mobrex\r", 10, 1, 6, "error"},
                      CheckCase{"Prefix", "mobr\r", 10, 1, 4, "error"},
                      CheckCase{"CaseCounts", "MOBRE\r", 10, 1, 5, "error"},
                      CheckCase{"EmptyField", "\r", 10, 1, 0, "error"},
                      CheckCase{"KeysBeyondTheLimitIgnored", "mobrexyz\r", 5, 0, 5, nullptr},
                      CheckCase{"BackspaceCorrects", "mobx\bre\r", 10, 0, 6, nullptr},
                      CheckCase{"BackspaceOnEmptyDoesNothing", "\b\bmobre\r", 10, 0, 5, nullptr},
                      CheckCase{"ExtendedKeysDoNothing", "mo" + kUp + kF1 + "br" + kRight + "e\r",
                                10, 0, 5, nullptr},
                      CheckCase{"UnstorableCharactersIgnored",
                                "mo\x95"
                                "br\x96"
                                "e\r",
                                10, 0, 5, nullptr},
                      CheckCase{"UnstorableCharactersIgnoredAtTheLimit", "mobre\x95\r", 6, 0, 5,
                                nullptr},
                      CheckCase{"EscCancelsSilently", "mob\x1b", 10, 1, 3, nullptr},
                      CheckCase{"EscAfterRightPassword", "mobre\x1b", 10, 1, 5, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Prompt, ExtendedKeyDismissesTheErrorScreenWhole)
{
    // PgDn is 0 then 'Q': left behind, the scan code would leave the menu that comes next.
    headless::keys(std::string("x\r\0Q", 4));
    EXPECT_EQ(ChiediPassword("INSERT THE PASSWORD", 0, 10), 1);
    EXPECT_NE(drawn("ERROR: INCORRECT PASSWORD"), nullptr);
    EXPECT_EQ(headless::keys_left(), 0u);
}

TEST_F(Prompt, SpacesAndPunctuationArePasswordCharacters)
{
    strcpy(lippa, " a.b!");
    headless::keys(" a.b!\r");
    EXPECT_EQ(ChiediPassword("PASSWORD", 0, 10), 0);
    EXPECT_EQ(cippa_ok, 1);
}

TEST_F(Prompt, HeapExhaustedReturnsWithoutDrawing)
{
    headless::keys("mobre\r");
    farheap_fail_after(0);
    EXPECT_EQ(ChiediPassword("INSERT THE PASSWORD", 0, 10), -1);
    EXPECT_TRUE(headless::texts().empty());
    EXPECT_EQ(headless::pixel(0, 0), 0u);
    EXPECT_EQ(headless::keys_left(), 6u);
    EXPECT_EQ(cippa_ok, 0);
}

// ---------------------------------------------------------------- new password and confirmation

TEST_F(Prompt, NewPasswordKeptForTheConfirmation)
{
    headless::keys("abcdefghijkl\r");  // the twelfth key is ignored
    EXPECT_EQ(ChiediPassword("NEW PASSWORD", 1, 11), 0);
    EXPECT_STREQ(new_pas, "abcdefghijk");
    EXPECT_EQ(TimesDrawn("*"), 11);

    headless::keys("\r");
    EXPECT_EQ(ChiediPassword("NEW PASSWORD", 1, 11), 1);
    EXPECT_STREQ(new_pas, "abcdefghijk");  // an empty entry leaves it
    EXPECT_EQ(drawn("ERROR: INCORRECT PASSWORD"), nullptr);
    EXPECT_TRUE(DirectoryEntries().empty());
    EXPECT_EQ(Lippa(), "mobre");
}

TEST_F(Prompt, ConfirmationWritesTheNewPassword)
{
    strcpy(new_pas, "newpw");
    headless::keys("newpw\r");
    EXPECT_EQ(ChiediPassword("CONFIRM NEW PASSWORD", 2, 11), 0);
    EXPECT_EQ(Lippa(), "newpw");
    EXPECT_EQ(pas_lun, 5);
    EXPECT_EQ(drawn("ERROR: PASSWORD MODIFY DENIED"), nullptr);
    memset(lippa, 0, sizeof lippa);
    UncriptaPas();
    EXPECT_EQ(Lippa(), "newpw");
}

TEST_F(Prompt, ConfirmationThatDiffersChangesNothing)
{
    strcpy(new_pas, "newpw");
    headless::keys("newpx\rk");
    EXPECT_EQ(ChiediPassword("CONFIRM NEW PASSWORD", 2, 11), 1);
    EXPECT_NE(drawn("ERROR: INCORRECT PASSWORD"), nullptr);
    EXPECT_EQ(Lippa(), "mobre");
    EXPECT_EQ(pas_lun, 5);
    EXPECT_TRUE(DirectoryEntries().empty());
}

// A confirmed change whose file cannot be written: the message, the old password in memory and
// the old file byte for byte, and no temporary file left.
struct FaultCase {
    const char* name;
    int step;
    int after_bytes;
};

class WriteFault : public Prompt, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(WriteFault, OldPasswordAndFileKept)
{
    ASSERT_EQ(CriptaPas("abc"), 0);
    UncriptaPas();
    const Bytes old_file = ReadRaw();
    strcpy(new_pas, "longer1234");
    text_file_fault(GetParam().step, GetParam().after_bytes);
    headless::keys("longer1234\rk");
    EXPECT_EQ(ChiediPassword("CONFIRM NEW PASSWORD", 2, 11), 0);
    EXPECT_NE(drawn("ERROR: PASSWORD MODIFY DENIED"), nullptr);
    EXPECT_EQ(Lippa(), "abc");
    EXPECT_EQ(pas_lun, 3);
    EXPECT_EQ(ReadRaw(), old_file);
    EXPECT_EQ(DirectoryEntries(), std::vector<std::string>{"bm.chr"});
    EXPECT_EQ(headless::keys_left(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Steps, WriteFault,
                         ::testing::Values(FaultCase{"DirectoryNotWritable", TEXT_FAULT_CREATE, 0},
                                           FaultCase{"DiskFullHalfWay", TEXT_FAULT_WRITE, 16},
                                           FaultCase{"DiskFullAtTheFirstByte", TEXT_FAULT_WRITE, 0},
                                           FaultCase{"SyncFails", TEXT_FAULT_SYNC, 0},
                                           FaultCase{"CloseFails", TEXT_FAULT_CLOSE, 0},
                                           FaultCase{"RenameFails", TEXT_FAULT_RENAME, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// A password file that may not be written locks the password: the change is refused with its
// message, and the old password, the old file byte for byte and its mode stay. Read-only for
// everyone locks it for the superuser too.
struct LockedCase {
    const char* name;
    unsigned mode;
    bool ordinary_user;
};
// ctest lists the case by its name.
void PrintTo(const LockedCase& c, std::ostream* os) { *os << c.name; }

class LockedFile : public Prompt, public ::testing::WithParamInterface<LockedCase> {};

TEST_P(LockedFile, ChangeRefusedOldPasswordAndFileKept)
{
    const LockedCase& c = GetParam();
    ASSERT_EQ(CriptaPas("abc"), 0);
    UncriptaPas();
    ASSERT_EQ(::chmod("bm.chr", c.mode), 0);
    // The directory lets anyone make files: only the file's own mode stands in the way.
    ASSERT_EQ(::chmod(".", 0777), 0);
    const Bytes old_file = ReadRaw();
    strcpy(new_pas, "newpw");
    headless::keys("newpw\rk");
    int16_t result = -2;
    if (c.ordinary_user)
        file_test::AsOrdinaryUser([&] { result = ChiediPassword("CONFIRM NEW PASSWORD", 2, 11); });
    else
        result = ChiediPassword("CONFIRM NEW PASSWORD", 2, 11);
    EXPECT_EQ(result, 0);
    EXPECT_NE(drawn("ERROR: PASSWORD MODIFY DENIED"), nullptr);
    EXPECT_EQ(Lippa(), "abc");
    EXPECT_EQ(pas_lun, 3);
    EXPECT_EQ(ReadRaw(), old_file);
    struct stat st;
    ASSERT_EQ(::stat("bm.chr", &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.mode);
    EXPECT_EQ(DirectoryEntries(), std::vector<std::string>{"bm.chr"});
    EXPECT_EQ(headless::keys_left(), 0u);
    memset(lippa, 0, sizeof lippa);
    UncriptaPas();
    EXPECT_EQ(Lippa(), "abc") << "the next start-up";
}

INSTANTIATE_TEST_SUITE_P(Modes, LockedFile,
                         ::testing::Values(LockedCase{"ReadOnlyForTheSuperuser", 0444, false},
                                           LockedCase{"ReadOnlyForAnInstaller", 0444, true},
                                           LockedCase{"AnotherUsersFileForAnInstaller", 0644,
                                                      true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A change that may be written keeps the file's permissions: a file kept from others stays so.
TEST_F(Prompt, ChangedFileKeepsItsMode)
{
    ASSERT_EQ(CriptaPas("abc"), 0);
    ASSERT_EQ(::chmod("bm.chr", 0600), 0);
    strcpy(new_pas, "newpw");
    headless::keys("newpw\r");
    EXPECT_EQ(ChiediPassword("CONFIRM NEW PASSWORD", 2, 11), 0);
    EXPECT_EQ(Lippa(), "newpw");
    struct stat st;
    ASSERT_EQ(::stat("bm.chr", &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

// The same without injected faults: a directory standing where the file would go cannot be
// replaced, and a directory that has gone cannot take a new file.
TEST_F(Prompt, RealFilesystemRefusals)
{
    std::filesystem::create_directories("bm.chr/kept");
    strcpy(new_pas, "newpw");
    headless::keys("newpw\rk");
    EXPECT_EQ(ChiediPassword("CONFIRM NEW PASSWORD", 2, 11), 0);
    EXPECT_NE(drawn("ERROR: PASSWORD MODIFY DENIED"), nullptr);
    EXPECT_TRUE(std::filesystem::is_directory("bm.chr/kept"));
    EXPECT_EQ(DirectoryEntries(), std::vector<std::string>{"bm.chr"});
    EXPECT_EQ(Lippa(), "mobre");

    const auto here = std::filesystem::current_path();
    std::filesystem::create_directory("gone");
    std::filesystem::current_path("gone");
    std::filesystem::remove(here / "gone");
    EXPECT_EQ(CriptaPas("newpw"), 1);
    std::filesystem::current_path(here);
}

}  // namespace
