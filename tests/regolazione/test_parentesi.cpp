// The programming-mode brackets (programming mode on, the writes, the store of a load, programming
// mode off) of every screen that has one, cut short at each of their steps by a unit that stops
// answering or by a key: what the unit then receives, in order, and what the user sees.
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <tuple>

#include "platform/console.h"
#include "regolazione_fixture.h"
#include "tests/support/scratch.h"

namespace {

using namespace regolazione_test;
namespace fs = std::filesystem;

enum class Dove { Veicolo, Minimo, FuoriMinimo, Carica };

struct Passo {
    std::string name;
    std::string frame;
};

// One bracket: the keys that open it (the last one, an Enter, sends programming mode on), keys
// typed inside it before its writes, and its exchanges in order, programming mode off last.
struct Parentesi {
    const char* name;
    Dove dove;
    std::vector<Byte> unita;
    std::string tasti;
    std::string dentro;
    std::vector<Passo> passi;
    std::vector<int> guasti;  // the steps made to fail; empty: every step
};

void PrintTo(const Parentesi& p, std::ostream* os) { *os << p.name; }

// The parameter file loaded: 60 bytes 0x20, 0x22, ... (0xA8's byte is never sent).
std::vector<uint8_t> FileCaricato()
{
    std::vector<uint8_t> b(60);
    for (int k = 0; k < 60; k++) b[k] = static_cast<uint8_t>(0x20 + 2 * k);
    return b;
}
std::vector<Passo> PassiCarica()
{
    std::vector<Passo> p = {{"On", On()}};
    const auto b = FileCaricato();
    for (int k = 0; k < 60; k++) {
        if (k == 6) continue;
        const uint8_t a = static_cast<uint8_t>(0xA2 + k);
        p.push_back({"Par" + std::to_string(a), P(a, b[k])});
    }
    p.push_back({"Store", "0D 0D"});
    p.push_back({"Off", Off()});
    return p;
}

const std::string E = kEnter;

const Parentesi kParentesi[] = {
    // Vehicle setup, 4 to 8 cylinders: every rpm reference halved.
    {"IgnitionType",
     Dove::Veicolo,
     {Cfg(4, 0), Par(219, 117), Par(201, 79), Par(213, 29)},
     E + Giu(3) + E,
     "",
     {{"On", On()},
      {"Cfg4", C(4, 3)},
      {"Par219", P(219, 58)},
      {"Par201", P(201, 39)},
      {"ReadPar213", LeggiP(213)},
      {"Par213", P(213, 14)},
      {"Off", Off()}},
     {}},
    {"SquareWave",
     Dove::Veicolo,
     {Cfg(1, 0)},
     Giu(6) + E + kSu + E,
     "",
     {{"On", On()},
      {"Cfg1", C(1, 1)},
      {"Par169", P(169, 18)},
      {"Par170", P(170, 18)},
      {"Par171", P(171, 0)},
      {"Par173", P(173, 0)},
      {"Par172", P(172, 0)},
      {"Off", Off()}},
     {}},
    {"CutOffOff",
     Dove::Veicolo,
     {Cfg(0, 1)},
     Giu(9) + E + kSu + E,
     "",
     {{"On", On()}, {"Cfg0", C(0, 0)}, {"Off", Off()}},
     {}},
    // The cut-off switched on asks its speed and position inside the bracket (a failed
    // programming mode asks nothing: CutOffOff shows it).
    {"CutOffOn",
     Dove::Veicolo,
     {Cfg(0, 0), Cfg(4, 0)},
     Giu(9) + E + Giu(1) + E,
     "1000" + E + "50" + E,
     {{"On", On()},
      {"Par202", P(202, 50)},
      {"Par201", P(201, 117)},
      {"Cfg0", C(0, 1)},
      {"Off", Off()}},
     {1, 2, 3, 4}},
    {"IdleOxygen",
     Dove::Minimo,
     {Par(194, 100)},
     E + "2.344" + E,
     "",
     {{"On", On()}, {"Par195", P(195, 120)}, {"Par194", P(194, 122)}, {"Off", Off()}},
     {}},
    {"IdleHysteresis",
     Dove::Minimo,
     {Par(190, 10), Par(191, 100)},
     Giu(7) + E + "0.293" + E,
     "",
     {{"On", On()},
      {"Par190", P(190, 15)},
      {"ReadPar191", LeggiP(191)},
      {"Par191", P(191, 105)},
      {"Off", Off()}},
     {}},
    {"CruiseOxygen",
     Dove::FuoriMinimo,
     {Par(194, 30)},
     E + "0.7" + E,
     "",
     {{"On", On()},
      {"Par196", P(196, 36)},
      {"Par197", P(197, 36)},
      {"Par194", P(194, 38)},
      {"Off", Off()}},
     {}},
    // The load: programming mode, the first, a middle and the last write, the store.
    {"Load", Dove::Carica, {}, "", "", PassiCarica(), {0, 1, 30, 59, 60, 61}},
};

enum class Causa { Silenzio, Tasto };
void PrintTo(Causa c, std::ostream* os) { *os << (c == Causa::Silenzio ? "silence" : "key"); }

using Caso = std::tuple<Parentesi, int, Causa>;

class Bracket : public Regolazione, public ::testing::WithParamInterface<Caso> {
protected:
    std::optional<ScratchDirectory> cartella_;  // a load's folder, with its file

