// The job log's lines from the whole program (connection, write, save, load, reset, password
// change, disconnection), an unwritable log, whole lines under a kill at any moment, and two
// programs appending at once.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <random>

#include "giornale_fixture.h"
#include "ovi27/ovi27.h"
#include "ovi27/settaggi.h"
#include "platform/console.h"
#include "platform/records.h"

namespace {

using namespace regolazione_test;
using namespace giornale_test;

class Programma_ : public ProgrammaConGiornale {};

// Action, setting, address, old, new, old value, new value and outcome of each line.
std::vector<std::string> Azioni(const std::vector<std::vector<std::string>>& recs)
{
    std::vector<std::string> out;
    for (size_t i = 1; i < recs.size(); ++i) {
        std::string s;
        for (size_t k = 4; k < recs[i].size(); ++k) s += (k > 4 ? "|" : "") + recs[i][k];
        out.push_back(s);
    }
    return out;
}

// A log a killed program left, whose `righe` records ended are whole: the next program to open it
// takes out a line cut short before its own first line, so that the file is whole again.
void WholeAfterTheNextOpen(const fs::path& log, size_t righe, int prova)
{
    bool whole = false;
    GiornaleChiudi();
    SessioneEdizione("en");
    SessioneUnita("test port", 27, 39);
    GiornaleCaricamento("after.ovi", 1, 0);
    GiornaleChiudi();
    auto dopo = Records(FileText(log), &whole);
    EXPECT_TRUE(whole) << "try " << prova;
    ASSERT_EQ(dopo.size(), righe + 1) << "try " << prova;
    ASSERT_EQ(dopo.back().size(), 12u);
    EXPECT_EQ(dopo.back()[5], "after.ovi");
}

TEST_F(Programma_, OneLineForEachChangeAndConnection)
{
    const std::string E = kEnter;
    unit->set_cfg(14, 0);
    // A write, a save, the load of what was saved, the reset, a password change, and leave.
    Programma("2" + Giu(2) + E + Giu(1) + E + kEsc);
    Programma("31car" + E);
    Programma("2" + E + kEsc);
    Programma("4y");
    Programma("5mobre" + E + kSu + E + "mobre" + E + "newpw" + E + "newpw" + E + kEsc);
    Programma("q");
    EXPECT_EQ(ovi27_main(), 0);
    GiornaleChiudi();

    bool whole = false;
    auto recs = Records(FileText(cartella->Log()), &whole);
    EXPECT_TRUE(whole);
    ASSERT_GE(recs.size(), 2u);
    for (size_t i = 1; i < recs.size(); ++i) {
        ASSERT_EQ(recs[i].size(), 12u);
        EXPECT_EQ(recs[i][1], "en");
        EXPECT_EQ(recs[i][2], "simulated unit, first port");
        EXPECT_EQ(recs[i][3], std::to_string(hw_ver));
        // Local time with its offset, e.g. 2026-12-13T06:41:05+01:00.
        EXPECT_EQ(recs[i][0].size(), 25u) << recs[i][0];
        EXPECT_EQ(recs[i][0][10], 'T');
    }
    EXPECT_EQ(Azioni(recs),
              (std::vector<std::string>{
                  "connect||||39|||ok",
                  "write|GASOLINE-GAS CHANGEOVER TYPE|Cfg 14|0|1|DECELERATION|ACCELERATION|ok",
                  "save|car.ovi||||||ok",
                  "load|car.ovi||||||started",
                  "load|car.ovi|||59|||ok",
                  "reset|||||||ok",
                  "password|||||||ok",
                  "disconnect|||||||ok",
              }));
    // Never the password itself.
    EXPECT_EQ(FileText(cartella->Log()).find("newpw"), std::string::npos);
}

// Every byte read from the unit tells the log what the unit holds, whoever read it: after a save
// has read the parameter block, a write of a byte no screen read before names the byte it replaced
// (the emulation's square-wave timing, Par 169).
TEST_F(Programma_, AByteReadByASaveIsTheOldByteOfALaterWrite)
{
    const std::string E = kEnter;
    unit->set_cfg(1, 0);  // the square wave is option 1 on the screen, option 0 is above it
    unit->set_par(169, 25);
    Programma("31car" + E + kEsc);  // the save, then out of the file management
    Programma("2" + Giu(6) + E + kSu + E + kEsc);
    Programma("q");
    EXPECT_EQ(ovi27_main(), 0);
    GiornaleChiudi();

    auto recs = Records(FileText(cartella->Log()));
    std::vector<std::string> par169;
    for (const std::string& a : Azioni(recs))
        if (a.find("|Par 169|") != std::string::npos) par169.push_back(a);
    EXPECT_EQ(par169, (std::vector<std::string>{"write|EMULATION TYPE|Par 169|25|18|||ok"}));
    EXPECT_EQ(unit->par(169), 18);
}

// A load's end: its outcome and the parameters the unit acknowledged, counted in the unit's own
// frame log (a write's frame followed by the unit's reply).
struct FineCarico {
    const char* name;
    int silenzio;  // the unit falls silent after this many exchanges of the load (-1 never)
    int tasto_ms;  // a key this long after the load's Enter (0 none)
    const char* esito;
};
void PrintTo(const FineCarico& c, std::ostream* os) { *os << c.name; }

class CaricoFinito : public ProgrammaConGiornale,
                     public ::testing::WithParamInterface<FineCarico> {};

TEST_P(CaricoFinito, OutcomeAndWhatTheUnitAcknowledged)
{
    const FineCarico& c = GetParam();
    const std::string E = kEnter;
    Programma("31car" + E);
    Programma("2");
    if (c.silenzio >= 0) {
        const int n = c.silenzio;
        headless::checkpoint([this, n] { unit->silent_after(n); });
    }
    Programma(E);
    if (c.tasto_ms > 0) {
        headless::key('x', ultimo_tasto_ms + (uint64_t)c.tasto_ms);
        ultimo_tasto_ms += (uint64_t)c.tasto_ms;
    } else {
        Programma("x");  // the time-out screen's key
    }
    Programma(kEsc + "q");
    EXPECT_EQ(ovi27_main(), 0);
    GiornaleChiudi();

    // The load's writes are the run's only parameter writes.
    int riconosciuti = 0;
    const auto& log = unit->log();
    for (size_t i = 0; i + 1 < log.size(); ++i)
        if (log[i].from_tool && !log[i].bytes.empty() && log[i].bytes[0] == 8 &&
            !log[i + 1].from_tool)
            ++riconosciuti;
    EXPECT_GT(riconosciuti, 0);
    EXPECT_LT(riconosciuti, 59) << "the load was not cut short";
    auto az = Azioni(Records(FileText(cartella->Log())));
    ASSERT_EQ(az.size(), 5u);
    EXPECT_EQ(az[2], "load|car.ovi||||||started");
    EXPECT_EQ(az[3], "load|car.ovi|||" + std::to_string(riconosciuti) + "|||" + c.esito);
}

INSTANTIATE_TEST_SUITE_P(
    Load, CaricoFinito,
    // Programming mode on and ten parameters, then silence; or a key in the middle of the load.
    ::testing::Values(FineCarico{"GivenUp", 11, 0, "given up"},
                      FineCarico{"StoppedByAKey", -1, 300, "stopped by a key"}),
    [](const ::testing::TestParamInfo<FineCarico>& i) { return std::string(i.param.name); });

// A load killed half way leaves its start line; the next edition to connect on that port says the
// load was not finished, under the killed program's edition and port. A load begun on another
// port may still be going on in another program: it is left alone. One that ended is left too.
TEST_F(Programma_, KilledLoadIsSaidNotFinishedAtTheNextStart)
{
    SessioneEdizione("it");
    SessioneUnita("simulated unit, first port", 27, 39);
    GiornaleCaricamentoInizio("killed.ovi");
    SessioneUnita("another port", 27, 39);
    GiornaleCaricamentoInizio("other.ovi");
    SessioneEdizione("en");
    SessioneUnita("simulated unit, first port", 27, 39);
    GiornaleCaricamentoInizio("ended.ovi");
    GiornaleCaricamento("ended.ovi", 59, 0);
    GiornaleChiudi();  // the program is gone: nothing more of it reaches the log
    SessioneChiusa();

    Programma("q");
    EXPECT_EQ(ovi27_main(), 0);
    GiornaleChiudi();
    auto recs = Records(FileText(cartella->Log()));
    std::vector<std::string> righe;
    for (size_t i = 1; i < recs.size(); ++i)
        righe.push_back(recs[i][1] + "|" + recs[i][2] + "|" + recs[i][4] + "|" + recs[i][5] + "|" +
                        recs[i][11]);
    EXPECT_EQ(righe, (std::vector<std::string>{
                         "it|simulated unit, first port|load|killed.ovi|started",
                         "it|another port|load|other.ovi|started",
                         "en|simulated unit, first port|load|ended.ovi|started",
                         "en|simulated unit, first port|load|ended.ovi|ok",
                         "en|simulated unit, first port|connect||ok",
                         "it|simulated unit, first port|load|killed.ovi|not finished",
                         "en|simulated unit, first port|disconnect||ok",
                     }));
    // Said once: the next start finds it closed.
    SessioneEdizione("en");
    SessioneUnita("simulated unit, first port", 27, 39);
    GiornaleCollegamento();
    GiornaleChiudi();
    EXPECT_EQ(Records(FileText(cartella->Log())).size(), recs.size() + 1);
}

// Lines that could not be written are counted; once the log can be written again, one line says
// how many were lost, between which times and why, before the line that got through.
struct Guasto {
    const char* name;
    bool cartella;  // a folder in the log's place from the start; else a file-size limit
    const char* perche;
};
void PrintTo(const Guasto& c, std::ostream* os) { *os << c.name; }

class RighePerse : public ProgrammaConGiornale, public ::testing::WithParamInterface<Guasto> {};

TEST_P(RighePerse, CountedWhenTheLogCanBeWrittenAgain)
{
    const Guasto& c = GetParam();
    SessioneEdizione("en");
    SessioneUnita("test port", 27, 39);
    struct rlimit prima {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &prima), 0);
    auto segnale = signal(SIGXFSZ, SIG_IGN);
    if (c.cartella) {
        fs::create_directory(cartella->Log());
    } else {
        GiornaleCollegamento();
        struct rlimit limite = prima;
        limite.rlim_cur = static_cast<rlim_t>(fs::file_size(cartella->Log()));
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limite), 0);
    }
    ::testing::internal::CaptureStderr();
    if (c.cartella) GiornaleCollegamento();
    GiornaleScrittura(8, 195, 40, 0);
    GiornaleScrittura(8, 196, 41, 0);
    if (!c.cartella) GiornaleScrittura(8, 197, 42, 0);
    std::string err = ::testing::internal::GetCapturedStderr();
    // The log can be written again.
    if (c.cartella) fs::remove(cartella->Log());
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &prima), 0);
    signal(SIGXFSZ, segnale);
    GiornaleScrittura(8, 198, 43, 0);
    GiornaleChiudi();

    EXPECT_EQ(err, std::string("ovi27: job log ovi27-jobs.csv not written (") + c.perche +
                       "); the work goes on without it\n");
    bool whole = false;
    auto recs = Records(FileText(cartella->Log()), &whole);
    EXPECT_TRUE(whole);
    auto az = Azioni(recs);
    ASSERT_EQ(az.size(), c.cartella ? 2u : 3u);
    if (!c.cartella) {
        EXPECT_EQ(az[0], "connect||||39|||ok");
    }
    const auto& perse = recs[recs.size() - 2];
    EXPECT_EQ(perse[4], "lost");
    EXPECT_EQ(perse[5], c.perche);
    EXPECT_EQ(perse[8], "3");
    EXPECT_EQ(perse[11], "not written");
    // The first and the last line lost, as times of the log's own form.
    EXPECT_EQ(perse[9].size(), 25u) << perse[9];
    EXPECT_EQ(perse[10].size(), 25u) << perse[10];
    EXPECT_LE(perse[9], perse[10]);
    EXPECT_LE(perse[10], perse[0]);
    EXPECT_EQ(recs.back()[6], "Par 198");
}

