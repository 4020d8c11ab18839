// The rpm and volts conversions of the live data display, and the voltage text as drawn.
#include "live_fixture.h"

namespace {

using namespace live_test;

// One row of the rpm table: the raw byte, the ignition type and the rpm expected back.
struct GiriCase {
    uint8_t digitale, n_cil;
    uint16_t giri;
};

class ConversioneGiriTable : public ::testing::TestWithParam<GiriCase> {};

TEST_P(ConversioneGiriTable, Rpm)
{
    const GiriCase& c = GetParam();
    EXPECT_EQ(ConversioneGiri(c.digitale, c.n_cil), c.giri);
}

// Each row runs as its own test, named by byte and ignition type (for example
// "byte_60_ignition_0"), so a failing row is easy to find.
INSTANTIATE_TEST_SUITE_P(
    Examples, ConversioneGiriTable,
    ::testing::Values(GiriCase{4, 0, 29200}, GiriCase{10, 0, 11700}, GiriCase{20, 0, 5800},
                      GiriCase{60, 0, 1900}, GiriCase{100, 0, 1200}, GiriCase{254, 0, 500},
                      GiriCase{10, 3, 5800}, GiriCase{48, 1, 1900},
                      // 255 is a stopped engine whatever the ignition.
                      GiriCase{255, 0, 0}, GiriCase{255, 3, 0},
                      // Below 4 counts as 4.
                      GiriCase{0, 0, 29200}, GiriCase{3, 2, 19500},
                      // 20000 / 40 = 500 -> 1950 exactly: a final 50 goes down.
                      GiriCase{40, 2, 1900},
                      // Ignition types 4, 5 and unknown ones use the 4-cylinder constant.
                      GiriCase{60, 4, 1900}, GiriCase{60, 5, 1900}, GiriCase{60, 200, 1900}),
    [](const auto& info) {
        // No byte and ignition pair appears twice in the table, so each generated name is unique,
        // as gtest requires.
        return "byte_" + std::to_string(info.param.digitale) + "_ignition_" +
               std::to_string(info.param.n_cil);
    });

// Runs every byte against ignition types 0 to 5. ASSERT stops at the first failure, and the
// message names the byte and the type.
TEST(ConversioneGiri, AlwaysAMultipleOfHundred)
{
    for (int n_cil = 0; n_cil < 6; n_cil++)
        for (int d = 0; d < 256; d++)
            ASSERT_EQ(ConversioneGiri(static_cast<uint8_t>(d), static_cast<uint8_t>(n_cil)) % 100,
                      0)
                << "byte " << d << " type " << n_cil;
}

TEST(ConversioneDigitaleAnalogica, ExactFifthOf256)
{
    // 0.01953125 is 5/256, a power-of-two fraction, so each product is exact in float and exact
    // equality holds (128 gives 2.5).
    for (int d = 0; d < 256; d++)
        ASSERT_EQ(ConversioneDigitaleAnalogica(static_cast<uint8_t>(d)), d * 0.01953125f) << d;
}

// The TPS voltage as the display writes it (two significant digits, %g-style).
struct VoltCase {
    uint8_t digitale;
    const char* text;
};

// Built on LiveTest so that ScriviParametro has the headless graphics open to draw into.
class VoltText : public LiveTest, public ::testing::WithParamInterface<VoltCase> {};

TEST_P(VoltText, WrittenWithTwoSignificantDigits)
{
    // Only byte 3 is set and the rest stay zero. The text is then read at the TPS voltage point
    // (200, 375).
    uint8_t buffer[20] = {};
    buffer[3] = GetParam().digitale;
    ScriviParametro(3, buffer, 1, 0);
    EXPECT_EQ(ValueAt(200, 375), std::string(GetParam().text) + " V");
}

// Byte 64 gives exactly 1.25, which the table expects to be written as "1.2".
INSTANTIATE_TEST_SUITE_P(Examples, VoltText,
                         ::testing::Values(VoltCase{0, "0"}, VoltCase{1, "0.02"},
                                           VoltCase{41, "0.8"}, VoltCase{64, "1.2"},
                                           VoltCase{128, "2.5"}, VoltCase{192, "3.8"},
                                           VoltCase{255, "5"},
                                           // 0.1953125 and 4.00390625
                                           VoltCase{10, "0.2"}, VoltCase{205, "4"}),
                         [](const auto& info) {
                             return "byte_" + std::to_string(info.param.digitale);
                         });

}  // namespace
