// Shared by the software-setup tests: the password globals as a fresh start leaves them, helpers for
// raw file bytes and the texts drawn. Each test runs in a scratch directory (the password file lives
// there) and the prompt and menu tests in graphics mode, through tests/support/.
#pragma once

#include <gtest/gtest.h>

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
#include "tests/support/scratch.h"
#include "tests/support/screen.h"
#include "tests/support/system_state.h"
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

// The password globals as at start-up, before the file is read, with the menus' buffers and no
// injected fault.
inline void FreshPasswordState()
{
    ResetPasswordState();
    ResetMenus();
    farheap_fail_after(-1);
}

// How many of the drawn texts are exactly `text`.
inline int TimesDrawn(const std::string& text)
{
    int n = 0;
    for (const auto& t : headless::texts()) n += t.text == text;
    return n;
}

}  // namespace software_test
