// The idle setup on the simulated unit: each row is what the unit holds and the keys typed, then
// the frames the unit receives in order and the value shown afterwards.
#include "regolazione_fixture.h"

namespace {

using namespace regolazione_test;

class Minimo : public Regolazione, public ::testing::WithParamInterface<Caso> {};

TEST_P(Minimo, WritesAndShows)
{
    const Caso& c = GetParam();
    EXPECT_EQ(Esegui(ConfiguraMinimo, c), 27);
    EXPECT_EQ(frame, c.frame);
    EXPECT_EQ(Mostrato(), c.mostrato);
    EXPECT_EQ(isteresi_bosch, c.isteresi);  // the start-up value, whatever Par 189 becomes
}

const std::string E = kEnter;

INSTANTIATE_TEST_SUITE_P(
    Idle, Minimo,
    ::testing::Values(
        // Oxygen reference, written in programming mode; Par 194 raised to b + 2 when below b.
        Caso{"OxygenBelowHalfVoltIs26",
             {Par(194, 100)},
             E + "0.4" + E,
             {On(), P(195, 26), Off()},
             "0.51 V"},
        Caso{"OxygenAbove194RaisesIt",
             {Par(194, 100)},
             E + "2.344" + E,
             {On(), P(195, 120), P(194, 122), Off()},
             "2.3 V"},
        Caso{"OxygenBelow194WritesOnly195",
             {Par(194, 100)},
             E + "1.758" + E,
             {On(), P(195, 90), Off()},
             "1.8 V"},
        Caso{"Oxygen5VoltRaise194StopsAt255",
             {Par(194, 100)},
             E + "5" + E,
             {On(), P(195, 255), P(194, 255), Off()},
             "5 V"},
        Caso{"Copy19KeepsTheEntryValueOf194",
             {Par(194, 100)},
             E + "2.344" + E + E + "2.344" + E,
             {On(), P(195, 120), P(194, 122), Off(), On(), P(195, 120), P(194, 122), Off()},
             "2.3 V"},
        // Step times 40 to 120 ms.
        Caso{"EnrichingTime30Is40", {}, Giu(1) + E + "30" + E, {P(174, 40)}, "40 msec"},
        Caso{"LeaningTime200Is120", {}, Giu(2) + E + "200" + E, {P(175, 120)}, "120 msec"},
        Caso{"MaxOpening300Is255", {}, Giu(3) + E + "300" + E, {P(206, 255)}, "255"},
        Caso{"MinOpening7", {}, Giu(4) + E + "7" + E, {P(207, 7)}, "7"},
        Caso{"LeftEntryWritesNothing", {}, Giu(4) + E + "7" + kEsc, {}, "20"},
        // Starting position: a signed offset that toggles with OFF 127.
        Caso{"OffsetEnterSwitchesOff", {Par(182, 148)}, Giu(5) + E, {P(182, 127)}, "OFF"},
        Caso{"OffsetOffThenMinus20",
             {Par(182, 148)},
             Giu(5) + E + E + "-20" + E,
             {P(182, 127), P(182, 148)},
             "-20"},
        Caso{"OffsetMinus150IsMinus100",
             {Par(182, 127)},
             Giu(5) + E + "-150" + E,
             {P(182, 228)},
             "-100"},
        Caso{"OffsetMinusAloneIsMinusNought",
             {Par(182, 127)},
             Giu(5) + E + "-" + E,
             {P(182, 128)},
             "-0"},
        Caso{"OffsetPlus35", {Par(182, 127)}, Giu(5) + E + "35" + E, {P(182, 35)}, "35"},
        Caso{"OffsetEscWhileOffWritesOffAgain",
             {Par(182, 127)},
             Giu(5) + E + "-4" + kEsc,
             {P(182, 127)},
             "OFF"},
        Caso{"OffsetReadNegative", {Par(182, 178)}, Giu(5), {}, "-50"},
        // Fixed TPS value: Cfg 13 holds it raised by the TPS hysteresis (Par 190), inverted for
        // TPS types 1 and 3; 0 is off.
        Caso{"FixedTpsType0",
             {Cfg(13, 0), Par(190, 10)},
             Giu(6) + E + "1.0" + E,
             {C(13, 61)},
             "1 V"},
        Caso{"FixedTpsType1",
             {Cfg(13, 0), Par(190, 10)},
             Giu(6) + E + "1.0" + E,
             {C(13, 214)},
             "1 V",
             1},
        Caso{"FixedTpsReadBackType1", {Cfg(13, 214), Par(190, 10)}, Giu(6), {}, "1 V", 1},
        Caso{"FixedTpsReadBackType0", {Cfg(13, 61), Par(190, 10)}, Giu(6), {}, "1 V"},
        Caso{"FixedTpsZeroIsOff", {Cfg(13, 0), Par(190, 10)}, Giu(6), {}, "OFF"},
        Caso{"FixedTpsDerived255IsOff", {Cfg(13, 0), Par(190, 10)}, Giu(6), {}, "OFF", 3},
        // 255 with no hysteresis stands for 255, which is off as well: shown OFF, and Enter
        // opens the entry rather than writing the byte off.
        Caso{"FixedTps255NoHysteresisIsOffType0", {Cfg(13, 255), Par(190, 0)}, Giu(6), {}, "OFF"},
        Caso{
            "FixedTps255NoHysteresisIsOffType1", {Cfg(13, 255), Par(190, 0)}, Giu(6), {}, "OFF", 1},
        Caso{"FixedTps255NoHysteresisEnterOpensEntryType0",
             {Cfg(13, 255), Par(190, 0)},
             Giu(6) + E + "1.0" + E,
             {"05 0D 33 45"},
             "1 V"},
        Caso{"FixedTps255NoHysteresisEnterOpensEntryType1",
             {Cfg(13, 255), Par(190, 0)},
             Giu(6) + E + "1.0" + E,
             {"05 0D CC DE"},
             "1 V",
             1},
        Caso{"FixedTps255NoHysteresisEscWritesOff",
             {Cfg(13, 255), Par(190, 0)},
             Giu(6) + E + kEsc,
             {C(13, 0)},
             "OFF",
             1},
        // With a hysteresis 255 is a real value (raised by it): Enter switches it off.
        Caso{"FixedTps255WithHysteresisIsAValue",
             {Cfg(13, 255), Par(190, 10)},
             Giu(6) + E,
             {C(13, 0)},
             "OFF"},
        Caso{
            "FixedTpsEnterSwitchesOff", {Cfg(13, 61), Par(190, 10)}, Giu(6) + E, {C(13, 0)}, "OFF"},
        Caso{"FixedTpsAbove5VoltIsOff",
             {Cfg(13, 0), Par(190, 10)},
             Giu(6) + E + "6" + E,
             {C(13, 0)},
             "OFF"},
        Caso{"FixedTpsEscWhileOff",
             {Cfg(13, 0), Par(190, 10)},
             Giu(6) + E + kEsc,
             {C(13, 0)},
             "OFF"},
        // 4 V is 204, raised by 100 it stops at 255, which stands for 155 (3 V): shown as such,
        // as the screen opened again shows it.
        Caso{"FixedTpsSumStopsAt255",
             {Cfg(13, 0), Par(190, 100)},
             Giu(6) + E + "4" + E,
             {C(13, 255)},
             "3 V"},
        // TPS hysteresis: raised, Par 191 follows by the same steps.
        Caso{"HysteresisRaisedRaises191",
             {Par(190, 10), Par(191, 100)},
             Giu(7) + E + "0.293" + E,
             {On(), P(190, 15), LeggiP(191), P(191, 105), Off()},
             "0.29 V"},
        Caso{"HysteresisLoweredWritesOnly190",
             {Par(190, 10), Par(191, 100)},
             Giu(7) + E + "0.1" + E,
             {On(), P(190, 5), Off()},
             "0.098 V"},
        Caso{"HysteresisAbove25And191StopsAt255",
             {Par(190, 10), Par(191, 250)},
             Giu(7) + E + "1" + E,
             {On(), P(190, 25), LeggiP(191), P(191, 255), Off()},
             "0.49 V"},
        // Bosch hysteresis: at most 128 (2.5 V); isteresi_bosch keeps its start-up value.
        Caso{"BoschHysteresis3VoltIs128",
             {},
             Giu(8) + E + "3" + E,
             {P(189, 128)},
             "2.5 V",
             4,
             0,
             20}),
    NomeCaso);

// The fixed TPS value typed, then the screen opened again: it shows the value that the byte sent
// to Cfg 13 stands for both times, and OFF exactly when that byte is an off code: 0, or 255 with
// no hysteresis (typing 0 V for an inverted sensor with no hysteresis sends 255).
struct TpsFisso {
    uint8_t tps;
    uint8_t isteresi;  // Par 190
    const char* nome_valore;
    const char* valore;
    uint8_t inviato;  // Cfg 13 written
};
void PrintTo(const TpsFisso& c, std::ostream* os) { *os << (int)c.tps << c.nome_valore; }

class FixedTps : public Regolazione, public ::testing::WithParamInterface<TpsFisso> {};

TEST_P(FixedTps, ShownAfterTheEditAsOnReopening)
{
    const TpsFisso& c = GetParam();
    Caso caso{"", {Cfg(13, 0), Par(190, c.isteresi)}, Giu(6) + E + c.valore + E, {}, "", c.tps};
    EXPECT_EQ(Esegui(ConfiguraMinimo, caso), 27);
    EXPECT_EQ(frame, std::vector<std::string>{C(13, c.inviato)});
    const std::string dopo = Mostrato();

    headless::clear_logs();
    Programma(Giu(6) + kEsc);
    EXPECT_EQ(ConfiguraMinimo(), 27);
    const std::string riaperto = Mostrato();
    EXPECT_EQ(dopo, riaperto);
    const bool codice_off = unit->cfg(13) == 0 || (unit->cfg(13) == 255 && c.isteresi == 0);
    EXPECT_EQ(riaperto == "OFF", codice_off) << riaperto;
}

std::vector<TpsFisso> CasiTpsFisso()
{
    std::vector<TpsFisso> c;
    for (uint8_t tps = 0; tps <= 5; tps++) {
        const bool invertito = tps == 1 || tps == 3;
        for (uint8_t p : {0, 10}) {
            // 4.98 V is the largest value kept (t = 254.98); 4.99 V is past 255 and off already.
            c.push_back({tps, p, "Nought", "0", invertito ? (uint8_t)255 : (uint8_t)0});
            c.push_back({tps, p, "Middle", "1.0", (uint8_t)(invertito ? p + 204 : p + 51)});
            c.push_back({tps, p, "Largest", "4.98",
                         invertito ? (uint8_t)(p + 1) : (uint8_t)(p == 0 ? 254 : 255)});
            c.push_back({tps, p, "Above5V", "6", 0});
        }
    }
    return c;
}

INSTANTIATE_TEST_SUITE_P(Idle, FixedTps, ::testing::ValuesIn(CasiTpsFisso()),
                         [](const ::testing::TestParamInfo<TpsFisso>& info) {
                             return "Type" + std::to_string(info.param.tps) + "_Hysteresis" +
                                    std::to_string(info.param.isteresi) + "_" +
                                    info.param.nome_valore;
                         });

}  // namespace
