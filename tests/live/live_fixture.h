// Shared set-up of the live-data tests: the unit on its port with the driver opened as start-up
// opens it (tests/support/), graphics on the headless backend, and helpers that read what
// was asked of the unit and what was drawn.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "comuni/headers/comuni.h"
#include "library/seriale.h"
#include "ovi27/ovi27.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/headless/headless.h"
#include "platform/simuart/simuart.h"
#include "sim/sim.h"
#include "tests/support/frames.h"
#include "tests/support/screen.h"
#include "tests/support/unit_on_port.h"

namespace live_test {

// Inside points of the indicators.
inline int LambdaY(int square) { return 18 + 23 * square + 10; }
inline int TpsY(int square) { return 260 + 51 * square + 24; }
constexpr int kLambdaX = 365, kTpsX = 65, kGiriX = 365, kAttX = 65;

// A live-data reply carrying these bytes, with its checksum.
inline std::vector<uint8_t> LiveReply(const sim::LiveBytes& b)
{
    std::vector<uint8_t> r{LINK_ACK};
    r.insert(r.end(), b.begin(), b.end());
    return WithChecksum(r);
}

// The colour a pixel shows: index 0 shows as the background colour (blue on these screens).
inline unsigned Shown(int x, int y)
{
    unsigned c = headless::pixel(x, y);
    return c == 0 ? static_cast<unsigned>(core::background_color()) : c;
}

class LiveTest : public UnitOnPort {
protected:
    void SetUp() override { Open(); }
    void TearDown() override { Close(); }

    // Power on: fresh unit with known types and parameters, driver and graphics as start-up
    // leaves them, every log empty.
    void Open()
    {
        UnitOnPort::SetUp();
        open_port_and_graphics();

        unit->set_cfg(4, 0);    // ignition: 4 cylinders
        unit->set_cfg(3, 0);    // TPS type
        unit->set_cfg(2, 0);    // oxygen sensor 0-1 V
        unit->set_par(122, 0);  // real default
        unit->set_par(53, 0);   // lambda band 0
        unit->set_par(52, 0);   // TPS condition 0
        unit->set_par(124, 0);
        unit->clear_log();
        headless::clear_logs();
    }

    void Close()
    {
        closegraph();
        UnitOnPort::TearDown();
        unit.reset();
    }

    // Runs the display until `key` is due at `at_ms` of the virtual clock.
    int16_t RunUntilKey(uint64_t at_ms, uint8_t key = 'x')
    {
        headless::key(key, at_ms);
        return VisualizzazioneParametri();
    }

    // Requests the unit received: live-data requests, and parameter reads of one address.
    int LiveRequests() const
    {
        int n = 0;
        for (const auto& e : unit->log())
            if (e.from_tool && e.bytes == std::vector<uint8_t>{0x0B, 0x0B}) n++;
        return n;
    }
    int ParReads(uint8_t address) const
    {
        int n = 0;
        for (const auto& e : unit->log())
            if (e.from_tool && e.bytes.size() == 3 && e.bytes[0] == 7 && e.bytes[1] == address) n++;
        return n;
    }
    // Arrival times (us) of the live-data requests, and the times of the replies that followed.
    std::vector<uint64_t> LiveRequestTimes() const
    {
        std::vector<uint64_t> t;
        for (const auto& e : unit->log())
            if (e.from_tool && e.bytes == std::vector<uint8_t>{0x0B, 0x0B}) t.push_back(e.at_us);
        return t;
    }

    // Values drawn: the yellow texts of the graphics screen, in drawing order.
    static std::vector<core::TextDraw> Values()
    {
        std::vector<core::TextDraw> v;
        for (const auto& t : headless::texts())
            if (!t.console && t.color == YELLOW) v.push_back(t);
        return v;
    }
    // The last value drawn at a point, "" when none was.
    static std::string ValueAt(int x, int y)
    {
        std::string s;
        for (const auto& t : Values())
            if (t.x == x && t.y == y) s = t.text;
        return s;
    }
    static bool Drew(const std::string& text)
    {
        for (const auto& t : headless::texts())
            if (t.text == text) return true;
        return false;
    }
};

}  // namespace live_test
