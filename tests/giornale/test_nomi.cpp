// In the Italian edition the job log still names settings, options and OFF as the English edition
// shows them.
#include "giornale_fixture.h"
#include "texts/texts.h"
#include "valori/righe.h"
#include "workshop/inglese.h"

namespace {

using namespace regolazione_test;
using namespace giornale_test;

// Each setting row of the five screens must map to an English name that differs from its Italian
// one and uses only bytes below 128.
TEST(NomiInglesi, EverySettingOfEveryScreenHasItsEnglishName)
{
    for (const RigheSchermo* s :
         {&righe_vettura, &righe_minimo, &righe_fuori_minimo, &righe_sbananata, &righe_altre}) {
        for (uint8_t i = 0; i < s->n_settaggi; ++i) {
            const char* en = NomeInglese(s->settaggi[i].nome);
            ASSERT_NE(en, nullptr) << s->titolo << " row " << int(i);
            EXPECT_STRNE(en, s->settaggi[i].nome) << "the Italian name, not the English one";
            for (const char* c = en; *c; ++c) EXPECT_LT((unsigned char)*c, 128u);
        }
    }
    // All twelve items of the car screen have an English name too, not only its setting rows.
    for (int i = 0; i < 12; ++i) EXPECT_NE(NomeInglese(txt_vettura_voci[i]), nullptr);
    EXPECT_STREQ(NomeInglese(txt_min_sonda), "OXIGEN SENSOR REFERENCE, AT IDLE");
    EXPECT_STREQ(NomeInglese(txt_vettura_voci[6]), "EMULATION TYPE");
    EXPECT_EQ(NomeInglese(txt_titolo), nullptr);  // names no setting
}

class Italiano : public regolazione_test::Regolazione {};

TEST_F(Italiano, AnEditIsLoggedInEnglishWords)
{
    // Made before the session starts, so that the log is written into this test's own folder.
    Cartella cartella;
    SessioneEdizione("it");
    SessioneUnita("test port", 27, 39);
    unit->set_par(184, 12);
    // Enter switches the opening steps off; Cfg 9 goes from NORMAL to ECONOMY.
    Programma(kEnter + kEsc);
    ConfiguraAltre();
    unit->set_cfg(9, 0);
    Programma(Giu(10) + kEnter + Giu(1) + kEnter + kEsc);
    ConfiguraVettura();
    // Closed first, so that the whole log can be read back.
    GiornaleChiudi();
    auto recs = Records(FileText(cartella.Log()));
    // The header, then one line per edit: the opening steps, then the driving condition.
    ASSERT_EQ(recs.size(), 3u);
    EXPECT_EQ(recs[1][1], "it");
    EXPECT_EQ(recs[1][5], "OPENING STEPS AT TPS JUST-OUT-OF-IDLE CONDITION");
    // Columns 9 and 10 are the old and new values as shown: Par 184's 12 becomes OFF.
    EXPECT_EQ(recs[1][9], "12");
    EXPECT_EQ(recs[1][10], "OFF");
    EXPECT_EQ(recs[2][5], "DRIVING CONDITION");
    EXPECT_EQ(recs[2][9], "NORMAL");
    EXPECT_EQ(recs[2][10], "ECONOMY");
}

}  // namespace
