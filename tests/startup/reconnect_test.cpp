// The whole program when its unit goes away: the port opened again with another unit (or the same
// one) behind it, a write given up, the window closed inside a programming-mode bracket, and
// Ctrl+C at a key read. What each unit receives, what the job log says and how the program ends.
#include <signal.h>

#include "ovi27/ovi27.h"
#include "platform/simuart/simuart.h"
#include "tests/giornale/giornale_fixture.h"
#include "tests/support/posix_only.h"

namespace {

using namespace regolazione_test;
using namespace giornale_test;
using scenario::requests;

const std::vector<std::string> kStartFrames = {"0A 0A",    "01 01",    "04 03 07",
                                               "04 04 08", "07 BD C4", "02 02"};

int Disegnato(const std::string& text)
{
    int n = 0;
    for (const auto& t : headless::texts()) n += t.text == text;
    return n;
}

// Action, new byte and outcome of each line of the job log.
std::vector<std::string> Azioni(const fs::path& log)
{
    std::vector<std::string> out;
    auto recs = Records(FileText(log));
    for (size_t i = 1; i < recs.size(); ++i)
        out.push_back(recs[i][4] + "|" + recs[i][8] + "|" + recs[i][11]);
    return out;
}

class Ricollegamento_ : public ProgrammaConGiornale {
protected:
    std::unique_ptr<sim::Unit> altra;  // the unit plugged in in place of the first

