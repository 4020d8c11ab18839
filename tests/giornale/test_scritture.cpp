// The line each write of a setting leaves in the job log, over every setting of every setup
// screen: the setting's English name, its address, the byte before and after, both values in the
// screen's units, and the outcome (ok, given up, stopped by a key).
#include "giornale_fixture.h"

namespace {

using namespace regolazione_test;
using namespace giornale_test;

// Shorthand for the Enter key, so a row's keys read as, for example, Giu(1) + E + "3000" + E: move
// down one setting, open it, type the value and confirm.
const std::string E = kEnter;
// Only recognized as the last character of a row's keys: LineOfEachWrite strips it and types it on
// its own, timed, after the others.
const std::string kTasto = "\x01";  // stands for a key typed while the write is under way

// One row: the screen, what the unit holds, the start-up globals, the keys typed on the screen and
// the log's lines, each as "setting|address|old|new|old_value|new_value|outcome" (a line of another
// action than a write with the action first).
struct Scrittura {
    // Also the test's name, through Nome and PrintTo, so it must be a valid GoogleTest name and
    // unique within its instantiation.
    const char* name;
    // The setup screen to run; it is called only after all the row's keys are queued, and its
    // return value is not checked.
    int16_t (*schermo)(void);
    // Loaded into the simulated unit by Tieni before anything else; empty means the row relies on
    // what the unit already holds.
    std::vector<Byte> unita;
    std::string tasti;
    // Compared in order and in full with the log's lines after the header, so a write that touches
    // several bytes needs one entry per byte.
    std::vector<std::string> righe;
    // Copied into tipo_tps before the screen runs. The inverted-sensor row sets 1 here, and rows
    // that set silenzio spell out tps and accensione because the initializer is positional.
    uint8_t tps = 0;
    // Copied into tipo_accensione before the screen runs.
    uint8_t accensione = 0;
    // The unit falls silent after this many more exchanges (-1 never); with kTasto last in the
    // keys, that key comes during the silence and stops the exchange.
    int silenzio = -1;
};
// Makes GoogleTest show only the row's name in failure messages instead of dumping the struct's
// bytes.
void PrintTo(const Scrittura& c, std::ostream* os) { *os << c.name; }
// Parameter-name generator passed to every INSTANTIATE_TEST_SUITE_P below.
std::string Nome(const ::testing::TestParamInfo<Scrittura>& info) { return info.param.name; }

// Regolazione supplies the simulated unit and the key helpers (Tieni, Programma, ultimo_tasto_ms);
// the parameter supplies the row.
class Scritture : public regolazione_test::Regolazione,
                  public ::testing::WithParamInterface<Scrittura> {
protected:
    // The base fixture is set up first; the log folder and session follow. The edition "en", the
    // port "test port" and the number 27 passed here are what each log line's columns 1 to 3 are
    // checked against.
    void SetUp() override
    {
        regolazione_test::Regolazione::SetUp();
        // A new Cartella for each row; the lines read at the end come from its Log().
        cartella = std::make_unique<Cartella>();
        SessioneEdizione("en");
        SessioneUnita("test port", 27, 39);
    }
    // Undoes SetUp in reverse order: the log and session are closed while the Cartella still
    // exists, and only then is it dropped, before the base fixture's teardown.
    void TearDown() override
    {
        GiornaleChiudi();
        SessioneChiusa();
        cartella.reset();
        regolazione_test::Regolazione::TearDown();
    }
    // Held by pointer so it can be made after the base SetUp and released before the base
    // TearDown.
    std::unique_ptr<Cartella> cartella;
};

TEST_P(Scritture, LineOfEachWrite)
{
    const Scrittura& c = GetParam();
    // The unit's contents go in before the globals and keys, so the screen's first reads see the
    // row's bytes.
    Tieni(c.unita);
    tipo_tps = c.tps;
    tipo_accensione = c.accensione;
    // Fixed at 10 for every row rather than taken from the row.
    isteresi_bosch = 10;
    std::string tasti = c.tasti;
    // Example: ValueStoppedByAKey ends "3000" + E + kTasto. The last character is popped, so only
    // "3000" and Enter are queued as ordinary keys, and the stopping key is sent separately below.
    bool tasto = !tasti.empty() && tasti.back() == kTasto[0];
    if (tasto) tasti.pop_back();
    // Only rows with silenzio of 0 or more make the unit fall silent. The call goes through a
    // checkpoint instead of being made at once; silenzio 0 with no stopping key gives the "given
    // up" outcome (OptionGivenUp, GivenUp).
    if (c.silenzio >= 0) {
        int n = c.silenzio;
        headless::checkpoint([this, n] { unit->silent_after(n); });
    }
    // Queues the keys only; nothing is consumed until the screen runs.
    Programma(tasti);
    if (tasto) {
        // Half a second after the last key: inside the exchanges' time-out, before it gives up.
        headless::key('x', ultimo_tasto_ms + 500);
        // Moves the last-key time past the stopping key, so the Esc keys queued next are due after
        // it rather than before it.
        ultimo_tasto_ms += 500;
    } else if (c.silenzio >= 0) {
        Programma("x");  // dismisses the time-out screen
    }
    // Two Esc keys end the row's key sequence. They are queued last, after any dismissing or
    // stopping key.
    Programma(kEsc + kEsc);
    // The screen now consumes every queued key, and its writes go through the simulated unit.
    c.schermo();
    // Closed before reading, so the file holds every line of the run.
    GiornaleChiudi();

    bool whole = false;
    // Records splits the file into rows of fields and reports through whole, which the next line
    // requires to be true.
    auto recs = Records(FileText(cartella->Log()), &whole);
    EXPECT_TRUE(whole);
    ASSERT_FALSE(recs.empty());
    // The header row has the same 12 columns as every line and starts with "time".
    EXPECT_EQ(recs[0].size(), 12u);
    EXPECT_EQ(recs[0][0], "time");
    std::vector<std::string> righe;
    // Starts at 1 to skip the header.
    for (size_t i = 1; i < recs.size(); ++i) {
        const auto& r = recs[i];
        // Twelve columns: 0 time, 1 edition, 2 port, 3 unit number, 4 action, and 5 to 11 the
        // setting, address, old and new byte, old and new value, and outcome.
        ASSERT_EQ(r.size(), 12u);
        EXPECT_EQ(r[1], "en");
        EXPECT_EQ(r[2], "test port");
        EXPECT_EQ(r[3], "27");
        // A line of another action than a write is shown with its action first.
        righe.push_back((r[4] == "write" ? "" : r[4] + "|") + r[5] + "|" + r[6] + "|" + r[7] + "|" +
                        r[8] + "|" + r[9] + "|" + r[10] + "|" + r[11]);
    }
    // Order and count both matter. EmulationSquareWaveAndItsTiming, for example, expects the Cfg 1
    // line and then five Par lines with no old byte and no values, all under the same setting
    // name.
    EXPECT_EQ(righe, c.righe);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Vehicle, Scritture,
    ::testing::Values(
        Scrittura{"IgnitionRescalesTheRpmReferences", ConfiguraVettura,
                  {Cfg(4, 0), Par(219, 60), Par(201, 40), Par(213, 30)},
                  E + Giu(1) + E,
                  {"IGNITION TYPE (CYL.)|Cfg 4|0|1|4 CYLINDERS|5 CYLINDERS|ok",
                   "RPM CHANGEOVER VALUE|Par 219|60|48|1900 RPM|1900 RPM|ok",
                   "MIN RPM VALUE FOR CUT-OFF|Par 201|40|32|2900 RPM|2900 RPM|ok",
                   "RPM VALUE FOR W.O.T. CONDITION|Par 213|30|24|3900 RPM|3900 RPM|ok"}},
        Scrittura{"RpmChangeover", ConfiguraVettura, {Par(219, 60)},
                  Giu(1) + E + "3000" + E, {"RPM CHANGEOVER VALUE|Par 219|60|39|1900 RPM|3000 RPM|ok"}},
        Scrittura{"ChangeoverType", ConfiguraVettura, {Cfg(14, 0)}, Giu(2) + E + Giu(1) + E,
                  {"GASOLINE-GAS CHANGEOVER TYPE|Cfg 14|0|1|DECELERATION|ACCELERATION|ok"}},
        Scrittura{"LevelSensor", ConfiguraVettura, {Cfg(15, 1)}, Giu(3) + E + Giu(1) + E,
                  {"LEVEL INDICATOR SENSOR TYPE|Cfg 15|1|2|MANOMETER SENSOR/NON-VESKA MULTIVALVE SENSOR|0-90 OHM|ok"}},
        Scrittura{"TpsType", ConfiguraVettura, {Cfg(3, 0)}, Giu(4) + E + kSu + E,
                  {"TPS TYPE|Cfg 3|0|5|0-5 V LINEAR|NO TPS|ok"}},
        Scrittura{"OxygenSensorTypeSameOptionWrittenAgain", ConfiguraVettura, {Cfg(2, 3)},
                  Giu(5) + E + E, {"OXIGEN SENSOR TYPE|Cfg 2|3|3|5-0 V +|5-0 V +|ok"}},
        Scrittura{"EmulationSquareWaveAndItsTiming", ConfiguraVettura, {Cfg(1, 0)},
                  Giu(6) + E + kSu + E,
                  {"EMULATION TYPE|Cfg 1|0|1|MONOBOSCH (GROUND)|STANDARD (SQUARE WAVE)|ok",
                   "EMULATION TYPE|Par 169||18|||ok", "EMULATION TYPE|Par 170||18|||ok",
                   "EMULATION TYPE|Par 171||0|||ok", "EMULATION TYPE|Par 173||0|||ok",
                   "EMULATION TYPE|Par 172||0|||ok"}},
        Scrittura{"MaxOpeningReadFrom204WrittenToCfg11", ConfiguraVettura,
                  {Par(204, 200), Par(205, 40)}, Giu(7) + E + "180" + E,
                  {"MAX ACTUATOR OPENING|Cfg 11||180|200|180|ok"}},
        Scrittura{"MinOpening", ConfiguraVettura, {Par(204, 200), Par(205, 40)},
                  Giu(8) + E + "10" + E, {"MIN ACTUATOR OPENING|Cfg 12||20|40|20|ok"}},
        Scrittura{"CutOffOnWithSpeedAndPosition", ConfiguraVettura,
                  {Cfg(0, 0), Par(201, 40), Par(202, 100)}, Giu(9) + E + Giu(1) + E + "2000" + E + "90" + E,
                  {"ACTUATOR POSITION DURING CUT-OFF|Par 202|100|90|100|90|ok",
                   "MIN RPM VALUE FOR CUT-OFF|Par 201|40|58|2900 RPM|2000 RPM|ok",
                   "CUT-OFF FUNCTION|Cfg 0|0|1|OFF|ON|ok"}},
        Scrittura{"CutOffOff", ConfiguraVettura, {Cfg(0, 1)}, Giu(9) + E + kSu + E,
                  {"CUT-OFF FUNCTION|Cfg 0|1|0|ON|OFF|ok"}},
        Scrittura{"DrivingCondition", ConfiguraVettura, {Cfg(9, 0)}, Giu(10) + E + Giu(1) + E,
                  {"DRIVING CONDITION|Cfg 9|0|1|NORMAL|ECONOMY|ok"}},
        // The memory erase is the reset to the standard parameters, logged as main-menu key 4's.
        Scrittura{"MemoryErase", ConfiguraVettura, {}, Giu(11) + E + E, {"reset|||||||ok"}},
        Scrittura{"OptionGivenUp", ConfiguraVettura, {Cfg(14, 0)}, Giu(2) + E + Giu(1) + E,
                  {"GASOLINE-GAS CHANGEOVER TYPE|Cfg 14|0|1|DECELERATION|ACCELERATION|given up"},
                  0, 0, 0},
        Scrittura{"ValueStoppedByAKey", ConfiguraVettura, {Par(219, 60)},
                  Giu(1) + E + "3000" + E + kTasto,
                  {"RPM CHANGEOVER VALUE|Par 219|60|39|1900 RPM|3000 RPM|stopped by a key"}, 0, 0, 0}),
    Nome);
// clang-format on

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Idle, Scritture,
    ::testing::Values(
        Scrittura{"OxygenAndTheRaiseOf194", ConfiguraMinimo, {Par(195, 30), Par(194, 100)},
                  E + "2.344" + E,
                  {"OXIGEN SENSOR REFERENCE, AT IDLE|Par 195|30|120|0.59 V|2.3 V|ok",
                   "OXIGEN SENSOR REFERENCE, AT IDLE|Par 194|100|122|||ok"}},
        Scrittura{"EnrichingTime", ConfiguraMinimo, {Par(174, 50)}, Giu(1) + E + "30" + E,
                  {"TIME BETWEEN TWO ENRICHING STEPS, AT IDLE|Par 174|50|40|50 msec|40 msec|ok"}},
        Scrittura{"LeaningTime", ConfiguraMinimo, {Par(175, 60)}, Giu(2) + E + "200" + E,
                  {"TIME BETWEEN TWO LEANING STEPS, AT IDLE|Par 175|60|120|60 msec|120 msec|ok"}},
        Scrittura{"MaxOpening", ConfiguraMinimo, {Par(206, 10)}, Giu(3) + E + "300" + E,
                  {"MAX ACTUATOR OPENING BEYOND THE DEFAULT VALUE|Par 206|10|255|10|255|ok"}},
        Scrittura{"MinOpening", ConfiguraMinimo, {Par(207, 20)}, Giu(4) + E + "7" + E,
                  {"MIN ACTUATOR OPENING UNDER THE DEFAULT VALUE|Par 207|20|7|20|7|ok"}},
        Scrittura{"StartingPositionSwitchedOff", ConfiguraMinimo, {Par(182, 148)}, Giu(5) + E,
                  {"STARTING VALUE FOR IDLE POSITION (DEFAULT +/-)|Par 182|148|127|-20|OFF|ok"}},
        Scrittura{"StartingPositionFromOffToMinus20", ConfiguraMinimo, {Par(182, 127)},
                  Giu(5) + E + "-20" + E,
                  {"STARTING VALUE FOR IDLE POSITION (DEFAULT +/-)|Par 182|127|148|OFF|-20|ok"}},
        Scrittura{"FixedTpsFromOff", ConfiguraMinimo, {Cfg(13, 0), Par(190, 10)},
                  Giu(6) + E + "2" + E, {"FIXED TPS VALUE AT IDLE|Cfg 13|0|112|OFF|2 V|ok"}},
        Scrittura{"TpsHysteresisAndTheRaiseOf191", ConfiguraMinimo, {Par(190, 10), Par(191, 50)},
                  Giu(7) + E + "0.4" + E,
                  {"HYSTERESIS FOR TPS IDLE VALUE|Par 190|10|20|0.2 V|0.39 V|ok",
                   "HYSTERESIS FOR TPS IDLE VALUE|Par 191|50|60|||ok"}},
        Scrittura{"BoschHysteresis", ConfiguraMinimo, {Par(189, 20)}, Giu(8) + E + "1" + E,
                  {"HYSTERESIS FOR BOSCH SINGLE POINT|Par 189|20|51|0.39 V|1 V|ok"}},
        Scrittura{"GivenUp", ConfiguraMinimo, {Par(174, 50)}, Giu(1) + E + "30" + E,
                  {"TIME BETWEEN TWO ENRICHING STEPS, AT IDLE|Par 174|50|40|50 msec|40 msec|given up"},
                  0, 0, 0}),
    Nome);

