// The key storm: seeded random keys (every key byte, extended keys, Alt and Ctrl combinations, now
// and then the password) typed at random moments into the whole program, so that they land in
// every screen and in the middle of exchanges. Nothing may crash, every request on the wire must be
// a well-formed frame of the link, and afterwards a fixed way out (No, Esc, then Q) must end the
// program with status 0. Q or PgDn at the main menu ends a run early; the program is then started
// again for the rest of the storm, and that run, too, must have ended with status 0.
#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "library/seriale.h"
#include "ovi27_config.h"
#include "tests/soak/soak_common.h"
#include "texts/texts.h"

using namespace scenario;

namespace {

constexpr int kStormKeys = 4000;

// Scan codes of the extended keys a PC keyboard gives: arrows, Home, End, PgUp, PgDn, Ins, Del,
// F1-F12 with Shift, Ctrl and Alt, Alt+letters and Alt+digits, Ctrl+arrows and the like.
std::vector<uint8_t> ExtendedScanCodes()
{
    std::vector<uint8_t> s = {71,  72,  73,  75,  77,  79,  80,  81,  82,  83,  133, 134,
                              135, 136, 137, 138, 139, 140, 115, 116, 117, 118, 119, 132,
                              141, 145, 146, 147, 148, 151, 152, 153, 155, 157, 159, 160,
                              161, 162, 163, 15,  14,  28,  1,   53,  55,  74,  78,  166};
    for (uint8_t c = 59; c <= 68; c++) s.push_back(c);    // F1-F10
    for (uint8_t c = 84; c <= 113; c++) s.push_back(c);   // Shift, Ctrl, Alt + F1-F10
    for (uint8_t c = 16; c <= 25; c++) s.push_back(c);    // Alt+Q ... Alt+P
    for (uint8_t c = 30; c <= 38; c++) s.push_back(c);    // Alt+A ... Alt+L
    for (uint8_t c = 44; c <= 50; c++) s.push_back(c);    // Alt+Z ... Alt+M
    for (uint8_t c = 120; c <= 131; c++) s.push_back(c);  // Alt+1 ... Alt+=
    return s;
}

struct Case {
    const char* name;
    uint64_t seed;
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class KeyStorm : public UnitOnPort, public ::testing::WithParamInterface<Case> {
protected:
    std::unique_ptr<ScratchDirectory> dir;
    std::mt19937_64 rng;
    std::vector<uint8_t> scan_codes = ExtendedScanCodes();
    int typed = 0;
    bool escaping = false;
    size_t escape_at = 0;
    // The way out from anywhere: No for a yes/no question, Esc out of every screen and entry
    // (a time-out screen may take one), then Q at the main menu.
    const std::string escape = std::string("n") + "\x1b\x1b\x1b\x1bn\x1b\x1b\x1b\x1b\x1bq";

    void SetUp() override
    {
        UnitOnPort::SetUp();
        dir = std::make_unique<ScratchDirectory>("soak");
        rng.seed(GetParam().seed);
    }
    void TearDown() override
    {
        UnitOnPort::TearDown();
        dir.reset();
    }

    std::set<std::string> seen;  // every text drawn, over all runs
    void note_texts()
    {
        for (const auto& t : headless::texts()) seen.insert(t.text);
        headless::clear_logs();
    }

    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

    // Some keys at once, some after a pause, so that they land in exchanges too.
    uint64_t when()
    {
        uint64_t now_ms = headless::now_us() / 1000;
        switch (pick(0, 3)) {
        case 0: return now_ms;
        case 1: return now_ms + pick(1, 40);
        case 2: return now_ms + pick(40, 400);
        default: return now_ms + pick(400, 3000);
        }
    }

    // One storm key (or a few bytes of one key or a typed word), queued.
    void storm_key()
    {
        uint64_t t = when();
        static const std::string kNavigation = "12345\r\x1b \x08ynsq0987.-";
        int kind = pick(0, 99);
        if (kind < 40) {
            headless::key(static_cast<uint8_t>(pick(0, 255)), t);
        } else if (kind < 65) {
            headless::extended(scan_codes[pick(0, static_cast<int>(scan_codes.size()) - 1)], t);
        } else if (kind < 70) {
            headless::key(static_cast<uint8_t>(pick(1, 31)), t);  // Ctrl + letter
        } else if (kind < 95) {
            headless::key(static_cast<uint8_t>(kNavigation[pick(0, kNavigation.size() - 1)]), t);
        } else {
            headless::keys("5" + std::string(OVI27_DEFAULT_PASSWORD) + "\r", t);
        }
        ++typed;
    }

    // Before each key read: one key always waiting ahead, so that screens which poll (the live
    // data) see one too.
    void feed()
    {
        while (headless::keys_left() < 2) {
            if (!escaping && typed < kStormKeys) {
                storm_key();
                continue;
            }
            escaping = true;
            if (escape_at == escape.size()) return;
            headless::key(static_cast<uint8_t>(escape[escape_at++]));
        }
    }
};

TEST_P(KeyStorm, NoCrashOnlyWellFormedFramesAndQStillLeaves)
{
    headless::key_source([this] { feed(); });
    int runs = 0;
    bool ended = false;
    while (!ended) {
        ++runs;
        int status = -1;
        try {
            status = ovi27_main();
        } catch (const headless::ScenarioEnd&) {
            FAIL() << "the way out did not end the program (run " << runs << ")";
        }
        ASSERT_EQ(status, 0) << "run " << runs;
        std::string bad = soak::FirstBadRequest(*unit);
        ASSERT_EQ(bad, "") << "run " << runs;
        ended = escaping && escape_at == escape.size();
        if (!ended) {
            // The way out is typed whole in the program that takes it.
            if (escaping) escape_at = 0;
            // Left early by a storm key: power the link down and start again.
            simuart_disconnect();
            EndComunication();
            note_texts();
            start_unit(sim::Config());
            ASSERT_LT(runs, 200) << "the storm keeps leaving at once";
        }
    }
    note_texts();
    // The storm went through every screen: live data, the software menu and its four screens,
    // file management and the browser's question, the reset question.
    for (const char* title : {txt_attuatore, txt_menu_software, txt_titolo_minimo,
                              txt_titolo_fuori_minimo, txt_titolo_sbananata, txt_titolo_altre})
        EXPECT_TRUE(seen.count(title)) << "never reached: " << title;
    printf("key storm %s: %d keys, %d runs of the program\n", GetParam().name, typed, runs);
    EXPECT_EQ(typed, kStormKeys);
    EXPECT_EQ(headless::keys_left(), 0u);
    KeepScreenOnFailure("storm_");
}

INSTANTIATE_TEST_SUITE_P(Seeds, KeyStorm,
                         ::testing::Values(Case{"seed_1", 1}, Case{"seed_77", 77},
                                           Case{"seed_2026", 2026}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