    // At the main menu, before the next key: the cable pulled and plugged back with another unit
    // answering `codice`, hardware version 7 and its own types.
    void Scambia(uint8_t codice)
    {
        sim::Config c;
        c.customer_code = codice;
        c.hw_version = 7;
        altra = std::make_unique<sim::Unit>(c);
        altra->set_cfg(3, 1);
        altra->set_cfg(4, 6);
        altra->set_par(189, 20);
        headless::checkpoint([this] {
            unit->clear_log();
            simuart_replug(altra.get(), 0);
        });
    }
};

TEST_F(Ricollegamento_, AUnitRefusedGetsNothingButTheConnection)
{
    Scambia(40);
    Programma("4");
    Programma("x");  // the time-out screen
    Programma("4");
    Programma("x");
    Programma("q");
    testing::internal::CaptureStderr();
    EXPECT_EQ(ovi27_main(), 0);
    const std::string err = testing::internal::GetCapturedStderr();
    GiornaleChiudi();

    // Asked again at each key, never written to, not even disconnected.
    EXPECT_EQ(requests(*altra), (std::vector<std::string>{"0A 0A", "01 01", "0A 0A", "01 01"}));
    EXPECT_TRUE(requests(*unit).empty());
    EXPECT_EQ(Disegnato("TIMEOUT ERROR !"), 2);
    EXPECT_NE(err.find("customer code 40"), std::string::npos) << err;
    EXPECT_EQ(Azioni(cartella->Log()),
              (std::vector<std::string>{"connect|39|ok", "disconnect||port lost",
                                        "connect|40|refused", "connect|40|refused"}));
}

TEST_F(Ricollegamento_, TheSameCodeIsConnectedAndReadAgainBeforeTheKeyIsServed)
{
    Scambia(39);
    Programma("4y");
    Programma("q");
    EXPECT_EQ(ovi27_main(), 0);
    GiornaleChiudi();

    auto atteso = kStartFrames;
    atteso.push_back("05 07 00 0C");
    atteso.push_back("09 09");
    EXPECT_EQ(requests(*altra), atteso);
    EXPECT_EQ(hw_ver, 7u);
    EXPECT_EQ(tipo_tps, 1);
    EXPECT_EQ(tipo_accensione, 6);
    EXPECT_EQ(isteresi_bosch, 20);
    EXPECT_EQ(Azioni(cartella->Log()),
              (std::vector<std::string>{"connect|39|ok", "disconnect||port lost", "connect|39|ok",
                                        "reset||ok", "disconnect||ok"}));
    const auto recs = Records(FileText(cartella->Log()));
    EXPECT_EQ(recs[3][3], "7") << "the new unit's hardware version";
}

TEST_F(Ricollegamento_, ASilentUnitIsProbedOnly)
{
    Scambia(39);
    headless::checkpoint([this] { altra->silent_after(0); });
    Programma("1");
    Programma("x");
    Programma("q");
    EXPECT_EQ(ovi27_main(), 0);
    GiornaleChiudi();
    EXPECT_EQ(requests(*altra), std::vector<std::string>(21, "0A 0A"));
    EXPECT_EQ(Azioni(cartella->Log()).back(), "connect||no answer");
}

// Swapped while a screen shows what the first unit held: its write is not sent to the new one.
TEST_F(Ricollegamento_, AWriteFromAScreenOfTheOldUnitIsNotSent)
{
    const std::string E = kEnter;
    Programma("2" + Giu(2));
    Scambia(39);
    Programma(E + Giu(1) + E);
    Programma("x");  // the time-out screen; the main menu comes back
    Programma("q");
    EXPECT_EQ(ovi27_main(), 0);
    GiornaleChiudi();
    EXPECT_TRUE(requests(*altra).empty());
    EXPECT_EQ(Disegnato("TIMEOUT ERROR !"), 1);
}

// A write given up is in the job log while its time-out screen waits for the key.
TEST_F(Ricollegamento_, AWriteGivenUpIsLoggedBeforeItsTimeOutScreen)
{
    const std::string E = kEnter;
    unit->set_cfg(14, 0);
    Programma("2" + Giu(2) + E + Giu(1));
    headless::checkpoint([this] { unit->silent_after(0); });
    Programma(E);
    std::vector<std::string> al_tasto;
    headless::checkpoint([this, &al_tasto] { al_tasto = Azioni(cartella->Log()); });
    Programma("x");
    headless::checkpoint([this] { unit->silent_after(-1); });
    Programma("q");
    EXPECT_EQ(ovi27_main(), 0);
    ASSERT_FALSE(al_tasto.empty());
    EXPECT_EQ(al_tasto.back(), "write|1|given up");
}

// The window closed at the cut-off's speed entry, programming mode on: it is switched off before
// the disconnection.
TEST_F(Ricollegamento_, WindowClosedInsideABracketSwitchesProgrammingOffFirst)
{
    const std::string E = kEnter;
    unit->set_cfg(0, 0);
    Programma("2" + Giu(9) + E + Giu(1));
    headless::checkpoint([this] { unit->clear_log(); });
    Programma(E);
    headless::checkpoint([] { headless::request_quit(); });
    Programma("1");
    const std::string frames = scenario::output_path("reconnect_bracket_closed.log");
    std::remove(frames.c_str());
    ASSERT_TRUE(unit->set_log_file(frames));
    EXPECT_EXIT(ovi27_main(), ::testing::ExitedWithCode(0), "");
    const std::string log = scenario::read_file(frames);
    const size_t on = log.find("> 0C 01 0D"), off = log.find("> 0C 00 0C"),
                 bye = log.find("> 09 09");
    ASSERT_NE(on, std::string::npos) << log;
    ASSERT_NE(off, std::string::npos) << log;
    ASSERT_NE(bye, std::string::npos) << log;
    EXPECT_LT(on, off);
    EXPECT_LT(off, bye);
}

// Ctrl+C (or SIGTERM) while the program waits for a key ends it as `Q` does, with the signal's
// status.
TEST_F(Ricollegamento_, SignalAtAKeyReadDisconnectsAndLogsIt)
{
    POSIX_ONLY("signals (a console's Ctrl+C comes with the windowed edition)");
    for (int sig : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(sig);
        std::error_code ec;
        fs::remove(cartella->Log(), ec);
        headless::reset();
        simuart_reset();
        ResetSystem();
        const std::string frames = scenario::output_path("reconnect_signal.log");
        std::remove(frames.c_str());
        ASSERT_TRUE(unit->set_log_file(frames));
        headless::checkpoint([sig] { headless::request_quit_by_signal(sig); });
        headless::key('x');
        EXPECT_EXIT(ovi27_main(), ::testing::ExitedWithCode(128 + sig), "");
        EXPECT_NE(scenario::read_file(frames).find("> 09 09"), std::string::npos);
        EXPECT_EQ(Azioni(cartella->Log()),
                  (std::vector<std::string>{"connect|39|ok", "disconnect||ok"}));
    }
}

}  // namespace