INSTANTIATE_TEST_SUITE_P(Log, RighePerse,
                         ::testing::Values(Guasto{"FolderInItsPlace", true, "is a directory"},
                                           Guasto{"FileSizeLimit", false, "File too large"}),
                         [](const ::testing::TestParamInfo<Guasto>& i) {
                             return std::string(i.param.name);
                         });

// A file's name goes to the log as the file system holds it, in UTF-8; a byte that is no UTF-8
// (and the backslash that would make its escape ambiguous) is written as an escape, so that the
// log stays valid UTF-8.
TEST_F(Programma_, FileNamesAreUtf8AndOtherBytesEscaped)
{
    const std::vector<std::pair<std::string, std::string>> casi = {
        {"\xc3\xa9t\xc3\xa9.ovi", "\xc3\xa9t\xc3\xa9.ovi"},  // été.ovi
        {"car.ovi", "car.ovi"},
        {"\xe9t\xe9.ovi", "\\xE9t\\xE9.ovi"},  // Latin-1 bytes
        {"a\\b.ovi", "a\\\\b.ovi"},
        {"\xc3.ovi", "\\xC3.ovi"},  // a sequence cut short
    };
    SessioneEdizione("en");
    SessioneUnita("test port", 27, 39);
    for (const auto& c : casi) GiornaleSalvataggio(c.first.c_str(), 0);
    GiornaleChiudi();
    auto recs = Records(FileText(cartella->Log()));
    ASSERT_EQ(recs.size(), casi.size() + 1);
    for (size_t i = 0; i < casi.size(); ++i) EXPECT_EQ(recs[i + 1][5], casi[i].second);
}