    void TearDown() override
    {
        cartella_.reset();
        Regolazione::TearDown();
    }

    // Sets up the bracket's screen (or, for a load, its file): `prima` runs just before the
    // Enter that opens the bracket; *ultimo_ms is when the last key of the bracket is due.
    void Apri(const Parentesi& p, const std::function<void()>& prima, uint64_t* ultimo_ms)
    {
        Tieni(p.unita);
        if (p.dove == Dove::Carica) {
            cartella_.emplace("bracket");
            ASSERT_TRUE(cartella_->entered());
            const auto b = FileCaricato();
            std::ofstream(std::string("car.ovi"), std::ios::binary)
                .write(reinterpret_cast<const char*>(b.data()), 60);
            strcpy(nome, "car.ovi");
            unit->clear_log();
            prima();
            *ultimo_ms = headless::now_us() / 1000;
            return;
        }
        headless::checkpoint([this] { unit->clear_log(); });  // the reads at entry go
        const std::string aperti = p.tasti.substr(0, p.tasti.size() - 1);
        Programma(aperti);
        headless::checkpoint(prima);
        Programma(p.tasti.substr(p.tasti.size() - 1) + p.dentro);
        *ultimo_ms = ultimo_tasto_ms;
    }
    static int16_t Esegui(const Parentesi& p)
    {
        switch (p.dove) {
        case Dove::Veicolo: return ConfiguraVettura();
        case Dove::Minimo: return ConfiguraMinimo();
        case Dove::FuoriMinimo: return ConfiguraFuoriMinimo();
        case Dove::Carica: return LeggiFile(0xA2, 0xA8, 59);
        }
        return 0;
    }
    // The requests from the first key on (after the reads at entry).
    std::vector<std::string> Richieste() const { return scenario::requests(*unit); }
};

// The step fails; the unit answers again once that step is given up (or the key is taken), so
// that the one attempt at switching programming mode off goes through. Given up, the attempt is
// made before the time-out screen waits for its key.
TEST_P(Bracket, StopsAtTheFailedStepThenSwitchesProgrammingOffOnce)
{
    const Parentesi& p = std::get<0>(GetParam());
    const int passo = std::get<1>(GetParam());
    const Causa causa = std::get<2>(GetParam());
    const bool spento = passo == (int)p.passi.size() - 1;
    uint64_t ultimo_ms = 0;
    size_t al_tasto = 0;  // requests made when the time-out screen reads its key

    if (causa == Causa::Silenzio) {
        Apri(
            p, [this, passo] { unit->silent_after(passo, 21); }, &ultimo_ms);
        headless::checkpoint([this, &al_tasto] { al_tasto = Richieste().size(); });
        Programma("x");  // dismisses the time-out screen
    } else {
        Apri(
            p, [this, passo] { unit->silent_after(passo); }, &ultimo_ms);
        headless::checkpoint([this] { unit->silent_after(-1); });
        // PgDn while the failing step is asked again: its scan code is 'Q'.
        headless::extended(KEY_PGDN, ultimo_ms + 1500);
    }

    const int16_t esito = Esegui(p);
    if (p.dove == Dove::Carica)
        EXPECT_EQ(esito, causa == Causa::Silenzio ? 1 : 3);
    else
        EXPECT_TRUE(esito != 0 && esito != 27) << esito;

    const std::vector<std::string> r = Richieste();
    std::vector<std::string> atteso;
    for (int i = 0; i < passo; i++) atteso.push_back(p.passi[i].frame);
    ASSERT_GE(r.size(), atteso.size() + 1);
    EXPECT_EQ(std::vector<std::string>(r.begin(), r.begin() + (long)atteso.size()), atteso);
    // The failed step, asked again until given up (21 times) or until the key came.
    size_t n = 0;
    while (atteso.size() + n < r.size() && r[atteso.size() + n] == p.passi[passo].frame) n++;
    if (causa == Causa::Silenzio)
        EXPECT_EQ(n, 21u);
    else
        EXPECT_TRUE(n >= 1 && n < 21) << n;
    // Then programming mode off, once, unless that was the step that failed.
    std::vector<std::string> resto(r.begin() + (long)(atteso.size() + n), r.end());
    EXPECT_EQ(resto, spento ? std::vector<std::string>{} : std::vector<std::string>{Off()});
    EXPECT_EQ(unit->programming_mode(), spento);
    EXPECT_EQ(unit->store_count(), scenario::count(atteso, "0D 0D"));

    EXPECT_EQ(Disegnato("TIMEOUT ERROR !"), causa == Causa::Silenzio ? 1 : 0);
    if (causa == Causa::Silenzio) {
        EXPECT_EQ(al_tasto, r.size()) << "nothing after the screen";
    }
    EXPECT_EQ(headless::keys_left(), 0u) << "the key is taken whole";
    EXPECT_TRUE(headless::tones().empty()) << "nothing acts on the key";
}

std::vector<Caso> Casi()
{
    std::vector<Caso> c;
    for (const Parentesi& p : kParentesi) {
        std::vector<int> passi = p.guasti;
        if (passi.empty())
            for (int i = 0; i < (int)p.passi.size(); i++) passi.push_back(i);
        for (int i : passi)
            for (Causa causa : {Causa::Silenzio, Causa::Tasto}) c.emplace_back(p, i, causa);
    }
    return c;
}

std::string NomeBracket(const ::testing::TestParamInfo<Caso>& info)
{
    const Parentesi& p = std::get<0>(info.param);
    return std::string(p.name) + "_" + p.passi[std::get<1>(info.param)].name + "_" +
           (std::get<2>(info.param) == Causa::Silenzio ? "Silence" : "Key");
}

INSTANTIATE_TEST_SUITE_P(Steps, Bracket, ::testing::ValuesIn(Casi()), NomeBracket);

// The unit stays silent for good: the one attempt at switching programming mode off is asked 21
// times too, and its own failure shows nothing more.
class SilentForGood : public Bracket {};

TEST_P(SilentForGood, OneTimeOutScreenAndOneAttemptAtProgrammingOff)
{
    const Parentesi& p = std::get<0>(GetParam());
    const int passo = std::get<1>(GetParam());
    uint64_t ultimo_ms = 0;

    size_t al_tasto = 0;
    uint64_t tasto_us = 0;

    Apri(
        p, [this, passo] { unit->silent_after(passo); }, &ultimo_ms);
    headless::checkpoint([this, &al_tasto, &tasto_us] {
        al_tasto = Richieste().size();
        tasto_us = headless::now_us();
    });
    Programma("x");
    Esegui(p);

    const std::vector<std::string> r = Richieste();
    std::vector<std::string> atteso;
    for (int i = 0; i < passo; i++) atteso.push_back(p.passi[i].frame);
    for (int i = 0; i < 21; i++) atteso.push_back(p.passi[passo].frame);
    for (int i = 0; i < 21; i++) atteso.push_back(Off());
    EXPECT_EQ(r, atteso);
    EXPECT_EQ(Disegnato("TIMEOUT ERROR !"), 1);
    EXPECT_EQ(headless::keys_left(), 0u);
    // Programming mode off was tried before the screen waited, so its key returns at once.
    EXPECT_EQ(al_tasto, atteso.size());
    EXPECT_LT(headless::now_us() - tasto_us, 100000u);
}

std::vector<Caso> PrimaScrittura()
{
    std::vector<Caso> c;
    for (const Parentesi& p : kParentesi) c.emplace_back(p, 1, Causa::Silenzio);
    return c;
}

INSTANTIATE_TEST_SUITE_P(FirstWrite, SilentForGood, ::testing::ValuesIn(PrimaScrittura()),
                         [](const ::testing::TestParamInfo<Caso>& info) {
                             return std::string(std::get<0>(info.param).name);
                         });

}  // namespace
