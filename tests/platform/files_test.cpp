// File service tests in a scratch directory: create only if new, existence, removal, the
// current directory and the directory search.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/files.h"

namespace {

class Files : public ::testing::Test {
protected:
    void SetUp() override
    {
        old_ = std::filesystem::current_path();
        dir_ =
            std::filesystem::path(OVI27_TEST_OUTPUT_DIR) / ("files-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        std::filesystem::current_path(dir_);
    }
    void TearDown() override
    {
        dir_end();
        std::filesystem::current_path(old_);
        std::filesystem::remove_all(dir_);
    }
    std::filesystem::path old_, dir_;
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

}  // namespace
