// One key script through every screen of the program, from start-up to Q, in the edition this
// binary is built with: main menu, the link's time-out screen, live data, vehicle setup, the reset
// question, software setup with its password prompts and the four regulation screens, file
// management and the browser. It keeps a PNG of every screen, checks that every text of the set
// was drawn and stayed on the screen, and writes the run's recording (frames the unit received,
// texts by their identity, counts) for the comparison of the three editions.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ovi27/ovi27.h"
#include "platform/files.h"
#include "platform/graphics.h"
#include "tests/editions/recording.h"
#include "tests/editions/text_set.h"
#include "tests/link/scenario.h"
#include "tests/support/lit_box.h"
#include "tests/support/scratch.h"
#include "tests/support/screen.h"

namespace fs = std::filesystem;

namespace {

constexpr uint8_t kDown = 80, kDel = 83;

// The script: keys spaced on the virtual clock so that each comes after the exchanges its
// predecessor started (a key already waiting would stop them), PNG shots and actions run just
// before the next key is read.
class Script {
public:
    static constexpr uint64_t kGapMs = 5000;

    explicit Script(fs::path png_dir) : dir_(std::move(png_dir)) {}

    void Keys(const std::string& keys, uint64_t gap_ms = kGapMs)
    {
        for (char c : keys) {
            t_ += gap_ms;
            headless::key(static_cast<uint8_t>(c), t_);
            gap_ms = kGapMs;
        }
    }
    void Extended(uint8_t scan)
    {
        t_ += kGapMs;
        headless::extended(scan, t_);
    }
    void Shot(const std::string& name)
    {
        char prefix[16];
        snprintf(prefix, sizeof prefix, "%02d_", ++shots_);
        const std::string path = (dir_ / (prefix + name + ".png")).string();
        headless::checkpoint([path] { EXPECT_TRUE(headless::write_png(path)) << path; });
    }
    void Do(std::function<void()> fn) { headless::checkpoint(std::move(fn)); }

private:
    fs::path dir_;
    uint64_t t_ = 0;
    int shots_ = 0;
};

// One regulation setting of the script: what Enter does on it.
enum Modo {
    ESC,     // the entry opens; Esc leaves it
    VALORE,  // the entry opens; a value is typed
    SPEGNI,  // a value switched off by Enter; Enter again opens the entry; a value is typed
};
struct PassoRegolazione {
    Modo modo;
    const char* valore;
};

void SchermoRegolazione(Script& s, const std::string& nome,
                        const std::vector<PassoRegolazione>& passi)
{
    for (size_t i = 0; i < passi.size(); i++) {
        const std::string n = nome + "_" + std::to_string(i);
        s.Shot(n);
        s.Keys("\r");
        if (passi[i].modo == SPEGNI) {
            s.Shot(n + "_off");
            s.Keys("\r");
        }
        s.Shot(n + "_entry");
        s.Keys(passi[i].modo == ESC ? std::string("\x1b") : std::string(passi[i].valore) + "\r");
        if (i + 1 < passi.size()) s.Extended(kDown);
    }
    s.Keys("\x1b");
}

class KeyScript : public UnitOnPort {
protected:
    fs::path out_, work_;
    std::optional<ScratchDirectory> scratch_;

    void SetUp() override
    {
        UnitOnPort::SetUp();
        out_ = fs::path(OVI27_TEST_OUTPUT_DIR) / "editions" / OVI27_EDITION;
        work_ = out_ / "work";
        fs::remove_all(out_);
        // The password file and the parameter files go here, kept with the screens' pictures.
        scratch_.emplace(work_, true);
        ASSERT_TRUE(scratch_->entered()) << work_;
    }
    void TearDown() override
    {
        scratch_.reset();
        UnitOnPort::TearDown();
    }

