// The two formatters: a byte of the unit as a signed quantity with its unit, and as volts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ovi27/ovi27.h"

struct AnalogicoCase {
    uint8_t value;
    const char* text;
};

class ConvertiAnalogicoTable : public ::testing::TestWithParam<AnalogicoCase> {};

TEST_P(ConvertiAnalogicoTable, TwoSignificantDigitsAndVolts)
{
    strcpy(buffer_stringhe[0], "stale");
    ConvertiAnalogico(GetParam().value);
    EXPECT_STREQ(buffer_stringhe[0], GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, ConvertiAnalogicoTable,
    ::testing::Values(AnalogicoCase{0, "0 V"},      // no point, no zeros
                      AnalogicoCase{1, "0.02 V"},   // 0.0195 rounds up
                      AnalogicoCase{26, "0.51 V"},  // 0.5078
                      AnalogicoCase{32, "0.62 V"},  // 0.625 exactly: the half goes to even
                      AnalogicoCase{128, "2.5 V"},
                      AnalogicoCase{205, "4 V"},   // 4.004: trailing point dropped
                      AnalogicoCase{255, "5 V"}),  // 4.98 rounds to 5.0, shown as 5
    [](const auto& info) { return "byte_" + std::to_string(info.param.value); });

struct ValoreCase {
    uint8_t value;
    uint8_t segno;
    const char* unita;
    const char* text;
};

class ConvertiValoreTable : public ::testing::TestWithParam<ValoreCase> {};

TEST_P(ConvertiValoreTable, SignMagnitudeAndUnit)
{
    strcpy(buffer_stringhe[0], "stale");
    ConvertiValore(GetParam().value, GetParam().segno, GetParam().unita);
    EXPECT_STREQ(buffer_stringhe[0], GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, ConvertiValoreTable,
    ::testing::Values(ValoreCase{0, 0, " msec", "0 msec"}, ValoreCase{228, 1, "", "-100"},
                      ValoreCase{178, 1, "", "-50"}, ValoreCase{128, 1, "", "-0"},
                      ValoreCase{255, 0, " RPM", "255 RPM"}, ValoreCase{178, 0, "", "178"},
                      // Sign set below 128: the value is its own magnitude.
                      ValoreCase{100, 1, "", "-100"}, ValoreCase{5, 2, "", "-5"}),
    [](const auto& info) {
        // The index keeps two cases of the same byte and sign apart.
        return "byte_" + std::to_string(info.param.value) + "_sign_" +
               std::to_string(info.param.segno) + "_" + std::to_string(info.index);
    });

TEST(ConvertiValore, LongUnitStaysInsideItsSlot)
{
    const std::string unita(80, 'u');
    memset(buffer_stringhe[1], 'x', sizeof buffer_stringhe[1]);
    ConvertiValore(228, 1, unita.c_str());
    EXPECT_EQ(strlen(buffer_stringhe[0]), 50u);
    EXPECT_EQ(std::string(buffer_stringhe[0]), "-100" + unita.substr(0, 46));
    EXPECT_EQ(buffer_stringhe[1][0], 'x') << "the next slot was written";
}
