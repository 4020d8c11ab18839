// Shared set-up of the vehicle-setup tests: the simulated unit behind the first port with the
// driver opened as start-up opens it, graphics on the headless backend cleared to blue, and
// readers of the frames the unit received and of the texts drawn.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "comuni/headers/comuni.h"
#include "library/seriale.h"
#include "ovi27/ovi27.h"
#include "ovi27/settaggi.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/headless/headless.h"
#include "platform/simuart/simuart.h"
#include "sim/sim.h"
#include "tests/link/scenario.h"
#include "tests/support/frames.h"
#include "tests/support/screen.h"
#include "tests/support/unit_on_port.h"
#include "texts/texts.h"

namespace vettura_test {

// Keys as the keyboard gives them.
inline std::string Ext(uint8_t scan) { return std::string(1, '\0') + std::string(1, (char)scan); }
inline const std::string kUp = Ext(KEY_UP), kDown = Ext(KEY_DOWN), kHome = Ext(KEY_HOME),
                         kEnd = Ext(KEY_END);
inline const std::string kEnter = "\r", kEsc = "\x1b";
// Down n times from setting 0.
inline std::string To(int setting)
{
    std::string s;
    for (int i = 0; i < setting; i++) s += kDown;
    return s;
}

// The thirteen entry reads, as frames.
inline const std::vector<std::string> kEntryReads = {
    "04 04 08", "07 DB E2", "04 0E 12", "04 0F 13", "04 03 07", "04 02 06", "04 01 05",
    "07 CC D3", "07 CD D4", "04 00 04", "07 C9 D0", "07 CA D1", "04 09 0D",
};

inline std::string Cfg(uint8_t a, uint8_t v) { return Frame({5, a, v}); }
inline std::string Par(uint8_t a, uint8_t v) { return Frame({8, a, v}); }
inline std::string ReadPar(uint8_t a) { return Frame({7, a}); }
inline const std::string kOn = "0C 01 0D", kOff = "0C 00 0C";

class VetturaTest : public UnitOnPort {
protected:
    void SetUp() override
    {
        UnitOnPort::SetUp();
        open_port_and_graphics();
        last_key_ms = 0;
        unit->clear_log();
        headless::clear_logs();
    }

    void TearDown() override
    {
        KeepScreenOnFailure("vettura_");
        closegraph();
        UnitOnPort::TearDown();
    }

    // Queues keys one every kGapMs of the virtual clock (an extended key's two bytes together),
    // so that each comes after the exchanges its predecessor started: a key already waiting
    // would stop an exchange. Successive calls go on from the last key queued; returns the time
    // the last key is due.
    static constexpr uint64_t kGapMs = 10000;
    static inline uint64_t last_key_ms = 0;
    static uint64_t Schedule(const std::string& keys)
    {
        uint64_t t = std::max(headless::now_us() / 1000, last_key_ms);
        for (size_t i = 0; i < keys.size(); i++) {
            t += kGapMs;
            headless::key((uint8_t)keys[i], t);
            if (keys[i] == 0 && i + 1 < keys.size()) headless::key((uint8_t)keys[++i], t);
        }
        last_key_ms = t;
        return t;
    }
    // Runs the screen on a key script; the script must end the screen.
    int16_t Run(const std::string& keys)
    {
        Schedule(keys);
        return ConfiguraVettura();
    }

    // Requests after the thirteen entry reads.
    std::vector<std::string> AfterEntry() const
    {
        std::vector<std::string> r = scenario::requests(*unit);
        if (r.size() < kEntryReads.size()) return {};
        return std::vector<std::string>(r.begin() + kEntryReads.size(), r.end());
    }

    // Texts drawn in the outtextxy log, from index `from` on.
    static std::vector<core::TextDraw> Texts(size_t from = 0)
    {
        const auto& t = headless::texts();
        return std::vector<core::TextDraw>(t.begin() + (long)std::min(from, t.size()), t.end());
    }
    static int Count(const std::string& text, size_t from = 0)
    {
        int n = 0;
        for (const auto& t : Texts(from)) n += t.text == text;
        return n;
    }
    // The last drawing of `text`, or nullptr.
    static const core::TextDraw* Last(const std::string& text)
    {
        const core::TextDraw* found = nullptr;
        for (const auto& t : headless::texts())
            if (t.text == text) found = &t;
        return found;
    }
    // How many times the screen was drawn from scratch (its title).
    static int Screens(size_t from = 0) { return Count("VEHICLE SETUP MENU", from); }
};

}  // namespace vettura_test