// A line reaches the disk when the program next waits for a key, never between two exchanges.
TEST_F(Programma_, SyncedAtTheNextKeyReadNotBetweenExchanges)
{
    ASSERT_EQ(ApriComeAllAvvio(), 0);
    SessioneEdizione("en");
    GiornaleScrittura(8, 195, 40, 0);
    EXPECT_EQ(file_append_sync_waiting(), 1);
    EXPECT_EQ(ScriviPar(194, 42), 0);  // the next exchange, with its own line
    EXPECT_EQ(unit->par(194), 42);
    EXPECT_EQ(file_append_sync_waiting(), 1);
    headless::key('x');
    EXPECT_EQ(getch(), 'x');
    EXPECT_EQ(file_append_sync_waiting(), 0);
    EXPECT_EQ(Records(FileText(cartella->Log())).size(), 3u);
}

// The unit sees the same frames at the same (virtual) times whether the log can be written or not.
TEST_F(Programma_, SameFramesAndTimesWithoutAWritableLog)
{
    auto corsa = [this](bool scrivibile) {
        UnitOnPort::TearDown();
        UnitOnPort::SetUp();
        GiornaleChiudi();
        for (const auto& e : fs::directory_iterator(cartella->Dir())) fs::remove_all(e.path());
        if (!scrivibile) fs::create_directory(cartella->Log());
        ultimo_tasto_ms = 0;
        // The program's globals as a new run finds them: the password asked again, the menus'
        // cursor at the top.
        cippa_ok = 0;
        cont = 0;
        const std::string E = kEnter;
        Programma("2" + Giu(1) + E + "3000" + E + Giu(1) + E + Giu(1) + E + kEsc);
        Programma("31car" + E + "2" + E + kEsc + "4y");
        Programma("5mobre" + E + Giu(2) + E + E + "0.5" + E + kEsc + kEsc + "q");
        ::testing::internal::CaptureStderr();
        try {
            EXPECT_EQ(ovi27_main(), 0);
        } catch (const headless::ScenarioEnd&) {
            ADD_FAILURE() << "the keys ran out before Q";
        }
        ::testing::internal::GetCapturedStderr();
        std::vector<std::string> visti;
        for (const auto& e : unit->log())
            visti.push_back(std::to_string(e.at_us) + (e.from_tool ? " > " : " < ") +
                            scenario::hex(e.bytes));
        return visti;
    };
    const auto con = corsa(true);
    EXPECT_GT(Records(FileText(cartella->Log())).size(), 8u);
    const auto senza = corsa(false);
    EXPECT_TRUE(fs::is_directory(cartella->Log()));
    EXPECT_GT(con.size(), 300u);
    EXPECT_EQ(con.size(), senza.size());
    for (size_t i = 0; i < std::min(con.size(), senza.size()); ++i)
        ASSERT_EQ(con[i], senza[i]) << "the first difference, frame " << i;
}

