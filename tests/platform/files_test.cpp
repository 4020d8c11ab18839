// File service tests in a scratch directory: create only if new, existence, removal, the
// current directory, the directory search, files written whole and the clean-up of what a killed
// program left, names as drawn, and append-only records.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/records.h"
#include "tests/support/scratch.h"
#include "workshop/csv.h"

namespace {

class Files : public ::testing::Test {
protected:
    void SetUp() override
    {
        scratch_.emplace("platform-files");
        ASSERT_TRUE(scratch_->entered()) << scratch_->path();
    }
    void TearDown() override
    {
        dir_end();
        scratch_.reset();
    }
    std::optional<ScratchDirectory> scratch_;
};

TEST_F(Files, CreateOnlyIfNew)
{
    int exists = -1;
    EXPECT_EQ(file_create_new("a.ovi", &exists), 0);
    EXPECT_EQ(exists, 0);
    EXPECT_EQ(file_exists("a.ovi"), 1);
    EXPECT_EQ(std::filesystem::file_size("a.ovi"), 0u);
    EXPECT_EQ(file_create_new("a.ovi", &exists), 1);
    EXPECT_EQ(exists, 1);
    EXPECT_EQ(file_create_new("missing-dir/b.ovi", &exists), 1);
    EXPECT_EQ(exists, 0);
    EXPECT_EQ(file_create_new("", &exists), 1);
}

TEST_F(Files, RemoveAndExistence)
{
    FILE* f = file_open("bm.chr", "w");
    ASSERT_NE(f, nullptr);
    std::fputs("x", f);
    std::fclose(f);
    EXPECT_EQ(file_exists("bm.chr"), 1);
    EXPECT_EQ(file_remove("bm.chr"), 0);
    EXPECT_EQ(file_exists("bm.chr"), 0);
    EXPECT_EQ(file_remove("bm.chr"), 1);
    EXPECT_EQ(file_open("bm.chr", "r"), nullptr);
}

TEST_F(Files, CurrentDirectory)
{
    char buf[4096];
    ASSERT_EQ(current_directory(buf, sizeof buf), 0);
    EXPECT_EQ(std::filesystem::path(buf), std::filesystem::current_path());
    char tiny[4];
    EXPECT_EQ(current_directory(tiny, sizeof tiny), 1);
}

TEST_F(Files, SearchGivesEveryEntryDotsFirst)
{
    std::filesystem::create_directory("sub");
    FILE* f = file_open("one.ovi", "wb");
    std::fwrite("0123456789", 1, 10, f);
    std::fclose(f);
    int e;
    file_create_new("ro.ovi", &e);
    ::chmod("ro.ovi", 0444);
    std::vector<std::string> order;
    std::map<std::string, dir_entry> all;
    dir_entry d;
    for (int r = dir_first(&d); r == 0; r = dir_next(&d)) {
        order.push_back(d.name);
        all[d.name] = d;
    }
    ASSERT_EQ(order.size(), 5u);
    EXPECT_EQ(order[0], ".");
    EXPECT_EQ(order[1], "..");
    EXPECT_TRUE(all["."].attrib & FA_DIREC);
    EXPECT_TRUE(all["sub"].attrib & FA_DIREC);
    EXPECT_EQ(all["one.ovi"].attrib & (FA_DIREC | FA_ARCH), FA_ARCH);
    EXPECT_EQ(all["one.ovi"].size, 10u);
    if (::geteuid() != 0) {
        EXPECT_TRUE(all["ro.ovi"].attrib & FA_RDONLY);
    }
    EXPECT_FALSE(all["one.ovi"].attrib & FA_RDONLY);
    EXPECT_EQ(dir_next(&d), 1);  // finished searches stay finished
    // A search left early is released and a new one starts from the beginning.
    ASSERT_EQ(dir_first(&d), 0);
    dir_end();
    ASSERT_EQ(dir_first(&d), 0);
    EXPECT_STREQ(d.name, ".");
}

// A file written whole appears or replaces the old one only at the end; a new name is never put
// over a file that took it meanwhile; a file read-only for everyone, or a directory, is never
// replaced; the permissions of a replaced file stay; nothing temporary is left either way.
TEST_F(Files, FilesWrittenWhole)
{
    auto Write = [](const char* name, const std::string& text, int only_new) {
        char temp[32];
        FILE* f = file_replace_begin(name, temp, sizeof temp);
        if (!f) return -1;
        EXPECT_EQ(std::string(temp).rfind(".ovi27-" + std::to_string(::getpid()) + "-", 0), 0u);
        std::fputs(text.c_str(), f);
        return file_replace_end(f, temp, name, only_new);
    };
    auto Text = [](const char* name) {
        std::string s;
        FILE* f = file_open(name, "rb");
        for (int c; f && (c = std::fgetc(f)) != EOF;) s += static_cast<char>(c);
        if (f) std::fclose(f);
        return s;
    };
    auto Mode = [](const char* name) {
        struct stat st;
        return ::stat(name, &st) == 0 ? st.st_mode & 07777 : 0u;
    };

    EXPECT_EQ(Write("a.ovi", "new", 1), 0);
    EXPECT_EQ(Text("a.ovi"), "new");
    EXPECT_EQ(Write("a.ovi", "taken", 1), 1) << "a new name over an existing file";
    EXPECT_EQ(Text("a.ovi"), "new");
    ASSERT_EQ(::chmod("a.ovi", 0640), 0);
    EXPECT_EQ(Write("a.ovi", "replaced", 0), 0);
    EXPECT_EQ(Text("a.ovi"), "replaced");
    EXPECT_EQ(Mode("a.ovi"), 0640u);

    ASSERT_EQ(::chmod("a.ovi", 0444), 0);
    EXPECT_EQ(Write("a.ovi", "locked", 0), -1) << "read-only, even for the superuser";
    EXPECT_EQ(Text("a.ovi"), "replaced");
    EXPECT_EQ(Mode("a.ovi"), 0444u);

    // Locked while it was being written: the file made read-only meanwhile stays as it is.
    ASSERT_EQ(::chmod("a.ovi", 0644), 0);
    char temp[32];
    FILE* f = file_replace_begin("a.ovi", temp, sizeof temp);
    ASSERT_NE(f, nullptr);
    std::fputs("late", f);
    ASSERT_EQ(::chmod("a.ovi", 0444), 0);
    EXPECT_EQ(file_replace_end(f, temp, "a.ovi", 0), 1);
    EXPECT_EQ(Text("a.ovi"), "replaced");

    std::filesystem::create_directory("d.ovi");
    EXPECT_EQ(Write("d.ovi", "x", 0), -1);
    EXPECT_EQ(Write("sub/b.ovi", "x", 1), -1);
    EXPECT_EQ(Write("", "x", 1), -1);

    f = file_replace_begin("c.ovi", temp, sizeof temp);
    ASSERT_NE(f, nullptr);
    file_replace_abandon(f, temp);
    EXPECT_FALSE(std::filesystem::exists("c.ovi"));

    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator("."))
        left.push_back(e.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"a.ovi", "d.ovi"}));
}

