// The French edition of the live data display: its labels and its rpm unit " T/MN".
#include "live_fixture.h"

namespace {

using namespace live_test;

TEST_F(LiveTest, FrenchLabelsAndRpmUnit)
{
    unit->freeze_live({60, 100, 41, 64, 0, 90, 80});
    RunUntilKey(200);
    EXPECT_EQ(ValueAt(510, 325), "1900 T/MN");
    EXPECT_EQ(ValueAt(510, 425), "1200 T/MN");
    EXPECT_EQ(ValueAt(510, 135), "0.8 V");
    EXPECT_TRUE(Drew("lambda"));
    EXPECT_TRUE(Drew("tours/passage"));
    EXPECT_TRUE(Drew("d\202fault"));
}

}  // namespace