// A log that cannot be written (a folder of that name): one line on standard error, the program
// does its work and leaves as usual.
TEST_F(Programma_, UnwritableLogSaysSoOnceAndTheWorkGoesOn)
{
    fs::create_directory(cartella->Log());
    unit->set_cfg(14, 0);
    Programma("2" + Giu(2) + kEnter + Giu(1) + kEnter + kEsc + "q");
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(ovi27_main(), 0);
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(unit->cfg(14), 1);
    EXPECT_EQ(err,
              "ovi27: job log ovi27-jobs.csv not written (is a directory); the work goes "
              "on without it\n");
}

// A program killed at any moment leaves a log whose every line is whole: a child appends lines
// (with quotes, commas and line ends in a file name) until the parent kills it at a random size.
TEST_F(Programma_, KilledAtAnyMomentLeavesOnlyWholeLines)
{
    std::mt19937 rng(27);
    for (int prova = 0; prova < 20; ++prova) {
        fs::remove(cartella->Log());
        const off_t soglia = static_cast<off_t>(std::uniform_int_distribution<int>(1, 40000)(rng));
        pid_t figlio = fork();
        ASSERT_GE(figlio, 0);
        if (figlio == 0) {
            SessioneEdizione("en");
            SessioneUnita("test port", 27, 39);
            for (uint32_t n = 0;; ++n) {
                GiornaleCaricamento("a \"quoted\", name\nover two lines.ovi", (int16_t)(n % 60), 0);
                GiornaleScrittura(8, (uint8_t)n, (uint8_t)(n >> 8), 0);
            }
        }
        struct stat st {};
        while (::stat(cartella->Log().c_str(), &st) != 0 || st.st_size < soglia) {}
        ::kill(figlio, SIGKILL);
        int stato = 0;
        ::waitpid(figlio, &stato, 0);
        ASSERT_TRUE(WIFSIGNALED(stato));

        // Every line ended is whole. The kernel may stop a write between two pages when the
        // process is killed, so the file can end on the start of a line ...
        bool whole = false;
        auto recs = Records(FileText(cartella->Log()), &whole);
        ASSERT_GE(recs.size(), 1u);
        EXPECT_EQ(recs[0][0], "time");
        for (size_t i = 1; i < recs.size(); ++i) {
            ASSERT_EQ(recs[i].size(), 12u) << "try " << prova << " line " << i;
            EXPECT_TRUE(recs[i][4] == "load" || recs[i][4] == "write");
            if (recs[i][4] == "load") {
                EXPECT_EQ(recs[i][5], "a \"quoted\", name\nover two lines.ovi");
            }
        }
        // ... which the next program to open the log takes out before its own first line.
        WholeAfterTheNextOpen(cartella->Log(), recs.size(), prova);
    }
}

