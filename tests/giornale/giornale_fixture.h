// Shared by the job-log tests: a scratch working folder of its own per test, the program run with
// its log there, and a reader of the log's CSV records.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/regolazione/regolazione_fixture.h"
#include "tests/support/scratch.h"
#include "tests/support/tool_run.h"
#include "tests/support/unit_on_port.h"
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

// A working folder of the test's own, made current for the test and removed after it.
class Cartella : public ScratchDirectory {
public:
    Cartella() : ScratchDirectory("giornale") {}
    fs::path Log() const { return path() / GIORNALE_FILE; }
    const fs::path& Dir() const { return path(); }
};

// The whole program run on the simulated unit, in a working folder of its own where it keeps its
// job log; the log is closed after the test, so that what it wrote can be read whole.
class ProgrammaConGiornale : public UnitOnPort {
protected:
    void SetUp() override
    {
        UnitOnPort::SetUp();
        cartella = std::make_unique<Cartella>();
        regolazione_test::ultimo_tasto_ms = 0;
    }
    void TearDown() override
    {
        GiornaleChiudi();
        cartella.reset();
        UnitOnPort::TearDown();
    }
    std::unique_ptr<Cartella> cartella;
};

}  // namespace giornale_test