// Cruise rows. Writing the cruise oxygen value leaves three lines: Par 196 with its old byte, Par
// 197 with none, and the raised Par 194, all carrying the same new byte 120 from 2.344 typed.
INSTANTIATE_TEST_SUITE_P(
    Cruise, Scritture,
    ::testing::Values(
        Scrittura{"OxygenTo196And197AndTheRaiseOf194", ConfiguraFuoriMinimo,
                  {Par(196, 30), Par(194, 100)}, E + "2.344" + E,
                  {"OXIGEN SENSOR VALUE AT CRUISE|Par 196|30|120|0.59 V|2.3 V|ok",
                   "OXIGEN SENSOR VALUE AT CRUISE|Par 197||120|||ok",
                   "OXIGEN SENSOR VALUE AT CRUISE|Par 194|100|122|||ok"}},
        Scrittura{"EnrichingTime", ConfiguraFuoriMinimo, {Par(177, 50)}, Giu(1) + E + "10" + E,
                  {"TIME BETWEEN TWO ENRICHING STEPS, AT CRUISE|Par 177|50|20|50 msec|20 msec|ok"}},
        Scrittura{"LeaningTime", ConfiguraFuoriMinimo, {Par(178, 50)}, Giu(2) + E + "150" + E,
                  {"TIME BETWEEN TWO LEANING STEPS, AT CRUISE|Par 178|50|120|50 msec|120 msec|ok"}},
        Scrittura{"FirstLeanSteps", ConfiguraFuoriMinimo, {Par(211, 3)}, Giu(3) + E + "15" + E,
                  {"ENRICHING STEPS AT FIRST LEAN CONDITION|Par 211|3|10|3|10|ok"}},
        Scrittura{"MaxOpening", ConfiguraFuoriMinimo, {Par(208, 5)}, Giu(4) + E + "9" + E,
                  {"MAX ACTUATOR OPENING BEYOND THE DEFAULT VALUE|Par 208|5|9|5|9|ok"}},
        Scrittura{"MinOpening", ConfiguraFuoriMinimo, {Par(209, 5)}, Giu(5) + E + "400" + E,
                  {"MIN ACTUATOR OPENING UNDER THE DEFAULT VALUE|Par 209|5|255|5|255|ok"}},
        Scrittura{"OutOfIdlePositionLeftOffIsWrittenAgain", ConfiguraFuoriMinimo, {Par(183, 127)},
                  Giu(6) + E + kEsc,
                  {"OUT-OF-IDLE POSITION STARTING VALUE (DEFAULT +/-)|Par 183|127|127|OFF|OFF|ok"}}),
    Nome);

