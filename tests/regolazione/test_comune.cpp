// What the four regulation screens share, checked on each: paging, a failed read at entry, an
// exchange that fails in the middle of an edit, the live data on the space bar, and a picture of
// each screen while a setting is being typed (kept with the test output).
#include "platform/console.h"
#include "regolazione_fixture.h"

namespace {

using namespace regolazione_test;

inline std::string LeggiC(uint8_t n) { return Frame({4, n}); }  // read Cfg n

struct Schermo {
    const char* name;
    int16_t (*configura)(void);
    const char* titolo;
    uint8_t ultimo;
    std::vector<std::string> letture;  // the reads at entry, in order
};
const Schermo kSchermi[] = {
    {"Idle",
     ConfiguraMinimo,
     "IDLE SETUP",
     8,
     {LeggiP(195), LeggiP(174), LeggiP(175), LeggiP(206), LeggiP(207), LeggiP(182), LeggiC(13),
      LeggiP(190), LeggiP(189), LeggiP(194)}},
    {"Cruise",
     ConfiguraFuoriMinimo,
     "CRUISING SETUP",
     6,
     {LeggiP(196), LeggiP(177), LeggiP(178), LeggiP(211), LeggiP(208), LeggiP(209), LeggiP(183),
      LeggiP(194)}},
    {"Wot",
     ConfiguraSbananata,
     "W.O.T. SETUP",
     4,
     {LeggiP(198), LeggiP(217), LeggiP(193), LeggiP(213), LeggiC(6)}},
    {"Other", ConfiguraAltre, "OTHER CONFIGURATION", 2, {LeggiP(184), LeggiP(185), LeggiP(221)}},
};

void PrintTo(const Schermo& s, std::ostream* os) { *os << s.name; }

class Comune : public Regolazione, public ::testing::WithParamInterface<Schermo> {};

TEST_P(Comune, PagingStopsAtBothEnds)
{
    const Schermo& s = GetParam();
    // Up on the first setting and Down on the last draw nothing; End jumps to the last.
    Programma(kSu + kFine + Giu(1) + kEsc);
    EXPECT_EQ(s.configura(), 27);
    EXPECT_EQ(Disegnato(s.titolo), 2);
    EXPECT_EQ(cont_settaggio, s.ultimo);
}

TEST_P(Comune, EntryReadsEveryByteInOrderAndNothingElse)
{
    const Schermo& s = GetParam();
    Programma(kEsc);
    EXPECT_EQ(s.configura(), 27);
    EXPECT_EQ(scenario::requests(*unit), s.letture);
}

TEST_P(Comune, FailedReadAtEntryDrawsNothing)
{
    const Schermo& s = GetParam();
    unit->silent_after(0);
    headless::key('x', 60000);  // dismisses the time-out screen
    EXPECT_NE(s.configura(), 0);
    EXPECT_EQ(Disegnato(s.titolo), 0);
    EXPECT_NE(scenario::drawn("TIMEOUT ERROR !"), nullptr);
    // Only the first read was tried.
    const auto r = scenario::requests(*unit);
    ASSERT_FALSE(r.empty());
    for (const auto& f : r) EXPECT_EQ(f, r.front());
}

INSTANTIATE_TEST_SUITE_P(Screens, Comune, ::testing::ValuesIn(kSchermi),
                         [](const auto& info) { return std::string(info.param.name); });

// An exchange that fails during an edit: the frames before it, then only its own retries, and
// the screen ends with 1. Inside a programming-mode bracket the one attempt at switching it off
// follows (here asked 21 times too: the unit stays silent), without a second time-out screen.
struct Guasto {
    const char* name;
    int16_t (*configura)(void);
    std::vector<Byte> unita;
    std::string tasti;
    int riusciti;  // exchanges of the edit the unit still answers
    std::vector<std::string> prima;
    std::string fallito;
    bool parentesi = true;  // written in programming mode
};

void PrintTo(const Guasto& g, std::ostream* os) { *os << g.name; }

class Interrotto : public Regolazione, public ::testing::WithParamInterface<Guasto> {};

TEST_P(Interrotto, SendsNothingMoreOfTheEditAndEndsTheScreen)
{
    const Guasto& g = GetParam();
    Tieni(g.unita);
    headless::checkpoint([this, &g] {
        unit->clear_log();
        unit->silent_after(g.riusciti);
    });
    Programma(g.tasti + "x");  // x dismisses the time-out screen
    EXPECT_EQ(g.configura(), 1);
    EXPECT_EQ(Disegnato("TIMEOUT ERROR !"), 1);
    std::vector<std::string> atteso = g.prima;
    for (int i = 0; i < 21; i++) atteso.push_back(g.fallito);
    if (g.parentesi && g.fallito != Off())
        for (int i = 0; i < 21; i++) atteso.push_back(Off());
    EXPECT_EQ(scenario::requests(*unit), atteso);
    EXPECT_EQ(headless::keys_left(), 0u);
}

// The same edits stopped by a key (PgDn, whose scan code is 'Q') while the failing exchange is
// asked again: the key is taken whole and does nothing else, no time-out screen shows, and a
// bracket is closed by programming mode off, which the unit answers again by then.
TEST_P(Interrotto, AKeyStopsTheEditAndIsTakenWhole)
{
    const Guasto& g = GetParam();
    Tieni(g.unita);
    headless::checkpoint([this, &g] {
        unit->clear_log();
        unit->silent_after(g.riusciti);
    });
    Programma(g.tasti);
    headless::checkpoint([this] { unit->silent_after(-1); });
    headless::extended(KEY_PGDN, ultimo_tasto_ms + 1500);
    EXPECT_EQ(g.configura(), 1);
    EXPECT_EQ(Disegnato("TIMEOUT ERROR !"), 0);
    EXPECT_EQ(headless::keys_left(), 0u);
    EXPECT_TRUE(headless::tones().empty());
    const auto r = scenario::requests(*unit);
    ASSERT_GT(r.size(), g.prima.size());
    EXPECT_EQ(std::vector<std::string>(r.begin(), r.begin() + (long)g.prima.size()), g.prima);
    size_t n = g.prima.size();
    while (n < r.size() && r[n] == g.fallito) n++;
    EXPECT_GT(n, g.prima.size());
    const bool chiude = g.parentesi && g.fallito != Off();
    EXPECT_EQ(std::vector<std::string>(r.begin() + (long)n, r.end()),
              chiude ? std::vector<std::string>{Off()} : std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Screens, Interrotto,
    ::testing::Values(
        Guasto{"IdleOxygenWrite",
               ConfiguraMinimo,
               {Par(194, 100)},
               "\r2.344\r",
               1,
               {On()},
               P(195, 120)},
        Guasto{"IdleRaise194",
               ConfiguraMinimo,
               {Par(194, 100)},
               "\r2.344\r",
               2,
               {On(), P(195, 120)},
               P(194, 122)},
        Guasto{"IdleHysteresisRead191",
               ConfiguraMinimo,
               {Par(190, 10), Par(191, 100)},
               Giu(7) + "\r0.293\r",
               2,
               {On(), P(190, 15)},
               LeggiP(191)},
        Guasto{"IdleProgrammingOff",
               ConfiguraMinimo,
               {Par(190, 10)},
               Giu(7) + "\r0.1\r",
               2,
               {On(), P(190, 5)},
               Off()},
        Guasto{"CruisePar197",
               ConfiguraFuoriMinimo,
               {Par(194, 30)},
               "\r0.7\r",
               2,
               {On(), P(196, 36)},
               P(197, 36)},
        Guasto{
            "WotTpsThreshold", ConfiguraSbananata, {}, Giu(2) + "\r4.5\r", 0, {}, C(8, 230), false},
        Guasto{"OtherSwitchOff", ConfiguraAltre, {Par(184, 12)}, "\r", 0, {}, P(184, 255), false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Regolazione, SpaceShowsTheLiveDataAndComesBackToTheSameSetting)
{
    Programma(Giu(2) + " x" + kEsc);  // x ends the live data display
    EXPECT_EQ(ConfiguraMinimo(), 27);
    EXPECT_NE(scenario::drawn("OXIGEN SENSOR"), nullptr);
    EXPECT_EQ(cont_settaggio, 2);
    EXPECT_EQ(Mostrato(), "60 msec");
    EXPECT_EQ(Disegnato("IDLE SETUP"), 4);
}

// A picture of each screen while a value is being typed.
struct Foto {
    const char* name;
    int16_t (*configura)(void);
    std::string tasti;
};

void PrintTo(const Foto& f, std::ostream* os) { *os << f.name; }

class Immagine : public Regolazione, public ::testing::WithParamInterface<Foto> {};

TEST_P(Immagine, WhileASettingIsEdited)
{
    const Foto& f = GetParam();
    const std::string png = scenario::output_path(std::string("regolazione_") + f.name + ".png");
    bool scritto = false;
    unsigned barra = 0;
    Programma(f.tasti);
    headless::checkpoint([&] {
        scritto = headless::write_png(png);
        barra = headless::pixel(362, 242);  // the cyan entry bar, right of the typed text
    });
    Programma(kEnter + kEsc);
    EXPECT_EQ(f.configura(), 27);
    EXPECT_TRUE(scritto) << png;
    EXPECT_EQ(barra, (unsigned)CYAN);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, Immagine,
    ::testing::Values(Foto{"IdleOxygenReference", ConfiguraMinimo, "\r0.7"},
                      Foto{"CruiseStartingPosition", ConfiguraFuoriMinimo, Giu(6) + "\r-20"},
                      Foto{"WotTpsThreshold", ConfiguraSbananata, Giu(2) + "\r4.5"},
                      Foto{"OtherUnderDefaultSteps", ConfiguraAltre, Giu(1) + "\r12"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
