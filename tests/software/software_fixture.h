// Shared by the software-setup tests: a scratch directory as the current directory (the password
// file lives there), the password globals as a fresh start leaves them, helpers for raw file bytes,
// and a screen in graphics mode for the prompt and menu tests.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ovi27/ovi27.h"
#include "ovi27_config.h"
#include "platform/farheap.h"
#include "platform/files.h"
#include "platform/graphics.h"
#include "platform/headless/headless.h"
#include "workshop/giornale.h"

namespace software_test {

using Bytes = std::vector<uint8_t>;

// The password in force when no file is stored.
const std::string kDefault = OVI27_DEFAULT_PASSWORD;

inline Bytes ReadRaw(const char* name = "bm.chr")
{
    std::ifstream f(name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}
inline void WriteRaw(const Bytes& b, const char* name = "bm.chr")
{
    std::ofstream f(name, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}
// Entries of the current directory, to see that no temporary file is left behind.
// The folder's entries but the job log, which the program keeps beside the files in any case.
inline std::vector<std::string> DirectoryEntries()
{
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator("."))
        if (e.path().filename() != GIORNALE_FILE) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The current password as the program holds it: lippa up to its terminator.
inline std::string Lippa() { return std::string(lippa, strnlen(lippa, sizeof lippa)); }

// A scratch directory of its own for each test, left again at the end.
class InScratchDirectory {
public:
    InScratchDirectory()
    {
        old_ = std::filesystem::current_path();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        for (char& c : name)
            if (c == '/') c = '_';
        dir_ = std::filesystem::path(OVI27_TEST_OUTPUT_DIR) / "software" /
               (name + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        std::filesystem::current_path(dir_);
    }
    ~InScratchDirectory()
    {
        std::filesystem::current_path(old_);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

private:
    std::filesystem::path old_, dir_;
};

// The password globals as at start-up, before the file is read.
inline void FreshPasswordState()
{
    memset(lippa, 0, sizeof lippa);
    memset(new_pas, 0, sizeof new_pas);
    pas_lun = 0;
    cippa_ok = 0;
    cont = 0;
    text_file_fault(TEXT_FAULT_NONE, 0);
    farheap_fail_after(-1);
}

inline void StartGraphics()
{
    int driver = VGA, mode = VGAHI;
    initgraph(&driver, &mode, "");
    ASSERT_EQ(graphresult(), grOk) << "fonts or display missing";
    setbkcolor(BLUE);
    cleardevice();
    headless::clear_logs();
}

// On failure the screen is kept as a PNG beside the other test output.
inline void KeepScreenOnFailure(const char* prefix)
{
    if (!::testing::Test::HasFailure()) return;
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    for (char& c : name)
        if (c == '/') c = '_';
    headless::write_png(std::string(OVI27_TEST_OUTPUT_DIR) + "/" + prefix + name + ".png");
}

// How many of the drawn texts are exactly `text`.
inline int TimesDrawn(const std::string& text)
{
    int n = 0;
    for (const auto& t : headless::texts()) n += t.text == text;
    return n;
}

}  // namespace software_test
