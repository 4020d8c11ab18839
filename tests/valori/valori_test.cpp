// The setup screens' tables and what is read from them without a screen: the job log and the
// parameter-file inspector find a written byte's setting through these lookups, so the tables
// must keep the shape the lookups rely on.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <utility>

#include "texts/texts.h"
#include "valori/codifiche.h"
#include "valori/righe.h"
#include "valori/testi.h"

namespace {

// The screens' copies are 25 bytes.
constexpr int kCopia = 25;

// Each screen reads an address once, into a position of its own, and shows a position in one row
// at most, which is a position some read fills or one its preparation derives (a sign byte is
// never a row of its own). A table edited against this would make a written byte's setting
// ambiguous in the job log.
TEST(Tables, EachByteHasOnePositionAndEachPositionOneRow)
{
    for (const RigheSchermo* s : schermi_settaggi) {
        SCOPED_TRACE(s->titolo);
        std::set<std::pair<int, int>> indirizzi;
        std::set<int> lette, mostrate;
        for (int i = 0; i < s->n_letture; i++) {
            const LetturaSettaggio& l = s->letture[i];
            EXPECT_TRUE(l.comando == LINK_LEGGI_CFG || l.comando == LINK_LEGGI_PAR);
            EXPECT_TRUE(indirizzi.insert({l.comando, l.indirizzo}).second)
                << "address read twice: " << int(l.indirizzo);
            EXPECT_TRUE(lette.insert(l.posizione).second) << "position read twice";
            EXPECT_LT(l.posizione, kCopia);
        }
        for (int i = 0; i < s->n_settaggi; i++) {
            const Regolazione& r = s->settaggi[i];
            EXPECT_TRUE(mostrate.insert(r.posizione).second) << r.nome << " shares its position";
            EXPECT_TRUE(lette.count(r.posizione)) << r.nome << " shows a position nothing reads";
            EXPECT_NE(r.nome, nullptr);
            EXPECT_NE(r.suggerimento, nullptr);
        }
    }
}

struct Ricerca {
    const char* name;
    const RigheSchermo* schermo;
    uint8_t comando;
    uint8_t indirizzo;
    const char* riga;  // the setting's name, nullptr when the screen shows no row for the byte
    int16_t posizione;
};
void PrintTo(const Ricerca& c, std::ostream* os) { *os << c.name; }

class Lookup : public ::testing::TestWithParam<Ricerca> {};

TEST_P(Lookup, FromAByteToItsSetting)
{
    const Ricerca& c = GetParam();
    const int16_t p = PosizioneLetta(c.schermo, c.comando, c.indirizzo);
    EXPECT_EQ(p, c.posizione);
    const Regolazione* r = RigaInPosizione(c.schermo, p);
    EXPECT_EQ(r ? r->nome : nullptr, c.riga);
    if (r) EXPECT_EQ(SchermoDellaRiga(r), c.schermo);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, Lookup,
    ::testing::Values(
        Ricerca{"IdleOxygen", &righe_minimo, LINK_LEGGI_PAR, 195, txt_min_sonda, 0},
        Ricerca{"IdleFixedTpsIsCfg13", &righe_minimo, LINK_LEGGI_CFG, 13, txt_min_tps_fisso, 6},
        // Par 194 is read (the oxygen reference's companion) but shown by no row.
        Ricerca{"IdlePar194ReadNotShown", &righe_minimo, LINK_LEGGI_PAR, 194, nullptr, 19},
        // The same address as a configuration byte is another byte.
        Ricerca{"CommandTellsCfgFromPar", &righe_minimo, LINK_LEGGI_CFG, 195, nullptr, -1},
        Ricerca{"CruiseOffset", &righe_fuori_minimo, LINK_LEGGI_PAR, 183, txt_fm_posizione, 6},
        Ricerca{"WotSpeed", &righe_sbananata, LINK_LEGGI_PAR, 213, txt_sb_giri, 3},
        Ricerca{"ColdSensor", &righe_altre, LINK_LEGGI_PAR, 221, txt_al_sonda_fredda, 2},
        Ricerca{"VehicleCutOffSpeed", &righe_vettura, LINK_LEGGI_PAR, 201, txt_giri_cutoff,
                COPIA_GIRI_CUTOFF},
        // An option setting is a configuration byte with no value row.
        Ricerca{"VehicleIgnitionIsAnOption", &righe_vettura, LINK_LEGGI_CFG, 4, nullptr, 0}),
    [](const ::testing::TestParamInfo<Ricerca>& i) { return std::string(i.param.name); });

TEST(Lookup, ByNameAndOnOtherScreens)
{
    // The vehicle setup's value settings are found by the name the screen passes.
    const Regolazione* r = RigaPerNome(&righe_vettura, txt_vettura_voci[1]);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->codifica, CODIFICA_GIRI);
    EXPECT_EQ(RigaPerNome(&righe_vettura, txt_vettura_voci[0]), nullptr);  // an option
    // A copy of the name's text is not the name.
    char copia[64];
    snprintf(copia, sizeof copia, "%s", txt_vettura_voci[1]);
    EXPECT_EQ(RigaPerNome(&righe_vettura, copia), nullptr);

