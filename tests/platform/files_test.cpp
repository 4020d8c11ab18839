// File service tests in a scratch directory: create only if new, existence, removal, the
// current directory and the directory search.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/files.h"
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
