// Shared by the link and start-up scenario tests: the unit on its port (tests/support/), and
// readers of the unit's frame log and of the text drawn.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "comuni/headers/comuni.h"
#include "library/seriale.h"
#include "platform/headless/headless.h"
#include "platform/simuart/simuart.h"
#include "sim/sim.h"
#include "tests/support/frames.h"
#include "tests/support/names.h"
#include "tests/support/unit_on_port.h"

namespace scenario {

// "07 BD C4".
inline std::string hex(const std::vector<uint8_t>& bytes) { return Hex(bytes); }

// The frames of one side of the log, in order, as "07 BD C4".
inline std::vector<std::string> frames(const sim::Unit& unit, bool from_tool)
{
    std::vector<std::string> out;
    for (const auto& e : unit.log())
        if (e.from_tool == from_tool) out.push_back(hex(e.bytes));
    return out;
}
inline std::vector<std::string> requests(const sim::Unit& unit) { return frames(unit, true); }

inline int count(const std::vector<std::string>& list, const std::string& frame)
{
    int n = 0;
    for (const auto& f : list) n += f == frame;
    return n;
}

// Times (us) of the requests equal to `frame`.
inline std::vector<uint64_t> request_times(const sim::Unit& unit, const std::string& frame)
{
    std::vector<uint64_t> t;
    for (const auto& e : unit.log())
        if (e.from_tool && hex(e.bytes) == frame) t.push_back(e.at_us);
    return t;
}

inline std::string read_file(const std::string& path)
{
    std::ifstream f(path);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// The first drawn or printed text equal to `text`, or nullptr.
inline const core::TextDraw* drawn(const std::string& text)
{
    for (const auto& t : headless::texts())
        if (t.text == text) return &t;
    return nullptr;
}
inline bool drawn_containing(const std::string& part)
{
    for (const auto& t : headless::texts())
        if (t.text.find(part) != std::string::npos) return true;
    return false;
}

// For death tests: just before the next key is read, every text drawn so far goes to stderr as
// "[text]", so that the exit's message can be matched.
inline void texts_to_stderr_at_next_key()
{
    headless::checkpoint([] {
        for (const auto& t : headless::texts()) fprintf(stderr, "[%s]\n", t.text.c_str());
        fflush(stderr);
    });
}

inline std::string output_path(const std::string& name) { return OutputPath(name); }

}  // namespace scenario