    // The W.O.T. speed an ignition-type change rescales is the W.O.T. screen's.
    r = RigaAltrove(&righe_vettura, LINK_LEGGI_PAR, 213);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->nome, txt_sb_giri);
    EXPECT_EQ(RigaAltrove(&righe_sbananata, LINK_LEGGI_PAR, 213), nullptr);
    EXPECT_EQ(SchermoDellaRiga(nullptr), nullptr);
}

// The vehicle options: the emulation swaps its first two options in the unit's byte, the cut-off
// is on for any byte but 0; the copy already holds the emulation's option.
TEST(VehicleOptions, FromTheUnitsByteAndFromTheCopy)
{
    struct {
        uint8_t settaggio, b;
        int8_t dalla_unita;
        uint8_t opzione;
    } casi[] = {
        {OPZIONE_EMULAZIONE, 0, 1, 1},
        {OPZIONE_EMULAZIONE, 1, 1, 0},
        {OPZIONE_EMULAZIONE, 2, 1, 2},
        {OPZIONE_EMULAZIONE, 0, 0, 0},
        {OPZIONE_EMULAZIONE, 1, 0, 1},
        {OPZIONE_CUTOFF, 0, 1, 0},
        {OPZIONE_CUTOFF, 7, 1, 1},
        {OPZIONE_CUTOFF, 200, 0, 1},
        {4, 3, 1, 3},
        {4, 9, 0, 9},
    };
    for (const auto& c : casi)
        EXPECT_EQ(OpzioneVettura(c.settaggio, c.b, c.dalla_unita), c.opzione)
            << "setting " << int(c.settaggio) << " byte " << int(c.b) << " from the "
            << (c.dalla_unita ? "unit" : "copy");
}

// The value texts take the unit's types as arguments: the same byte reads differently under
// another ignition type or TPS type, with no global involved.
TEST(ValueTexts, UnderTheTypesGiven)
{
    char s[64];
    uint8_t copia[kCopia] = {0};

    const Regolazione* giri = RigaInPosizione(&righe_sbananata, 3);
    ASSERT_NE(giri, nullptr);
    copia[3] = 60;  // 30000 / 60 x 3.9 = 1950 -> 1900; 15000 / 60 x 3.9 = 975 -> 1000
    TestoValore(giri, copia, 0, 0, s, sizeof s);
    EXPECT_STREQ(s, "1900 RPM");
    TestoValore(giri, copia, 3, 0, s, sizeof s);
    EXPECT_STREQ(s, "1000 RPM");

    // The fixed TPS value: Cfg 13 = 60 over a hysteresis of 10 stands for 50 (0.98 V), inverted
    // (205, 4 V) on a TPS of type 1; 0 is OFF under either type.
    const Regolazione* tps = RigaInPosizione(&righe_minimo, 6);
    ASSERT_NE(tps, nullptr);
    copia[6] = 60;
    copia[7] = 10;
    TestoValore(tps, copia, 0, 0, s, sizeof s);
    EXPECT_STREQ(s, "0.98 V");
    TestoValore(tps, copia, 0, 1, s, sizeof s);
    EXPECT_STREQ(s, "4 V");
    copia[6] = 0;
    TestoValore(tps, copia, 0, 1, s, sizeof s);
    EXPECT_STREQ(s, "OFF");

    // A signed offset with its sign byte; a text cut to the room given.
    const Regolazione* offset = RigaInPosizione(&righe_altre, 2);
    ASSERT_NE(offset, nullptr);
    copia[2] = 128 + 12;
    PreparaAltre(copia);
    TestoValore(offset, copia, 0, 0, s, sizeof s);
    EXPECT_STREQ(s, "-12");
    TestoValore(offset, copia, 0, 0, s, 3);
    EXPECT_STREQ(s, "-1");
}

}  // namespace
