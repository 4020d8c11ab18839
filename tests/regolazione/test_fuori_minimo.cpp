// The cruising setup on the simulated unit: unit bytes and keys, then frames and value shown.
#include "regolazione_fixture.h"

namespace {

using namespace regolazione_test;

// Combines the shared Regolazione fixture with a Caso parameter, so each row below runs as its own
// test on a new fixture.
class FuoriMinimo : public Regolazione, public ::testing::WithParamInterface<Caso> {};

TEST_P(FuoriMinimo, WritesAndShows)
{
    const Caso& c = GetParam();
    // Every row expects the screen, run through Esegui, to return 27, whatever it wrote.
    EXPECT_EQ(Esegui(ConfiguraFuoriMinimo, c), 27);
    // The frames are compared as a whole vector, so an extra, missing or reordered frame fails,
    // including the On and Off frames around the oxygen writes.
    EXPECT_EQ(frame, c.frame);
    EXPECT_EQ(Mostrato(), c.mostrato);
}

// Held as a std::string so the key sequences below can be built from literals with +.
const std::string E = kEnter;

// Worked oxygen rows: 0.7 V gives 36 for Par 196 and 197. Par 194 at 30 is below 36, so it is
// raised to 38. Par 194 at 40 is left unwritten. Typing 9 stops both bytes and Par 194 at 255.
INSTANTIATE_TEST_SUITE_P(
    Cruise, FuoriMinimo,
    ::testing::Values(
        // The oxygen value goes to Par 196 and Par 197 alike, in programming mode.
        Caso{"Oxygen07RaisesPar194",
             {Par(194, 30)},
             E + "0.7" + E,
             {On(), P(196, 36), P(197, 36), P(194, 38), Off()},
             "0.7 V"},
        Caso{"Oxygen07Below194",
             {Par(194, 40)},
             E + "0.7" + E,
             {On(), P(196, 36), P(197, 36), Off()},
             "0.7 V"},
        Caso{"Copy19KeepsTheEntryValueOf194",
             {Par(194, 30)},
             E + "0.7" + E + E + "0.7" + E,
             {On(), P(196, 36), P(197, 36), P(194, 38), Off(), On(), P(196, 36), P(197, 36),
              P(194, 38), Off()},
             "0.7 V"},
        Caso{"OxygenBelowHalfVoltIs26",
             {Par(194, 30)},
             E + "0.1" + E,
             {On(), P(196, 26), P(197, 26), Off()},
             "0.51 V"},
        Caso{"Oxygen5VoltRaise194StopsAt255",
             {Par(194, 30)},
             E + "9" + E,
             {On(), P(196, 255), P(197, 255), P(194, 255), Off()},
             "5 V"},
        // Step times 20 to 120 ms.
        Caso{"EnrichingTime10Is20", {}, Giu(1) + E + "10" + E, {P(177, 20)}, "20 msec"},
        Caso{"LeaningTime150Is120", {}, Giu(2) + E + "150" + E, {P(178, 120)}, "120 msec"},
        Caso{"EnrichingSteps15Is10", {}, Giu(3) + E + "15" + E, {P(211, 10)}, "10"},
        Caso{"MaxOpening300Is255", {}, Giu(4) + E + "300" + E, {P(208, 255)}, "255"},
        Caso{"MinOpening12", {}, Giu(5) + E + "12" + E, {P(209, 12)}, "12"},
        // Out-of-idle starting position: signed offset, OFF 127.
        Caso{"OffsetEnterSwitchesOff", {Par(183, 148)}, Giu(6) + E, {P(183, 127)}, "OFF"},
        Caso{"OffsetEscWhileOffWritesOffAgain",
             {Par(183, 127)},
             Giu(6) + E + kEsc,
             {P(183, 127)},
             "OFF"},
        Caso{"OffsetMinus20", {Par(183, 127)}, Giu(6) + E + "-20" + E, {P(183, 148)}, "-20"}),
    NomeCaso);

}  // namespace
