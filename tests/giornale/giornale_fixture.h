// Shared by the job-log tests: a scratch working folder of its own per test, the log closed
// between tests, and a reader of the log's CSV records.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/regolazione/regolazione_fixture.h"
#include "workshop/giornale.h"
#include "workshop/sessione.h"

namespace giornale_test {

namespace fs = std::filesystem;

// The records of a CSV text (RFC 4180: quoted fields may hold commas, quotes and line ends).
inline std::vector<std::vector<std::string>> Records(const std::string& s, bool* whole = nullptr)
{
    std::vector<std::vector<std::string>> out;
    std::vector<std::string> rec(1);
    bool q = false;
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (q) {
            if (c == '"' && i + 1 < s.size() && s[i + 1] == '"') {
                rec.back() += '"';
                ++i;
            } else if (c == '"') {
                q = false;
            } else {
                rec.back() += c;
            }
        } else if (c == '"') {
            q = true;
        } else if (c == ',') {
            rec.emplace_back();
        } else if (c == '\n') {
            out.push_back(rec);
            rec.assign(1, "");
        } else {
            rec.back() += c;
        }
    }
    if (whole) *whole = !q && rec.size() == 1 && rec[0].empty();
    return out;
}

inline std::string Read(const fs::path& p)
{
    std::ifstream f(p, std::ios::binary);
    std::ostringstream o;
    o << f.rdbuf();
    return o.str();
}

// A working folder of the test's own, made current for the test and removed after it.
class Cartella {
public:
    Cartella()
    {
        std::string n = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        for (char& c : n)
            if (c == '/') c = '_';
        vecchia_ = fs::current_path();
        dir_ =
            fs::path(OVI27_TEST_OUTPUT_DIR) / ("giornale-" + std::to_string(::getpid()) + "-" + n);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        fs::current_path(dir_);
    }
    ~Cartella()
    {
        fs::current_path(vecchia_);
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(dir_);
    }
    fs::path Log() const { return dir_ / GIORNALE_FILE; }
    const fs::path& Dir() const { return dir_; }

private:
    fs::path vecchia_, dir_;
};

}  // namespace giornale_test
