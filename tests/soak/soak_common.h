// Shared by the soak and the key storm: a scratch directory as the current directory, the program's
// globals as a fresh run finds them, and the check that a request frame is one of the link's.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "comuni/headers/comuni.h"
#include "ovi27/ovi27.h"
#include "sim/sim.h"
#include "tests/link/scenario.h"

namespace soak {

// A scratch directory of its own for each test, left and removed at the end.
class ScratchDirectory {
public:
    ScratchDirectory()
    {
        old_ = std::filesystem::current_path();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        for (char& c : name)
            if (c == '/') c = '_';
        dir_ = std::filesystem::path(OVI27_TEST_OUTPUT_DIR) / "soak" /
               (name + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        std::filesystem::current_path(dir_);
    }
    ~ScratchDirectory()
    {
        std::filesystem::current_path(old_);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

private:
    std::filesystem::path old_, dir_;
};

// The globals a run of the program does not set itself, as a fresh process has them.
inline void FreshProgramState()
{
    cippa_ok = 0;
    cont = 0;
}

// What is wrong with a request frame the tool sent, "" when it is a frame of the link's command
// set (right length for its command, plain commands doubled, correct checksum).
inline std::string FrameFault(const std::vector<uint8_t>& f)
{
    if (f.empty()) return "empty";
    size_t n = 0;
    bool plain = false;
    switch (f[0]) {
    case sim::CMD_CONNECT:
    case sim::CMD_HW_VERSION:
    case sim::CMD_DISCONNECT:
    case sim::CMD_PROBE:
    case sim::CMD_LIVE_DATA:
    case sim::CMD_STORE:
        n = 2;
        plain = true;
        break;
    case sim::CMD_READ_CFG:
    case sim::CMD_READ_PAR:
    case sim::CMD_PROG_MODE: n = 3; break;
    case sim::CMD_WRITE_CFG:
    case sim::CMD_WRITE_PAR: n = 4; break;
    default: return "unknown command";
    }
    if (f.size() != n) return "wrong length";
    if (plain && f[1] != f[0]) return "plain command not doubled";
    uint8_t s = 0;
    for (size_t i = 0; i + 1 < f.size(); i++) s = static_cast<uint8_t>(s + f[i]);
    if (s != f.back()) return "wrong checksum";
    if (f[0] == sim::CMD_PROG_MODE && f[1] > 1) return "programming mode neither on nor off";
    return "";
}

// Every request the unit received, checked; the first bad one described, "" when all are good.
inline std::string FirstBadRequest(const sim::Unit& unit)
{
    for (const auto& e : unit.log()) {
        if (!e.from_tool) continue;
        std::string why = FrameFault(e.bytes);
        if (!why.empty()) return scenario::hex(e.bytes) + ": " + why + " (" + e.note + ")";
    }
    return "";
}

}  // namespace soak
