// The vehicle setup reached from the main menu with key 2, and the standard unit it shows: a
// plausible car, brought back by the memory erase.
#include <gtest/gtest.h>

#include <algorithm>

#include "ovi27/ovi27.h"
#include "platform/graphics.h"
#include "tests/link/scenario.h"
#include "vettura_fixture.h"

namespace {

using namespace scenario;

class MenuKey2 : public UnitOnPort {};

TEST_F(MenuKey2, OpensTheVehicleSetupThenTheMenuAgain)
{
    headless::key('2', 1000);
    headless::key(27, 11000);  // Esc leaves the vehicle setup
    headless::key('q', 21000);
    EXPECT_EQ(ovi27_main(), 0);

    const auto r = requests(*unit);
    auto at = std::search(r.begin(), r.end(), vettura_test::kEntryReads.begin(),
                          vettura_test::kEntryReads.end());
    ASSERT_NE(at, r.end());
    // Nothing written: the entry reads, then the disconnection.
    EXPECT_EQ(r.end() - at, (long)vettura_test::kEntryReads.size() + 1);
    EXPECT_NE(drawn("IGNITION TYPE (CYL.)"), nullptr);
    int menus = 0;
    for (const auto& t : headless::texts()) menus += t.text == "PARAMETERS DISPLAY";
    EXPECT_EQ(menus, 2);
    EXPECT_TRUE(headless::tones().empty());
}

using namespace vettura_test;

// The stored line of every setting, paging from the first to the last.
std::vector<std::string> StoredOfEachSetting(size_t from)
{
    std::vector<std::string> stored;
    const auto& t = headless::texts();
    for (size_t i = from; i < t.size(); i++) {
        if (t[i].text == "VEHICLE SETUP MENU")
            stored.push_back("");
        else if (t[i].color == LIGHTGREEN && t[i].y >= 230 && !stored.empty())
            stored.back() = t[i].text;
    }
    return stored;
}

TEST_F(VetturaTest, StandardUnitIsAPlausibleCarAndTheEraseBringsItBack)
{
    const std::vector<std::string> standard = {"4 CYLINDERS",
                                               "1800 RPM",
                                               "DECELERATION",
                                               "VESKA MULTIVALVE SENSOR",
                                               "0-5 V LINEAR",
                                               "0-1 V",
                                               "STANDARD (SQUARE WAVE)",
                                               "200",
                                               "30",
                                               "OFF",
                                               "NORMAL",
                                               ""};
    EXPECT_EQ(Run(To(11) + kEsc), 27);
    EXPECT_EQ(StoredOfEachSetting(0), standard);

    // Another car, then the memory erase from the screen, then the screen again.
    unit->set_cfg(4, 3);
    unit->set_cfg(3, 2);
    unit->set_cfg(1, 2);
    unit->set_par(219, 30);
    unit->set_cfg(0, 1);
    EXPECT_EQ(Run(kEnd + kEnter + kEnter), 1);
    const size_t again = headless::texts().size();
    EXPECT_EQ(Run(To(11) + kEsc), 27);
    EXPECT_EQ(StoredOfEachSetting(again), standard);
}

}  // namespace