// Full-throttle rows. The TPS threshold row sets tps to 1, and the value is read from Par 193 but
// written to Cfg 8, so its line has no old byte: typing 4.5 logs the new byte 25 against the old
// value 1.1 V.
INSTANTIATE_TEST_SUITE_P(
    Wot, Scritture,
    ::testing::Values(
        Scrittura{"Oxygen", ConfiguraSbananata, {Par(198, 30)}, E + "0.4" + E,
                  {"OXIGEN SENSOR REFERENCE, AT W.O.T.|Par 198|30|26|0.59 V|0.51 V|ok"}},
        Scrittura{"FirstLeanSteps", ConfiguraSbananata, {Par(217, 2)}, Giu(1) + E + "15" + E,
                  {"ENRICHING STEPS AT FIRST LEAN CONDITION|Par 217|2|10|2|10|ok"}},
        // Read from Par 193, written to Cfg 8 in the inverted sensor's form: no byte before.
        Scrittura{"TpsThresholdInvertedSensor", ConfiguraSbananata, {Par(193, 200)},
                  Giu(2) + E + "4.5" + E,
                  {"TPS VALUE FOR W.O.T. CONDITION|Cfg 8||25|1.1 V|4.5 V|ok"}, 1},
        Scrittura{"Rpm", ConfiguraSbananata, {Par(213, 30)}, Giu(3) + E + "4000" + E,
                  {"RPM VALUE FOR W.O.T. CONDITION|Par 213|30|29|3900 RPM|4000 RPM|ok"}},
        Scrittura{"OpenLoopPositionSwitchedOff", ConfiguraSbananata, {Cfg(6, 100)}, Giu(4) + E,
                  {"ACTUATOR POSITION DURING OPEN LOOP CONDITION|Cfg 6|100|0|100|OFF|ok"}},
        Scrittura{"StoppedByAKey", ConfiguraSbananata, {Par(213, 30)},
                  Giu(3) + E + "4000" + E + kTasto,
                  {"RPM VALUE FOR W.O.T. CONDITION|Par 213|30|29|3900 RPM|4000 RPM|stopped by a key"},
                  0, 0, 0}),
    Nome);

// Other rows. Switching the opening steps off logs the new byte 255 with the value OFF, while
// typing 400 for the economy steps logs byte 255 with the value 255.
INSTANTIATE_TEST_SUITE_P(
    Other, Scritture,
    ::testing::Values(
        Scrittura{"OpeningStepsSwitchedOff", ConfiguraAltre, {Par(184, 12)}, E,
                  {"OPENING STEPS AT TPS JUST-OUT-OF-IDLE CONDITION|Par 184|12|255|12|OFF|ok"}},
        Scrittura{"EconomySteps", ConfiguraAltre, {Par(185, 3)}, Giu(1) + E + "400" + E,
                  {"UNDER-DEFAULT STEPS AT TPS JUST OUT-OF-IDLE CONDITION (ECONOMY)|Par 185|3|255|3|255|ok"}},
        Scrittura{"ColdSensorPosition", ConfiguraAltre, {Par(221, 127)}, Giu(2) + E + "-30" + E,
                  {"ACTUATOR POSITION DURING COLD-O2 SENSOR CONDITION (DEFAULT +/-)|Par 221|127|158|127|-30|ok"}}),
    Nome);
// clang-format on

}  // namespace
