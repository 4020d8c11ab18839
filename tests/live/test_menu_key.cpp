// The live data display reached from the main menu: key 1, and Alt+N (0 then '1') after its beep;
// the menu is drawn again when the display ends.
#include <gtest/gtest.h>

#include <algorithm>

#include "ovi27/ovi27.h"
#include "platform/graphics.h"
#include "tests/link/scenario.h"

using namespace scenario;

namespace {

struct MenuKeyCase {
    const char* name;
    std::string keys;
    std::vector<unsigned> beeps;
};

class MenuKey : public UnitOnPort, public ::testing::WithParamInterface<MenuKeyCase> {};

TEST_P(MenuKey, OpensTheDisplayThenTheMenuAgain)
{
    headless::keys(GetParam().keys);
    headless::key('x', 2000);  // ends the display
    headless::key('q', 2000);
    EXPECT_EQ(ovi27_main(), 0);

    EXPECT_GT(count(requests(*unit), "0B 0B"), 20);
    EXPECT_NE(drawn("OXIGEN SENSOR"), nullptr);
    int menus = 0;
    for (const auto& t : headless::texts()) menus += t.text == "PARAMETERS DISPLAY";
    EXPECT_EQ(menus, 2);
    std::vector<unsigned> heard;
    for (const auto& t : headless::tones()) heard.push_back(t.frequency);
    EXPECT_EQ(heard, GetParam().beeps);
    // The display's entry reads, in their order, right after the start-up.
    const auto r = requests(*unit);
    const std::vector<std::string> entry = {"04 04 08", "04 03 07", "04 02 06", "07 7A 81",
                                            "0B 0B"};
    auto at = std::search(r.begin(), r.end(), entry.begin(), entry.end());
    EXPECT_NE(at, r.end());
}

INSTANTIATE_TEST_SUITE_P(Keys, MenuKey,
                         ::testing::Values(MenuKeyCase{"Key1", "1", {}},
                                           MenuKeyCase{"AltN",
                                                       std::string("\0"
                                                                   "1",
                                                                   2),
                                                       {10}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
