// The other-configuration screen on the simulated unit: unit bytes and keys, then frames and
// value shown.
#include "regolazione_fixture.h"

namespace {

using namespace regolazione_test;

class Altre : public Regolazione, public ::testing::WithParamInterface<Caso> {};

TEST_P(Altre, WritesAndShows)
{
    const Caso& c = GetParam();
    EXPECT_EQ(Esegui(ConfiguraAltre, c), 27);
    EXPECT_EQ(frame, c.frame);
    EXPECT_EQ(Mostrato(), c.mostrato);
}

const std::string E = kEnter;

INSTANTIATE_TEST_SUITE_P(
    Other, Altre,
    ::testing::Values(
        // Opening steps: OFF 255, so a typed value stops at 254.
        Caso{"OpeningEnterSwitchesOff", {Par(184, 12)}, E, {P(184, 255)}, "OFF"},
        Caso{"OpeningOffThen300Is254",
             {Par(184, 12)},
             E + E + "300" + E,
             {P(184, 255), P(184, 254)},
             "254"},
        Caso{"OpeningEscWhileOffWritesOffAgain",
             {Par(184, 12)},
             E + E + kEsc,
             {P(184, 255), P(184, 255)},
             "OFF"},
        Caso{"UnderDefault400Is255", {}, Giu(1) + E + "400" + E, {P(185, 255)}, "255"},
        Caso{"UnderDefaultLeftEntryWritesNothing", {Par(185, 5)}, Giu(1) + E + kEsc, {}, "5"},
        // Cold-sensor position: a signed offset without OFF code.
        Caso{"ColdMinus30Is158", {Par(221, 0)}, Giu(2) + E + "-30" + E, {P(221, 158)}, "-30"},
        Caso{"ColdEscWritesTheByteHeld", {Par(221, 158)}, Giu(2) + E + kEsc, {P(221, 158)}, "-30"},
        Caso{"Cold127IsANumber", {Par(221, 127)}, Giu(2), {}, "127"},
        Caso{"Cold127EnterOpensTheEntry",
             {Par(221, 127)},
             Giu(2) + E + "100" + E,
             {P(221, 100)},
             "100"}),
    NomeCaso);

}  // namespace
