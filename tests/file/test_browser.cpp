// The file browser on scratch directories of 0 to 301 parameter files: which names it lists and
// in what order, its pages, the highlight's key rules and the name it hands back.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include <ostream>

#include "tests/file/file_fixture.h"

using namespace file_test;

namespace {

std::string Name(int k)
{
    char b[16];
    snprintf(b, sizeof b, "f%03d.ovi", k);
    return b;
}

class Browser : public FileTest {
protected:
    void SetUp() override
    {
        FileTest::SetUp();
        // As the file-management screen leaves it.
        settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
        settextjustify(LEFT_TEXT, CENTER_TEXT);
    }
    static void MakeFiles(int n)
    {
        for (int k = 0; k < n; k++) WriteBytes(Name(k), Block(1, 1));
    }
    // The browser with the keys queued: its result, or -1 when the keys ran out.
    static int Browse()
    {
        try {
            return CercaFileVeska(0);
        } catch (const headless::ScenarioEnd&) {
            return -1;
        }
    }
    static std::vector<std::string> Listed()
    {
        std::vector<std::string> v;
        for (int k = 0; k < num_file; k++) v.push_back(file_buffer[k]);
        return v;
    }
    static bool DrewAt(const std::string& text, int x, int y)
    {
        for (const auto& t : headless::texts())
            if (t.text == text && t.x == x && t.y == y) return true;
        return false;
    }
};

struct KeyCase {
    const char* name;
    int files;
    std::string keys;  // before the last key (Enter unless the case says)
    int result;
    const char* chosen;
    std::vector<unsigned> tones;
};
// ctest lists the case by its name.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class BrowserKeys : public Browser, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(BrowserKeys, HandBackTheHighlightedName)
{
    const KeyCase& c = GetParam();
    MakeFiles(c.files);
    headless::keys(c.keys);
    EXPECT_EQ(Browse(), c.result);
    if (c.result != 1) {
        EXPECT_STREQ(nome, c.chosen);
        EXPECT_STREQ(file_name, c.chosen);
    }
    EXPECT_EQ(Tones(), c.tones);
    EXPECT_EQ(headless::keys_left(), 0u);
}

const std::string kDown24(24, 'P');
const std::string kDown30(30, 'P');

// Plain letters stand for the extended keys: H Up, P Down, K Left, M Right, I PgUp, Q PgDn, S Del.
INSTANTIATE_TEST_SUITE_P(
    Rules, BrowserKeys,
    ::testing::Values(
        KeyCase{"Empty_EnterChoosesNothing", 0, "\r", 0, "", {}},
        KeyCase{"Empty_MovesAndPagesDoNothing", 0, "HPKMIQ\r", 0, "", {}},
        KeyCase{"Empty_DelChoosesNothing", 0, "S", 2, "", {}},
        KeyCase{"EscLeaves", 30, "PM\x1b", 1, "", {}},
        KeyCase{"OtherKeyBeeps", 30, "x\r", 0, "f000.ovi", {4 * 'x' + 10}},
        KeyCase{"HighByteBeepsAsSigned", 30, "\xf0\r", 0, "f000.ovi", {65536 - 54}},
        KeyCase{"UpAtTheTopStays", 30, "H\r", 0, "f000.ovi", {}},
        KeyCase{"DelChoosesForErasing",
                30,
                "PP"
                "S",
                2,
                "f002.ovi",
                {}},
        KeyCase{"ExtendedKeys", 30, std::string("\0P\0P\0P\0M\0K\0H\0S", 14), 2, "f002.ovi", {}},
        KeyCase{"N30_RightRefusedFromRow7",
                30,
                "PPPPPPP"
                "M\r",
                0,
                "f007.ovi",
                {}},
        KeyCase{"N30_RightFromRow3ToName28",
                30,
                "PPP"
                "M\r",
                0,
                "f028.ovi",
                {}},
        KeyCase{"N30_DownStopsAtRow4OfColumn1",
                30,
                "M"
                "PPPPPPP\r",
                0,
                "f029.ovi",
                {}},
        KeyCase{"N30_DownStopsAtRow24OfColumn0", 30, kDown30 + "\r", 0, "f024.ovi", {}},
        KeyCase{"N25_RightRefusedFromRow0", 25, "M\r", 0, "f000.ovi", {}},
        KeyCase{"N25_RightRefusedFromRow24", 25, kDown24 + "M\r", 0, "f024.ovi", {}},
        KeyCase{"N25_DownStopsAtTheLastName", 25, kDown30 + "\r", 0, "f024.ovi", {}},
        KeyCase{"N130_PgDnShowsName100", 130, "Q\r", 0, "f100.ovi", {}},
        KeyCase{"N130_PgDnOnTheLastPageStays", 130, "QQ\r", 0, "f100.ovi", {}},
        KeyCase{"N130_PgUpBackToPage0", 130, "QI\r", 0, "f000.ovi", {}},
        KeyCase{"N130_PgUpOnPage0Stays", 130, "PI\r", 0, "f001.ovi", {}},
        KeyCase{"N130_PageChangeHighlightsTheFirstName", 130, "MMPQ\r", 0, "f100.ovi", {}},
        KeyCase{"N130_LastColumnOfAFullPage", 130, "MMM" + kDown30 + "\r", 0, "f099.ovi", {}},
        KeyCase{"N200_Page1LastColumnReachable", 200, "QMMM" + kDown30 + "\r", 0, "f199.ovi", {}},
        KeyCase{"N200_Page1NoFifthColumn", 200, "QMMMM\r", 0, "f175.ovi", {}},
        KeyCase{"N250_PgDnTwiceIsPage2", 250, "QQ\r", 0, "f200.ovi", {}},
        KeyCase{"N250_PgUpFromPage2IsPage1", 250, "QQI\r", 0, "f100.ovi", {}},
        KeyCase{"N250_PgUpTwiceIsPage0", 250, "QQII\r", 0, "f000.ovi", {}},
        KeyCase{"N250_Page2Column1Row24", 250, "QQM" + kDown30 + "\r", 0, "f249.ovi", {}},
        KeyCase{"N250_Page2RightRefusedPastTheNames", 250, "QQMM\r", 0, "f225.ovi", {}},
        KeyCase{"N250_Entry154IsColumn2Row4OfPage1", 250, "QMMPPPP\r", 0, "f154.ovi", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Browser, ListsParameterFilesOnlySortedByByteValue)
{
    for (const char* n : {"b.ovi", "B.ovi", "C.OVI", "d.Ovi", "abcdefgh.ovi", ".ovi", "ro.ovi"})
        WriteBytes(n, Block(1, 1));
    chmod("ro.ovi", 0444);
    for (const char* n : {"longername1.ovi", "x.ovi.bak", "a.b.ovi", "y.txt", "noext", "ovi"})
        WriteBytes(n, Block(1, 1));
    fs::create_directory("dir.ovi");
    fs::create_symlink("b.ovi", "link.ovi");
    fs::create_symlink("nowhere", "dangling.ovi");
    fs::create_symlink("dir.ovi", "dirlink.ovi");
    ASSERT_EQ(mkfifo("pipe.ovi", 0644), 0);
    headless::keys("\x1b");
    EXPECT_EQ(Browse(), 1);
    // Capitals before small letters; a capitalised extension and the hidden ".ovi" are listed;
    // names over 12 characters, other extensions, directories and non-files are not.
    EXPECT_EQ(Listed(), (std::vector<std::string>{".ovi", "B.ovi", "C.OVI", "abcdefgh.ovi", "b.ovi",
                                                  "d.Ovi", "link.ovi", "ro.ovi"}));
}

TEST_F(Browser, MoreThan300FilesGiveAMessageAndTheFirst300)
{
    MakeFiles(301);
    headless::checkpoint([this] { Png("too_many"); });
    headless::keys("k\x1b");
    EXPECT_EQ(Browse(), 1);
    const core::TextDraw* m = scenario::drawn("ERROR: To many files !");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(std::make_pair(m->x, m->y), std::make_pair(10, 239));
    ASSERT_EQ(num_file, 300);
    const auto listed = Listed();
    EXPECT_TRUE(std::is_sorted(listed.begin(), listed.end()));
    EXPECT_EQ(std::adjacent_find(listed.begin(), listed.end()), listed.end());
    EXPECT_EQ(headless::keys_left(), 0u);
}

// The directory's order is no order: with more than 300 files the ones kept are the 300 first
// by the browser's own sort, whatever order the names were made (and are read) in.
TEST_F(Browser, MoreThan300FilesKeepTheFirst300ByName)
{
    for (int k = 339; k >= 0; k--) WriteBytes(Name(k), Block(1, 1));
    headless::keys("k\x1b");
    EXPECT_EQ(Browse(), 1);
    EXPECT_NE(scenario::drawn("ERROR: To many files !"), nullptr);
    std::vector<std::string> first300;
    for (int k = 0; k < 300; k++) first300.push_back(Name(k));
    EXPECT_EQ(Listed(), first300);
    EXPECT_EQ(headless::keys_left(), 0u);
}

// Names beyond ASCII (UTF-8 in the file system) are drawn as their code page 437 glyphs, '?' for
// a character the code page lacks or a byte that is no UTF-8; the name chosen is the file's own.
TEST_F(Browser, NamesBeyondAsciiAreDrawnAsCodePageGlyphs)
{
    struct Shown {
        const char* file;
        const char* drawn;
    };
    const Shown names[] = {
        {"Z\xC3\xBCrich.ovi", "Z\x81rich.ovi"},  // u with diaeresis, 0x81
        {"a\xE2\x98\xBA.ovi", "a\x01.ovi"},      // the smiling face of the control range
        {"\xC3\xA9.ovi", "\x82.ovi"},            // e acute
        {"\xC5\x91.ovi", "?.ovi"},               // o with double acute: not in the page
        {"\xE6\x97\xA5x.ovi", "?x.ovi"},         // a CJK character
        {"\xFF.ovi", "?.ovi"},                   // not UTF-8
    };
    for (const Shown& n : names) WriteBytes(n.file, Block(1, 1));
    headless::checkpoint([this] { Png("beyond_ascii"); });
    headless::keys("PP\r");  // the third name by byte order: e acute
    EXPECT_EQ(Browse(), 0);
    EXPECT_STREQ(nome, "\xC3\xA9.ovi");
    for (int k = 0; k < 6; k++) {
        SCOPED_TRACE(names[k].file);
        EXPECT_TRUE(DrewAt(names[k].drawn, 40, 40 + 16 * k)) << "in its place on the page";
    }
    for (const auto& t : headless::texts())
        for (const Shown& n : names) {
            EXPECT_NE(t.text, n.file) << "drawn byte by byte";
        }
}

TEST_F(Browser, PagesOf100InFourColumnsWithTheirPagingHints)
{
    MakeFiles(130);
    headless::checkpoint([this] {
        Png("page0");
        EXPECT_TRUE(DrewAt("f000.ovi", 40, 40));
        EXPECT_TRUE(DrewAt("f024.ovi", 40, 40 + 16 * 24));
        EXPECT_TRUE(DrewAt("f025.ovi", 200, 40));
        EXPECT_TRUE(DrewAt("f099.ovi", 520, 40 + 16 * 24));
        EXPECT_FALSE(scenario::drawn("f100.ovi"));
        EXPECT_TRUE(DrewAt("PGDOWN = continue", 50, 459));
        EXPECT_FALSE(scenario::drawn("PGUP = previous"));
        EXPECT_EQ(view_num, 100);
        EXPECT_EQ(max_col, 3);
        EXPECT_EQ(headless::pixel(37, 37), CYAN);
        headless::clear_logs();
    });
    headless::keys("Q");
    headless::checkpoint([this] {
        Png("page1");
        EXPECT_TRUE(DrewAt("f100.ovi", 40, 40));
        EXPECT_TRUE(DrewAt("f129.ovi", 200, 40 + 16 * 4));
        EXPECT_FALSE(scenario::drawn("f099.ovi"));
        EXPECT_FALSE(scenario::drawn("PGDOWN = continue"));
        EXPECT_TRUE(DrewAt("PGUP = previous", 250, 459));
        EXPECT_EQ(cont_pagine, 1);
        EXPECT_EQ(max_col, 1);
        headless::clear_logs();
    });
    headless::keys("I");
    headless::checkpoint([] {
        EXPECT_TRUE(DrewAt("f000.ovi", 40, 40));
        EXPECT_EQ(cont_pagine, 0);
    });
    headless::keys("\x1b");
    EXPECT_EQ(Browse(), 1);
}

TEST_F(Browser, TheCellLeftKeepsALightGreyTrail)
{
    MakeFiles(30);
    headless::keys("PM");
    headless::checkpoint([this] {
        Png("trail");
        EXPECT_EQ(headless::pixel(37, 37), LIGHTGRAY);       // row 0, column 0
        EXPECT_EQ(headless::pixel(37, 37 + 16), LIGHTGRAY);  // row 1, column 0
        EXPECT_EQ(headless::pixel(197, 37 + 16), CYAN);      // row 1, column 1
        EXPECT_EQ(headless::pixel(37, 37 + 32), 0u);         // untouched
    });
    headless::keys("\x1b");
    EXPECT_EQ(Browse(), 1);
}

TEST_F(Browser, AnEmptyListHasNoBarUntilAMoveDrawsIt)
{
    headless::checkpoint([] { EXPECT_EQ(headless::pixel(37, 37), 0u); });
    headless::keys("M");
    headless::checkpoint([] { EXPECT_EQ(headless::pixel(37, 37), CYAN); });
    headless::keys("\x1b");
    EXPECT_EQ(Browse(), 1);
}

// The header: "DIRECTORY ", the current directory and "/", 50 characters at most, a long path
// by its end after "...".
TEST_F(Browser, HeaderShowsTheCurrentDirectory)
{
    const std::string cwd = fs::current_path().string();
    ASSERT_GT(cwd.size(), 39u) << "the scratch directory is expected to be deep";
    headless::keys("\x1b");
    Browse();
    const std::string header = directory;
    EXPECT_EQ(header.size(), 50u);
    EXPECT_EQ(header, "DIRECTORY ..." + cwd.substr(cwd.size() - 36) + "/");
    const core::TextDraw* t = scenario::drawn(header);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(std::make_pair(t->x, t->y), std::make_pair(319, 12));
    EXPECT_EQ(t->color, LIGHTRED);

    fs::current_path("/");
    headless::keys("\x1b");
    Browse();
    fs::current_path(dir_);
    EXPECT_STREQ(directory, "DIRECTORY /");

    // A folder named beyond ASCII is shown with the same glyphs as the names.
    fs::create_directory("r\xC3\xA9pertoire");
    fs::current_path("r\xC3\xA9pertoire");
    headless::keys("\x1b");
    Browse();
    fs::current_path(dir_);
    const std::string tail = "/r\x82pertoire/";
    EXPECT_EQ(std::string(directory).substr(strlen(directory) - tail.size()), tail);
}

}  // namespace
