// Restore points, run as the whole program on the simulated unit: before a load, the reset and
// the vehicle setup's memory erase the unit's 60 parameters go to restore/ with a job-log line;
// a unit that fails the reads, a key, or a restore/ that cannot be written stop the action before
// anything is written; with restore points off the unit sees the frames it always saw.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <regex>

#include "tests/file/file_fixture.h"
#include "tests/giornale/giornale_fixture.h"
#include "tests/support/frames.h"
#include "tests/support/posix_only.h"
#include "texts/texts.h"

namespace {

using namespace regolazione_test;
using namespace giornale_test;
using file_test::Block;
using file_test::Bytes;
using file_test::ReadBytes;
using file_test::WriteBytes;

constexpr uint8_t kFirst = 0xA2;
constexpr int kBlock = 60;

const std::string kReset = Frame({5, 7, 0});   // the reset and the erase: Cfg 7 := 0
const std::string kProgOn = Frame({0x0C, 1});  // a load begins with programming mode on
const Bytes kPrima = Block(0x40, 3);           // the unit's block before the action
const Bytes kFile = Block(0x11, 1);            // the parameter file loaded

// Action, setting (the file), address, old, new, old value, new value, outcome of each line.
std::vector<std::string> Righe(const fs::path& log)
{
    std::vector<std::string> out;
    auto recs = Records(FileText(log));
    for (size_t i = 1; i < recs.size(); ++i) {
        std::string s;
        for (size_t k = 4; k < recs[i].size(); ++k) s += (k > 4 ? "|" : "") + recs[i][k];
        out.push_back(s);
    }
    return out;
}

// The entries of restore/, sorted; empty when there is no such folder.
std::vector<std::string> Punti()
{
    std::vector<std::string> v;
    std::error_code ec;
    if (!fs::is_directory("restore", ec)) return v;
    for (const auto& e : fs::directory_iterator("restore"))
        v.push_back(e.path().filename().string());
    std::sort(v.begin(), v.end());
    return v;
}

class Ripristino_ : public ProgrammaConGiornale {
protected:
    void SetUp() override
    {
        ProgrammaConGiornale::SetUp();
        punti_ripristino = 1;
        SetBlocco(kPrima);
        WriteBytes("car.ovi", kFile);
    }
    // A new run of the program on a new unit holding `blocco`, in the same working folder.
    void Nuovo(const Bytes& blocco, int8_t punti)
    {
        UnitOnPort::TearDown();
        UnitOnPort::SetUp();
        GiornaleChiudi();
        punti_ripristino = punti;
        SetBlocco(blocco);
        ultimo_tasto_ms = 0;
        cont = 0;
    }
    void SetBlocco(const Bytes& b)
    {
        for (int k = 0; k < kBlock; k++) unit->set_par((uint8_t)(kFirst + k), b[(size_t)k]);
    }
    void TearDown() override
    {
        KeepScreenOnFailure("ripristino_");
        ProgrammaConGiornale::TearDown();
    }
    // The program run with these keys, then Q; what it said on standard error.
    std::string Corsa(const std::string& tasti)
    {
        Programma(tasti + "q");
        ::testing::internal::CaptureStderr();
        try {
            EXPECT_EQ(ovi27_main(), 0);
        } catch (const headless::ScenarioEnd&) {
            ADD_FAILURE() << "the keys ran out before Q";
        }
        return ::testing::internal::GetCapturedStderr();
    }
    // The requests the unit received, in order.
    std::vector<std::string> Richieste() const { return scenario::requests(*unit); }
    Bytes Blocco() const
    {
        Bytes b;
        for (int k = 0; k < kBlock; k++) b.push_back(unit->par((uint8_t)(kFirst + k)));
        return b;
    }
};

// The 60 reads of the parameter block, as a save makes them.
std::vector<std::string> LettureBlocco()
{
    std::vector<std::string> v;
    for (int k = 0; k < kBlock; k++) v.push_back(Frame({7, (uint8_t)(kFirst + k)}));
    return v;
}

// Index of the first request that is a write, a command or programming mode (anything that is
// neither a read nor the connection's, the version's or the disconnection's), or -1.
long PrimaScrittura(const std::vector<std::string>& r)
{
    for (size_t i = 0; i < r.size(); ++i) {
        const std::string c = r[i].substr(0, 2);
        if (c == "05" || c == "08" || c == "0C" || c == "0D") return (long)i;
    }
    return -1;
}

struct Azione {
    const char* nome;
    const char* azione;       // as the file's name says it
    std::string tasti;        // from the main menu back to it
    std::string distruttivo;  // the action's first frame
    std::string riga_dopo;    // the job log's line that follows the restore point's
};

void PrintTo(const Azione& a, std::ostream* os) { *os << a.nome; }

class OgniAzione : public Ripristino_, public ::testing::WithParamInterface<Azione> {};

// The restore point holds the unit's bytes as they were, is named for the time, the customer
// code and the action, has its job-log line just before the action's, and its 60 reads come just
// before the action's first frame.
TEST_P(OgniAzione, KeepsTheUnitsParametersBeforeTheAction)
{
    const Azione& a = GetParam();
    std::vector<std::string> richieste_a_meta;
    // The screen half way through the reads, as the installer sees it.
    headless::every(20, [this, &richieste_a_meta] {
        const auto r = Richieste();
        if (!richieste_a_meta.empty() || r.empty() || r.back() != Frame({7, kFirst + 30u})) return;
        richieste_a_meta = r;
        headless::write_png(
            scenario::output_path(std::string("ripristino_lettura_") + GetParam().nome + ".png"));
    });
    Corsa(a.tasti);

    const auto punti = Punti();
    ASSERT_EQ(punti.size(), 1u);
    EXPECT_TRUE(std::regex_match(
        punti[0], std::regex(std::string("[0-9]{8}-[0-9]{6}-39-before-") + a.azione + "\\.ovi")))
        << punti[0];
    EXPECT_EQ(ReadBytes("restore/" + punti[0]), kPrima);

    const auto righe = Righe(cartella->Log());
    const auto it =
        std::find(righe.begin(), righe.end(), "restore|restore/" + punti[0] + "||||||ok");
    ASSERT_NE(it, righe.end()) << ::testing::PrintToString(righe);
    ASSERT_NE(it + 1, righe.end());
    EXPECT_EQ(*(it + 1), a.riga_dopo);
    EXPECT_EQ(std::count_if(righe.begin(), righe.end(),
                            [](const std::string& s) { return s.rfind("restore|", 0) == 0; }),
              1);

    const auto r = Richieste();
    const long w = PrimaScrittura(r);
    ASSERT_GE(w, (long)kBlock);
    EXPECT_EQ(r[(size_t)w], a.distruttivo);
    EXPECT_EQ(std::vector<std::string>(r.begin() + w - kBlock, r.begin() + w), LettureBlocco());

    // While the unit was read the window said so, over the screen of the action.
    EXPECT_FALSE(richieste_a_meta.empty());
    EXPECT_NE(scenario::drawn(txt_punto_lettura), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Azioni, OgniAzione,
                         ::testing::Values(Azione{"Load", "load", "32" + kEnter + kEsc, kProgOn,
                                                  "load|car.ovi||||||started"},
                                           Azione{"Reset", "reset", "4y", kReset, "reset|||||||ok"},
                                           Azione{"Erase", "erase", "2" + kFine + kEnter + kEnter,
                                                  kReset, "reset|||||||ok"}),
                         [](const auto& info) { return std::string(info.param.nome); });

// The load's restore point is the unit before the load, and the unit is the file afterwards (but
// the byte a load never sends): loading the restore point again gives back the unit as it was.
// The second load's point, taken in the same second of the virtual clock, gets "-2" and leaves
// the first as it was.
TEST_F(Ripristino_, LoadingTheRestorePointGivesTheUnitBack)
{
    Corsa("32" + kEnter + kEsc);
    Bytes atteso = kFile;
    atteso[6] = kPrima[6];
    const Bytes dopo = Blocco();
    EXPECT_EQ(dopo, atteso);
    const auto punti = Punti();
    ASSERT_EQ(punti.size(), 1u);

    // As the README tells it: the file copied into the working folder and loaded.
    fs::copy_file("restore/" + punti[0], "back.ovi");
    fs::remove("car.ovi");
    Nuovo(dopo, 1);
    Corsa("32" + kEnter + kEsc);
    EXPECT_EQ(Blocco(), kPrima);
    const std::string base = punti[0].substr(0, punti[0].size() - 4);
    EXPECT_EQ(Punti(), (std::vector<std::string>{base + "-2.ovi", punti[0]}));  // sorted
    EXPECT_EQ(ReadBytes("restore/" + punti[0]), kPrima);
    EXPECT_EQ(ReadBytes("restore/" + base + "-2.ovi"), dopo);
}

struct Fallimento {
    const char* nome;
    // Set up before the run: the unit, restore/.
    std::function<void(sim::Unit&)> prima;
    bool con_chiave;    // a key pressed half way through the reads
    const char* esito;  // the job-log line's outcome
    const char* detto;  // on standard error ("" nothing)
    bool letture;       // the unit was read at all
    bool time_out;      // the time-out screen was shown
};

void PrintTo(const Fallimento& f, std::ostream* os) { *os << f.nome; }

class OgniFallimento : public Ripristino_, public ::testing::WithParamInterface<Fallimento> {};

// Whatever stops the restore point, the reset is not sent and nothing at all is written to the
// unit; the job log says what became of the point.
TEST_P(OgniFallimento, NothingIsWrittenToTheUnit)
{
    const Fallimento& c = GetParam();
    c.prima(*unit);
    Programma("4");
    const uint64_t y_ms = ultimo_tasto_ms + 10000;
    if (std::string(c.nome) == "UnitGoesSilent")
        headless::checkpoint([this] { unit->silent_after(20); });
    Programma("y");
    if (c.con_chiave) headless::key('1', y_ms + 300);  // '1' would open the live data
    // The time-out screen or the refusal waits for a key: its picture, then the key.
    if (!c.con_chiave) {
        headless::checkpoint([&c] {
            headless::write_png(
                scenario::output_path(std::string("ripristino_") + c.nome + ".png"));
        });
        Programma("x");
    }
    const std::string detto = Corsa("");

    const auto r = Richieste();
    EXPECT_EQ(PrimaScrittura(r), -1) << ::testing::PrintToString(r);
    // The block's reads after start-up (which reads Par 189, inside the block, before the
    // hardware version 02 02).
    const auto blocco = LettureBlocco();
    const auto avvio = std::find(r.begin(), r.end(), "02 02");
    ASSERT_NE(avvio, r.end());
    const long letture = std::count_if(avvio, r.end(), [&blocco](const std::string& f) {
        return std::find(blocco.begin(), blocco.end(), f) != blocco.end();
    });
    if (c.letture)
        EXPECT_GT(letture, 0);
    else
        EXPECT_EQ(letture, 0);
    EXPECT_EQ(r.back(), "09 09");  // the disconnection at Q

    const auto righe = Righe(cartella->Log());
    const auto it = std::find_if(righe.begin(), righe.end(),
                                 [](const std::string& s) { return s.rfind("restore|", 0) == 0; });
    ASSERT_NE(it, righe.end()) << ::testing::PrintToString(righe);
    EXPECT_TRUE(std::regex_match(*it, std::regex("restore\\|restore/[0-9]{8}-[0-9]{6}-39-before-"
                                                 "reset\\.ovi\\|\\|\\|\\|\\|\\|" +
                                                 std::string(c.esito))))
        << *it;
    EXPECT_EQ(std::count_if(righe.begin(), righe.end(),
                            [](const std::string& s) { return s.rfind("reset|", 0) == 0; }),
              0);
    if (Punti().size() > 0) ADD_FAILURE() << "a restore point was kept: " << Punti()[0];

    EXPECT_EQ(scenario::drawn("TIMEOUT ERROR !") != nullptr, c.time_out);
    if (*c.detto) {
        EXPECT_EQ(std::count(detto.begin(), detto.end(), '\n'), 1) << detto;
        EXPECT_NE(detto.find(c.detto), std::string::npos) << detto;
        EXPECT_NE(detto.find("--no-restore-points"), std::string::npos) << detto;
        // The same on the screen.
        EXPECT_NE(scenario::drawn(txt_punto_negato), nullptr);
        EXPECT_NE(scenario::drawn(txt_punto_senza), nullptr);
        EXPECT_TRUE(scenario::drawn_containing(c.detto));
    } else {
        EXPECT_EQ(detto.find("restore point"), std::string::npos) << detto;
    }
}

void Nulla(sim::Unit&) {}

INSTANTIATE_TEST_SUITE_P(
    Casi, OgniFallimento,
    ::testing::Values(
        // The unit answers 20 more requests, then nothing: the reads give up with the time-out
        // screen, as a save's do.
        Fallimento{"UnitGoesSilent", Nulla, false, "given up", "", true, true},
        Fallimento{"KeyDuringTheReads", Nulla, true, "stopped by a key", "", true, false},
        // A file where the folder should be: refused before the unit is read.
        Fallimento{"FileNamedRestore", [](sim::Unit&) { WriteBytes("restore", Bytes{1}); }, false,
                   "not written", "restore/: a file of that name is in the way", false, false}),
    [](const auto& info) { return std::string(info.param.nome); });

// A read-only restore/ (for an installer, not the superuser): the unit is read, the point cannot
// be written, the reset is not sent.
TEST_F(Ripristino_, ReadOnlyFolderRefusesAndSendsNothing)
{
#ifdef _WIN32
    POSIX_ONLY("a folder that refuses new files");
#else
    ASSERT_EQ(::mkdir("restore", 0555), 0);
    ASSERT_EQ(::chmod(cartella->Dir().c_str(), 0777), 0);
    std::string detto;
    Programma("4yx");  // x dismisses the refusal
    file_test::AsOrdinaryUser([&] { detto = Corsa(""); });

    const auto r = Richieste();
    EXPECT_EQ(PrimaScrittura(r), -1) << ::testing::PrintToString(r);
    EXPECT_TRUE(Punti().empty());
    EXPECT_EQ(std::count(detto.begin(), detto.end(), '\n'), 1) << detto;
    EXPECT_NE(detto.find("permission denied"), std::string::npos) << detto;
    EXPECT_NE(detto.find("--no-restore-points"), std::string::npos) << detto;
    EXPECT_TRUE(scenario::drawn_containing("permission denied"));
#endif
}

// With restore points off the unit sees exactly what it sees with them on, less the 60 reads
// before each action: the frames a load, a reset and an erase always had.
TEST_F(Ripristino_, OffGivesTheFramesWithoutTheReads)
{
    auto corsa = [this](bool punti) {
        Nuovo(kPrima, punti ? 1 : 0);
        for (const auto& e : fs::directory_iterator(cartella->Dir())) fs::remove_all(e.path());
        WriteBytes("car.ovi", kFile);
        Corsa("32" + kEnter + kEsc + "4y" + "2" + kFine + kEnter + kEnter);
        std::vector<std::string> visti;
        for (const auto& e : unit->log())
            visti.push_back((e.from_tool ? "> " : "< ") + scenario::hex(e.bytes));
        return visti;
    };
    const auto con = corsa(true);
    EXPECT_EQ(Punti().size(), 3u);
    const auto senza = corsa(false);
    EXPECT_FALSE(fs::exists("restore"));

    // The reads of a restore point: request and reply, 60 times, right before the action.
    std::vector<std::string> tolti;
    int blocchi = 0;
    const auto letture = LettureBlocco();
    for (size_t i = 0; i < con.size();) {
        bool blocco = i + 2 * kBlock < con.size();
        for (int k = 0; blocco && k < kBlock; k++)
            blocco = con[i + 2 * (size_t)k] == "> " + letture[(size_t)k];
        if (blocco) {
            const std::string dopo = con[i + 2 * kBlock];
            if (dopo == "> " + kProgOn || dopo == "> " + kReset) {
                ++blocchi;
                i += 2 * kBlock;
                continue;
            }
        }
        tolti.push_back(con[i++]);
    }
    EXPECT_EQ(blocchi, 3);
    EXPECT_EQ(std::count(senza.begin(), senza.end(), "> " + kReset), 2);
    EXPECT_EQ(std::count(senza.begin(), senza.end(), "> " + kProgOn), 1);
    EXPECT_EQ(tolti, senza);
}

}  // namespace