// The start-up's clean-up takes only temporary files of this program's own form whose process
// is gone and that no one holds; everything else stays.
TEST_F(Files, StaleTemporaryFilesOfGoneProgramsOnly)
{
    const pid_t gone = ::fork();
    ASSERT_GE(gone, 0);
    if (gone == 0) ::_exit(0);
    ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
    const std::string dead = std::to_string(gone);
    auto Make = [](const std::string& name) {
        FILE* f = file_open(name.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("part", f);
        std::fclose(f);
    };
    const std::vector<std::string> removed = {".ovi27-" + dead + "-0.tmp",
                                              ".ovi27-" + dead + "-17.tmp"};
    const std::vector<std::string> kept = {
        ".ovi27-" + std::to_string(::getpid()) + "-0.tmp",  // this program, still writing
        ".ovi27-1-0.tmp",                                   // a process that runs
        ".ovi27-" + dead + "-1.tmp.bak",
        ".ovi27-" + dead + "-.tmp",
        ".ovi27--0.tmp",
        ".ovi27-x" + dead + "-0.tmp",
        "ovi27-" + dead + "-0.tmp",
        ".bm.chr.new",
        "notes.tmp",
        "car.ovi",
    };
    for (const auto& n : removed) Make(n);
    for (const auto& n : kept) Make(n);
    // Gone here, but held by a program elsewhere (a folder shared between two machines).
    const std::string held = ".ovi27-" + dead + "-2.tmp";
    Make(held);
    const int lock = ::open(held.c_str(), O_RDONLY);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);
    // Of that form but no file: a link (to a file that must survive) and a folder.
    const std::string link = ".ovi27-" + dead + "-3.tmp";
    std::filesystem::create_symlink("car.ovi", link);
    const std::string folder = ".ovi27-" + dead + "-4.tmp";
    std::filesystem::create_directory(folder);

    file_remove_stale_temps();
    ::close(lock);

    for (const auto& n : removed) EXPECT_FALSE(std::filesystem::exists(n)) << n;
    for (const auto& n : kept) EXPECT_TRUE(std::filesystem::exists(n)) << n;
    EXPECT_TRUE(std::filesystem::exists(held));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_TRUE(std::filesystem::is_directory(folder));
}