// The whole program killed at a random moment of a long run of edits (ignition-type changes, four
// lines each) leaves only whole lines.
TEST_F(Programma_, ProgramKilledMidRunLeavesOnlyWholeLines)
{
    std::mt19937 rng(2027);
    for (int prova = 0; prova < 8; ++prova) {
        fs::remove(cartella->Log());
        const off_t soglia =
            static_cast<off_t>(std::uniform_int_distribution<int>(200, 60000)(rng));
        pid_t figlio = fork();
        ASSERT_GE(figlio, 0);
        if (figlio == 0) {
            std::string tasti = "2";
            for (int n = 0; n < 2000; ++n) tasti += kEnter + Giu(1) + kEnter;
            Programma(tasti);
            try {
                ovi27_main();
            } catch (...) {}
            _exit(0);
        }
        struct stat st {};
        bool finito = false;
        while (::stat(cartella->Log().c_str(), &st) != 0 || st.st_size < soglia) {
            if (::waitpid(figlio, nullptr, WNOHANG) == figlio) {
                finito = true;
                break;
            }
        }
        if (!finito) {
            ::kill(figlio, SIGKILL);
            ::waitpid(figlio, nullptr, 0);
        }

        // Every line ended is whole. The kernel may stop a write between two pages when the
        // process is killed, so the file can end on the start of a line ...
        bool whole = false;
        auto recs = Records(FileText(cartella->Log()), &whole);
        ASSERT_GE(recs.size(), 2u) << "try " << prova;
        EXPECT_EQ(recs[1][4], "connect");
        for (size_t i = 1; i < recs.size(); ++i) ASSERT_EQ(recs[i].size(), 12u);
        EXPECT_GE(::stat(cartella->Log().c_str(), &st), 0);
        EXPECT_GE(st.st_size, soglia) << "killed before the log grew: the run was too short";
        // ... which the next program to open the log takes out before its own first line.
        WholeAfterTheNextOpen(cartella->Log(), recs.size(), prova);
    }
}

