// Shared by the soak and the key storm: the check that a request frame is one of the link's.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "comuni/headers/comuni.h"
#include "ovi27/ovi27.h"
#include "sim/sim.h"
#include "tests/link/scenario.h"
#include "tests/support/frames.h"
#include "tests/support/scratch.h"
#include "tests/support/screen.h"

namespace soak {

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
    if (WithChecksum({f.begin(), f.end() - 1}) != f) return "wrong checksum";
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