// File names drawn: one glyph per character, cut to the room given.
TEST_F(Files, NamesShownInCodePageGlyphs)
{
    char shown[8];
    file_name_shown("\xC3\xA9t\xC3\xA9.ovi", shown, sizeof shown);
    EXPECT_STREQ(shown, "\x82t\x82.ovi");
    file_name_shown("\xC3\xA9t\xC3\xA9-long.ovi", shown, sizeof shown);
    EXPECT_STREQ(shown, "\x82t\x82-lon");
    file_name_shown("\xC5\x91", shown, sizeof shown);
    EXPECT_STREQ(shown, "?");
}

// Records are appended whole: a header goes first only into an empty file, a folder or a
// non-regular file is refused with its reason, and two handles on one file add whole pieces.
TEST_F(Files, AppendWholePieces)
{
    char why[80] = "";
    int a = file_append_open("log.csv", why, sizeof why);
    int b = file_append_open("log.csv", why, sizeof why);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    int empty = -1;
    EXPECT_EQ(file_append(a, "h\n", 2, &empty, why, sizeof why), 0);
    EXPECT_EQ(empty, 1);
    EXPECT_EQ(file_append(b, "one\n", 4, &empty, why, sizeof why), 0);
    EXPECT_EQ(empty, 0);
    EXPECT_EQ(file_append(a, "two\n", 4, &empty, why, sizeof why), 0);
    EXPECT_EQ(file_append_sync(a), 0);
    file_append_close(a);
    file_append_close(b);
    std::FILE* f = std::fopen("log.csv", "rb");
    ASSERT_NE(f, nullptr);
    char got[32] = {};
    EXPECT_EQ(std::fread(got, 1, sizeof got - 1, f), 10u);
    std::fclose(f);
    EXPECT_STREQ(got, "h\none\ntwo\n");

    ::mkdir("folder.csv", 0777);
    EXPECT_EQ(file_append_open("folder.csv", why, sizeof why), -1);
    EXPECT_STREQ(why, "is a directory");
    EXPECT_EQ(file_append_open("/dev/null", why, sizeof why), -1);
    EXPECT_STREQ(why, "not a regular file");
    EXPECT_EQ(file_append_open("no/such/folder.csv", why, sizeof why), -1);
    EXPECT_STREQ(why, "no such folder");
    EXPECT_EQ(folder_make("a/b/c", why, sizeof why), 0);
    EXPECT_EQ(folder_make("a/b/c", why, sizeof why), 0);  // already there
    EXPECT_EQ(folder_make("log.csv/x", why, sizeof why), 1);
}

// A last line left cut short by a program killed while appending (here after a line end inside a
// quoted field) is taken out when the file is next opened, before anything is added.
TEST_F(Files, AppendOpenTakesOutALineCutShort)
{
    {
        std::FILE* f = std::fopen("log.csv", "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("h\n\"x\ny\",1\n\"cut\nshort", f);
        std::fclose(f);
    }
    char why[80] = "";
    int a = file_append_open("log.csv", why, sizeof why);
    ASSERT_GE(a, 0);
    EXPECT_EQ(file_append(a, "next\n", 5, nullptr, why, sizeof why), 0);
    file_append_close(a);
    std::FILE* f = std::fopen("log.csv", "rb");
    ASSERT_NE(f, nullptr);
    char got[64] = {};
    std::fread(got, 1, sizeof got - 1, f);
    std::fclose(f);
    EXPECT_STREQ(got, "h\n\"x\ny\",1\nnext\n");
}

TEST(Csv, QuotesOnlyWhatNeedsIt)
{
    RigaCsv r;
    CsvInizia(&r);
    CsvTesto(&r, "plain");
    CsvTesto(&r, nullptr);
    CsvTesto(&r, "a,b");
    CsvTesto(&r, "say \"hi\"");
    CsvTesto(&r, "two\nlines");
    CsvTesto(&r, " padded");
    CsvIntero(&r, -12);
    CsvTesto(&r, "0,6 V");
    CsvFine(&r);
    EXPECT_STREQ(r.testo,
                 "plain,,\"a,b\",\"say \"\"hi\"\"\",\"two\nlines\",\" padded\",-12,\"0,6 V\"\n");
    EXPECT_EQ(r.troppo, 0);
    // A field that does not fit marks the line as not to be written.
    std::string big(CSV_RIGA_MAX, 'x');
    CsvInizia(&r);
    CsvTesto(&r, big.c_str());
    CsvFine(&r);
    EXPECT_EQ(r.troppo, 1);
}

}  // namespace
