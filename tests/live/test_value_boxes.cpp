// Every value the live data screen can draw lies inside the box that erases it, so that a value
// drawn over a wider one leaves no stray pixels. Built once per edition: the units differ.
#include <algorithm>
#include <set>
#include <string>

#include "live_fixture.h"

namespace {

using namespace live_test;

struct BoxCase {
    const char* name;
    int index;                     // data byte of the live reply
    int left, top, right, bottom;  // part of the quadrant the value may use (bars left out)
    unsigned fill;                 // colour of the box
};

class ValueBox : public LiveTest, public ::testing::WithParamInterface<BoxCase> {
protected:
    // Draws data byte `index` from a cleared screen and checks that its text lies within the
    // box filled under it.
    void DrawAndCheck(uint8_t* buffer, const BoxCase& c)
    {
        cleardevice();
        headless::clear_logs();
        ScriviParametro(static_cast<int16_t>(c.index), buffer, 1, buffer[c.index]);
        ASSERT_FALSE(Values().empty());
        const std::string text = Values().back().text;
        int fl = 9999, ft = 9999, fr = -1, fb = -1;  // box
        int tl = 9999, tt = 9999, tr = -1, tb = -1;  // text
        for (int y = c.top; y <= c.bottom; y++)
            for (int x = c.left; x <= c.right; x++) {
                const unsigned p = headless::pixel(x, y);
                if (p == c.fill) {
                    fl = std::min(fl, x), fr = std::max(fr, x);
                    ft = std::min(ft, y), fb = std::max(fb, y);
                } else if (p == YELLOW) {
                    tl = std::min(tl, x), tr = std::max(tr, x);
                    tt = std::min(tt, y), tb = std::max(tb, y);
                }
            }
        ASSERT_GE(tr, 0) << "nothing drawn for \"" << text << "\"";
        widest = std::max(widest, tr - tl + 1);
        EXPECT_TRUE(tl > fl && tr < fr && tt > ft && tb < fb)
            << OVI27_EDITION << ": \"" << text << "\" spans (" << tl << ", " << tt << ")-(" << tr
            << ", " << tb << "), its box (" << fl << ", " << ft << ")-(" << fr << ", " << fb << ")";
    }
    int widest = 0;
};

TEST_P(ValueBox, EveryValueFitsItsBox)
{
    const BoxCase& c = GetParam();
    uint8_t buffer[20] = {0};
    pseudo_default = 0;
    if (c.index <= 1) {
        // Speeds: one byte for each distinct speed of every ignition type.
        std::set<uint16_t> seen;
        for (uint8_t n_cil = 0; n_cil <= 3; n_cil++)
            for (int b = 0; b <= 255; b++) {
                if (!seen.insert(ConversioneGiri(static_cast<uint8_t>(b), n_cil)).second) continue;
                buffer[c.index] = static_cast<uint8_t>(b);
                buffer[7] = n_cil;
                DrawAndCheck(buffer, c);
                if (HasFatalFailure()) return;
            }
        EXPECT_GT(seen.size(), 50u);
    } else {
        for (int b = 0; b <= 255; b++) {
            buffer[c.index] = static_cast<uint8_t>(b);
            DrawAndCheck(buffer, c);
            if (HasFatalFailure()) return;
        }
    }
    EXPECT_GT(widest, 40);  // the widest text was really found and measured
    KeepScreenOnFailure(std::string("value_box_") + OVI27_EDITION + "_");
}

INSTANTIATE_TEST_SUITE_P(Values, ValueBox,
                         ::testing::Values(BoxCase{"EngineSpeed", 0, 381, 240, 638, 478, LIGHTBLUE},
                                           BoxCase{"Changeover", 1, 381, 240, 638, 478, CYAN},
                                           BoxCase{"OxygenSensor", 2, 381, 1, 638, 238, LIGHTBLUE},
                                           BoxCase{"Tps", 3, 81, 240, 318, 478, LIGHTBLUE},
                                           BoxCase{"Actuator", 5, 81, 1, 318, 238, LIGHTBLUE},
                                           BoxCase{"Default", 6, 81, 1, 318, 238, GREEN}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
