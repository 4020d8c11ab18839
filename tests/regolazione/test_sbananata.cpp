// The W.O.T. setup on the simulated unit: unit bytes, TPS and ignition types and keys, then
// frames and value shown.
#include "regolazione_fixture.h"

namespace {

using namespace regolazione_test;

class Sbananata : public Regolazione, public ::testing::WithParamInterface<Caso> {};

TEST_P(Sbananata, WritesAndShows)
{
    const Caso& c = GetParam();
    EXPECT_EQ(Esegui(ConfiguraSbananata, c), 27);
    EXPECT_EQ(frame, c.frame);
    EXPECT_EQ(Mostrato(), c.mostrato);
}

const std::string E = kEnter;

INSTANTIATE_TEST_SUITE_P(
    Wot, Sbananata,
    ::testing::Values(
        // The oxygen reference: no programming mode, Par 194 left alone.
        Caso{"OxygenBelowHalfVoltIs26", {Par(194, 0)}, E + "0.4" + E, {P(198, 26)}, "0.51 V"},
        Caso{"EnrichingSteps15Is10", {}, Giu(1) + E + "15" + E, {P(217, 10)}, "10"},
        // TPS threshold: read from Par 193, written to Cfg 8 in the TPS type's form; the screen
        // keeps the volts typed.
        Caso{"TpsShownType0", {Par(193, 200)}, Giu(2), {}, "3.9 V"},
        Caso{"TpsShownType1Inverted", {Par(193, 55)}, Giu(2), {}, "3.9 V", 1},
        Caso{"TpsShownType4RaisedByHysteresis", {Par(193, 180)}, Giu(2), {}, "3.9 V", 4, 0, 20},
        Caso{"TpsShownType4SumStopsAt255", {Par(193, 250)}, Giu(2), {}, "5 V", 4, 0, 20},
        Caso{"TpsType0", {Par(193, 200)}, Giu(2) + E + "4.5" + E, {C(8, 230)}, "4.5 V"},
        Caso{"TpsType1", {Par(193, 200)}, Giu(2) + E + "4.5" + E, {C(8, 25)}, "4.5 V", 1},
        Caso{"TpsType3", {Par(193, 200)}, Giu(2) + E + "4.5" + E, {C(8, 25)}, "4.5 V", 3},
        Caso{"TpsType4", {Par(193, 200)}, Giu(2) + E + "4.5" + E, {C(8, 210)}, "4.5 V", 4, 0, 20},
        Caso{"TpsType4BelowHysteresisIs0",
             {Par(193, 200)},
             Giu(2) + E + "0.2" + E,
             {C(8, 0)},
             "0.2 V",
             4,
             0,
             20},
        // Rpm reference under the ignition type.
        Caso{"Rpm0Is255", {}, Giu(3) + E + "0" + E, {P(213, 255)}, "0 RPM"},
        Caso{"Rpm4000Is29", {}, Giu(3) + E + "4000" + E, {P(213, 29)}, "4000 RPM"},
        Caso{"Rpm6000Is19", {}, Giu(3) + E + "6000" + E, {P(213, 19)}, "6200 RPM"},
        Caso{"Rpm4000With8Cylinders", {}, Giu(3) + E + "4000" + E, {P(213, 14)}, "4200 RPM", 0, 3},
        // Open-loop actuator position: 20 to 240, OFF 0.
        Caso{"OpenLoop10Is20", {Cfg(6, 0)}, Giu(4) + E + "10" + E, {C(6, 20)}, "20"},
        Caso{"OpenLoop250Is240", {Cfg(6, 0)}, Giu(4) + E + "250" + E, {C(6, 240)}, "240"},
        Caso{"OpenLoopEnterSwitchesOff", {Cfg(6, 50)}, Giu(4) + E, {C(6, 0)}, "OFF"},
        Caso{
            "OpenLoopEscWhileOffWritesOffAgain", {Cfg(6, 0)}, Giu(4) + E + kEsc, {C(6, 0)}, "OFF"}),
    NomeCaso);

}  // namespace