    void Queue(Script& s)
    {
        s.Shot("main_menu");
        // The link's time-out screen, in English in every edition.
        s.Do([this] { unit->inject(sim::Fault::Silence, 21); });
        s.Keys("2");
        s.Shot("timeout");
        s.Keys("x");

        s.Keys("1");
        s.Shot("live_data");
        s.Keys("x", 600);

        // Vehicle setup: every setting, an edit of each kind.
        s.Keys("2");
        for (int i = 0; i <= 11; i++) {
            const std::string n = "vehicle_" + std::to_string(i);
            s.Shot(n);
            switch (i) {
            case 0:
            case 2:
            case 5:
                s.Keys("\r");
                s.Extended(kDown);
                s.Shot(n + "_options");
                s.Keys("\r");
                break;
            case 1:
            case 7:
            case 8:
                s.Keys("\r");
                s.Shot(n + "_entry");
                s.Keys(i == 1 ? "2500\r" : i == 7 ? "220\r" : "25\r");
                break;
            case 9:
                s.Keys("\r");
                s.Extended(kDown);
                s.Keys("\r");
                s.Shot(n + "_rpm");
                s.Keys("1500\r");
                s.Shot(n + "_position");
                s.Keys("100\r");
                s.Shot(n + "_on");
                break;
            case 10:
                s.Keys(" ");
                s.Shot("live_data_from_setup");
                s.Keys("x", 600);
                s.Keys("\r");
                s.Keys("\x1b");
                break;
            case 11:
                s.Keys("\r");
                s.Shot(n + "_erase");
                s.Keys("\r");  // erased: back to the main menu
                break;
            default:
                s.Keys("\r");
                s.Shot(n + "_options");
                s.Keys("\x1b");
                break;
            }
            if (i < 11) s.Extended(kDown);
        }

        s.Keys("4");
        s.Shot("reset_question");
        s.Keys("y");

        // Software setup: a wrong password first, then the four regulation screens.
        s.Keys("5");
        s.Shot("password");
        s.Keys("wrong\r");
        s.Shot("password_wrong");
        s.Keys("x");
        // Settings that can be off: some holding a value, some off, so that both ways are seen.
        s.Do([this] {
            unit->set_par(182, 5);    // idle starting position: +5
            unit->set_cfg(13, 0);     // fixed TPS value at idle: off
            unit->set_par(183, 127);  // out-of-idle starting position: off
            unit->set_cfg(6, 100);    // open-loop actuator position at W.O.T.: 100
            unit->set_par(184, 10);   // opening steps just out of idle: 10
        });
        s.Keys("5");
        s.Keys("mobre\r");
        s.Shot("software_menu");
        s.Keys("\r");
        SchermoRegolazione(s, "idle",
                           {{VALORE, "0.6"},
                            {ESC, ""},
                            {VALORE, "80"},
                            {ESC, ""},
                            {ESC, ""},
                            {SPEGNI, "-3"},
                            {VALORE, "1.2"},
                            {ESC, ""},
                            {VALORE, "0.3"}});
        s.Extended(kDown);
        s.Keys("\r");
        SchermoRegolazione(s, "cruising",
                           {{VALORE, "0.7"},
                            {ESC, ""},
                            {ESC, ""},
                            {VALORE, "4"},
                            {ESC, ""},
                            {ESC, ""},
                            {VALORE, "4"}});
        s.Extended(kDown);
        s.Keys("\r");
        SchermoRegolazione(
            s, "wot", {{ESC, ""}, {ESC, ""}, {VALORE, "4.2"}, {VALORE, "3000"}, {SPEGNI, "60"}});
        s.Extended(kDown);
        s.Keys("\r");
        SchermoRegolazione(s, "other", {{SPEGNI, "12"}, {VALORE, "7"}, {VALORE, "-7"}});
        s.Extended(kDown);
        s.Keys("\r");
        s.Shot("password_current");
        s.Keys("mobre\r");
        s.Shot("password_new");
        s.Keys("abc\r");
        s.Shot("password_confirm");
        s.Do([] { text_file_fault(TEXT_FAULT_CREATE, 0); });  // the file cannot be written
        s.Keys("abc\r");
        s.Shot("password_denied");
        s.Keys("x");
        s.Keys(" ");
        s.Shot("live_data_from_software");
        s.Keys("x", 600);
        s.Keys("\x1b");

        // File management: save, save again over the file, load, erase, nothing left to load.
        s.Keys("3");
        s.Shot("file");
        s.Keys("1");
        s.Shot("file_name");
        s.Keys("demo\r");
        s.Keys("1");
        s.Keys("demo\r");
        s.Shot("file_overwrite");
        s.Keys("n");
        s.Keys("\x1b");
        s.Keys("2");
        s.Shot("browser");
        s.Keys("\r");
        s.Keys("2");
        s.Extended(kDel);
        s.Shot("file_erase");
        // The file goes behind the program's back: the erase fails.
        s.Do([] { fs::remove("demo.ovi"); });
        s.Keys("y");
        s.Keys("2");
        s.Shot("browser_empty");
        s.Keys("\r");
        s.Shot("file_denied");
        s.Keys("x");
        s.Keys("\x1b");

        s.Keys("q");
    }
};

// A drawn text with the names of the set's texts it is.
struct Disegnato {
    core::TextDraw d;
    std::string nomi;  // "" when it is no text of the set
};

// The drawn texts in order; a caption the caption writer broke in two is taken as one text (the
// break depends on the text's length, so editions differ in it).
std::vector<Disegnato> Disegnati(const std::vector<TestoEdizione>& set)
{
    auto nomi = [&set](const std::string& s) {
        std::string n;
        for (const auto& t : set)
            if (s == t.testo) n += (n.empty() ? "" : "|") + t.nome;
        return n;
    };
    const auto& log = headless::texts();
    std::vector<Disegnato> out;
    for (size_t i = 0; i < log.size(); i++) {
        core::TextDraw d = log[i];
        if (!d.console && d.x == 319 && d.y == 110 && i + 1 < log.size() && !log[i + 1].console &&
            log[i + 1].x == 319 && log[i + 1].y == 150) {
            d = log[++i];
            d.text = log[i - 1].text + " " + d.text;
        }
        out.push_back({d, nomi(d.text)});
    }
    return out;
}

bool NomeFra(const std::string& nomi, const std::string& prefisso)
{
    return nomi.rfind(prefisso, 0) == 0 || nomi.find("|" + prefisso) != std::string::npos;
}

TEST_F(KeyScript, EveryScreenInTurn)
{
    Script s(out_);
    Queue(s);
    try {
        ASSERT_EQ(ovi27_main(), 0);
    } catch (const headless::ScenarioEnd&) {
        FAIL() << "the key script ran out before Q: a screen took other keys than expected";
    }
    EXPECT_EQ(headless::keys_left(), 0u);

    const std::vector<TestoEdizione> set = TestiEdizione();
    const std::vector<Disegnato> disegnati = Disegnati(set);

    // The link's and the browser's texts are English in every edition.
    EXPECT_NE(scenario::drawn("TIMEOUT ERROR !"), nullptr);
    EXPECT_TRUE(scenario::drawn_containing("DIRECTORY "));
    EXPECT_TRUE(scenario::drawn_containing("demo.ovi"));

    // Every text of the set was drawn (whole or as part of a line), but for the fatal messages of
    // start-up and of exhausted memory, which end the program and are checked on their own.
    const std::set<std::string> fatali = {"txt_connessione_impossibile", "txt_grafica_impossibile",
                                          "txt_premi_tasto", "txt_memoria"};
    for (const auto& t : set) {
        if (fatali.count(t.nome)) continue;
        bool visto = false;
        for (const auto& d : disegnati)
            visto = visto || d.d.text.find(t.testo) != std::string::npos;
        EXPECT_TRUE(visto) << OVI27_EDITION << ": " << t.nome << " \"" << t.testo
                           << "\" never drawn";
    }

    // Every text drawn stays on the screen, inside its frame; text-screen messages inside their
    // row. Each is drawn again alone, as the screen drew it.
    ASSERT_TRUE(StartGraphics());
    setcolor(WHITE);
    std::set<std::string> provati;
    const std::vector<core::TextDraw> log = headless::texts();  // drawing again adds to the log
    for (const auto& t : log) {
        if (t.console) {
            size_t n = t.text.size();
            if (n && t.text.back() == '\n') n--;
            EXPECT_LE(t.column + static_cast<int>(n) - 1, 80) << OVI27_EDITION << ": " << t.text;
            continue;
        }
        char chiave[64];
        snprintf(chiave, sizeof chiave, "%d,%d,%d,%d,%d,%d|", t.x, t.y, t.font, t.size, t.hjust,
                 t.vjust);
        if (!provati.insert(chiave + t.text).second) continue;
        cleardevice();
        settextstyle(t.font, HORIZ_DIR, t.size);
        settextjustify(t.hjust, t.vjust);
        outtextxy(t.x, t.y, t.text.c_str());
        const Box b = lit_box();
        if (b.empty()) continue;  // a blank
        EXPECT_TRUE(b.left >= 1 && b.right <= 638 && b.top >= 1 && b.bottom <= 478)
            << OVI27_EDITION << ": \"" << t.text << "\" at (" << t.x << ", " << t.y << ") spans "
            << b.left << ".." << b.right << " x " << b.top << ".." << b.bottom;
    }
    closegraph();

    // The recording.
    std::ofstream f(registrazione::Percorso(OVI27_EDITION));
    ASSERT_TRUE(f) << registrazione::Percorso(OVI27_EDITION);
    for (const auto& r : scenario::requests(*unit)) f << "F " << r << "\n";
    std::map<std::string, int> numeri = {{"main_menu_items", 0}, {"software_menu_items", 0},
                                         {"file_menu_items", 0}, {"setting_names", 0},
                                         {"option_lines", 0},    {"value_lines", 0}};
    bool in_vettura = false;  // the title of the setup screen drawn last is the vehicle setup's
    for (const auto& x : disegnati) {
        const core::TextDraw& d = x.d;
        char g[96];
        if (!d.console && d.x == 319 && d.y == 30) in_vettura = NomeFra(x.nomi, "txt_menu_gen[1]");
        if (d.console) {
            snprintf(g, sizeof g, "%d,%d", d.column, d.row);
            f << (x.nomi.empty() ? "P " : "K ") << g << (x.nomi.empty() ? "" : " " + x.nomi)
              << "\n";
            continue;
        }
        const bool riga = d.x == 319 && d.y >= 230 && d.y <= 380 && (d.y - 230) % 30 == 0;
        if (x.nomi.empty()) {
            snprintf(g, sizeof g, "%d,%d,%d,%d,%d,%d", d.y, d.font, d.size, d.color, d.hjust,
                     d.vjust);
            f << "O " << g << "\n";
            numeri["value_lines"] += riga;
            continue;
        }
        snprintf(g, sizeof g, "%d,%d,%d,%d,%d,%d,%d", d.x, d.y, d.font, d.size, d.color, d.hjust,
                 d.vjust);
        f << "T " << g << " " << x.nomi << "\n";
        numeri["main_menu_items"] += NomeFra(x.nomi, "txt_menu_gen[") && d.x == 88;
        numeri["software_menu_items"] += NomeFra(x.nomi, "txt_conf_software[") && d.x == 40;
        numeri["file_menu_items"] += NomeFra(x.nomi, "txt_menu_file[");
        numeri["setting_names"] += d.x == 319 && d.y == 150 && d.vjust == CENTER_TEXT;
        // Only on the vehicle setup: its "OFF" is also the regulation screens' in English.
        numeri["option_lines"] += riga && in_vettura && NomeFra(x.nomi, "txt_vettura_opzioni[");
    }
    for (const auto& [nome, n] : numeri) {
        f << "N " << nome << " " << n << "\n";
        EXPECT_GT(n, 0) << nome;
    }
    ASSERT_TRUE(f.good());
}

}  // namespace