// Two programs appending to the same log at once: one header, every line whole and none lost.
TEST_F(Programma_, TwoProgramsAtOnceDoNotInterleave)
{
    const int kRighe = 3000;
    pid_t figli[2];
    for (int k = 0; k < 2; ++k) {
        figli[k] = fork();
        ASSERT_GE(figli[k], 0);
        if (figli[k] == 0) {
            SessioneEdizione(k == 0 ? "en" : "it");
            SessioneUnita(k == 0 ? "first port" : "second port", 27, 39);
            for (int n = 0; n < kRighe; ++n) GiornaleScrittura(5, (uint8_t)n, (uint8_t)k, 0);
            _exit(0);
        }
    }
    for (pid_t f : figli) {
        int stato = 0;
        ::waitpid(f, &stato, 0);
        EXPECT_TRUE(WIFEXITED(stato) && WEXITSTATUS(stato) == 0);
    }
    bool whole = false;
    auto recs = Records(FileText(cartella->Log()), &whole);
    EXPECT_TRUE(whole);
    ASSERT_EQ(recs.size(), 1u + 2 * kRighe);
    EXPECT_EQ(recs[0][0], "time");
    int per[2] = {0, 0};
    for (size_t i = 1; i < recs.size(); ++i) {
        ASSERT_EQ(recs[i].size(), 12u);
        int k = recs[i][1] == "en" ? 0 : 1;
        EXPECT_EQ(recs[i][2], k == 0 ? "first port" : "second port");
        EXPECT_EQ(recs[i][8], std::to_string(k));
        ++per[k];
    }
    EXPECT_EQ(per[0], kRighe);
    EXPECT_EQ(per[1], kRighe);
}

}  // namespace
