// `ovi27-log jobs`: the job log as an aligned table, oldest first, each connection headed by a
// one-line summary; or, with --csv, the selected lines as the log holds them.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "tools/ovi27-log/jobs.h"
#include "tools/ovi27-log/ovi27_log.h"
#include "valori/colonne.h"

namespace {

// The columns: the header line the job log is written with, cut at its commas.
const std::vector<std::string> kColonne = [] {
    std::vector<std::string> colonne(1);
    for (const char* c = GIORNALE_INTESTAZIONE; *c != '\n'; ++c) {
        if (*c == ',')
            colonne.emplace_back();
        else
            colonne.back() += *c;
    }
    return colonne;
}();
// One RFC 4180 record from `s` at `pos`: its fields, and its text up to and including its line
// end; `aperto` for a quote left open (then only the line it opens on is taken). False at the end
// of the text.
bool LeggiRecord(const std::string& s, size_t& pos, std::vector<std::string>& campi,
                 std::string& testo, bool& aperto)
{
    aperto = false;
    if (pos >= s.size()) return false;
    size_t inizio = pos;
    campi.assign(1, "");
    bool tra_virgolette = false;
    while (pos < s.size()) {
        char c = s[pos++];
        if (tra_virgolette) {
            if (c == '"') {
                if (pos < s.size() && s[pos] == '"') {
                    campi.back() += '"';
                    ++pos;
                } else {
                    tra_virgolette = false;
                }
            } else {
                campi.back() += c;
            }
        } else if (c == '"') {
            tra_virgolette = true;
        } else if (c == ',') {
            campi.emplace_back();
        } else if (c == '\n') {
            break;
        } else if (c == '\r' && pos < s.size() && s[pos] == '\n') {
            ++pos;
            break;
        } else {
            campi.back() += c;
        }
    }
    // A quote left open runs on into the lines after it. A field may hold a line end, but a
    // record over several lines that is not whole (a quote still open, a wrong number of fields)
    // is one bad line, whose quote was never closed: the lines after it are records of their own.
    const size_t fine_riga = s.find('\n', inizio);
    if (fine_riga != std::string::npos && fine_riga + 1 < pos &&
        (tra_virgolette || campi.size() != kColonne.size())) {
        pos = fine_riga + 1;
        tra_virgolette = true;
    }
    aperto = tra_virgolette;
    testo = s.substr(inizio, pos - inizio);
    if (testo.empty() || testo.back() != '\n') testo += '\n';
    return true;
}

// The next record's text from the log, read line by line rather than the whole file at once: a
// line, and the lines after it while a quote is left open (a field may hold a line end), each
// with its end. False at the end of the file.
bool TestoRecord(std::istream& f, std::string& testo)
{
    testo.clear();
    bool aperto = false;
    std::string riga;
    while (std::getline(f, riga)) {
        testo += riga;
        if (!f.eof()) testo += '\n';
        aperto ^= std::count(riga.begin(), riga.end(), '"') % 2 != 0;
        if (!aperto) break;
    }
    return !testo.empty();
}

// Width of a UTF-8 text in characters.
size_t Larghezza(const std::string& s)
{
    size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

std::string Riempi(const std::string& s, size_t w)
{
    size_t l = Larghezza(s);
    return l >= w ? s : s + std::string(w - l, ' ');
}

// Counts one line of the log in its connection's summary.
void Conta(Collegamento& k, const std::vector<std::string>& c)
{
    if (c[ACTION] == "write") {
        ++k.scritture;
        if (c[OUTCOME] == "ok") ++k.ok;
        if (c[OUTCOME] == "given up") ++k.rinunce;
        if (c[OUTCOME] == "stopped by a key") ++k.tasti;
    } else if (c[ACTION] == "load") {
        // A load has a line when it starts and one when it ends: the end counts.
        if (c[OUTCOME] != "started" && c[OUTCOME] != "not finished") ++k.carichi;
    } else if (c[ACTION] == "save") {
        ++k.salvataggi;
    } else if (c[ACTION] == "reset") {
        ++k.reset;
    } else if (c[ACTION] == "restore") {
        if (c[OUTCOME] == "ok")
            ++k.punti;
        else
            ++k.punti_mancati;
    } else if (c[ACTION] == "password") {
        ++k.password;
    } else if (c[ACTION] == "lost") {
        if (k.persi == 0) {
            k.perso_primo = c[OLD_VALUE];
            k.perso_perche = c[SETTING];
        }
        k.persi += std::atol(c[NEW].c_str());
        k.perso_ultimo = c[NEW_VALUE];
    }
}

// The summary line of connection `n` (counted from 1, the log's first connection).
std::string Riassunto(const Collegamento& c, size_t n)
{
    std::ostringstream o;
    o << "== connection " << n << ", " << c.ora << ": " << (c.porta.empty() ? "?" : c.porta)
      << ", edition " << c.edizione << ", unit HW " << (c.unita.empty() ? "?" : c.unita)
      << ", customer code " << (c.codice.empty() ? "?" : c.codice) << ": " << c.scritture
      << " write" << (c.scritture == 1 ? "" : "s") << " (" << c.ok << " ok, " << c.rinunce
      << " given up, " << c.tasti << " stopped by a key), " << c.carichi << " load"
      << (c.carichi == 1 ? "" : "s") << ", " << c.salvataggi << " save"
      << (c.salvataggi == 1 ? "" : "s") << ", " << c.reset << " reset" << (c.reset == 1 ? "" : "s")
      << ", " << c.password << " password change" << (c.password == 1 ? "" : "s");
    // Said only when there were any, so that a log of editions without restore points reads as
    // it always did.
    if (c.punti > 0 || c.punti_mancati > 0) {
        o << ", " << c.punti << " restore point" << (c.punti == 1 ? "" : "s");
        if (c.punti_mancati > 0) o << " (" << c.punti_mancati << " not taken)";
    }
    o << "; ";
    if (c.persi > 0)
        o << c.persi << " line" << (c.persi == 1 ? "" : "s") << " lost from " << c.perso_primo
          << " to " << c.perso_ultimo << " (" << c.perso_perche << "); ";
    o << (c.fine.empty() ? "not disconnected in the log" : "disconnected " + c.fine);
    return o.str();
}

// The dates of --since and --until in seconds (--until a date alone: to the end of its day);
// false, said, for one that is not a date.
bool LeggiIntervallo(const OpzioniJobs& opzioni, long long& da, long long& a)
{
    bool solo_data = false;
    if (opzioni.since && !LeggiData(*opzioni.since, da, nullptr)) {
        std::cerr << "ovi27-log: --since " << *opzioni.since
                  << ": not a date (YYYY-MM-DD or YYYY-MM-DDTHH:MM[:SS])\n";
        return false;
    }
    if (opzioni.until) {
        if (!LeggiData(*opzioni.until, a, &solo_data)) {
            std::cerr << "ovi27-log: --until " << *opzioni.until
                      << ": not a date (YYYY-MM-DD or YYYY-MM-DDTHH:MM[:SS])\n";
            return false;
        }
        if (solo_data) {
            // The whole day: up to the next day's midnight, local time.
            std::time_t t = static_cast<std::time_t>(a);
            std::tm tm{};
            localtime_r(&t, &tm);
            tm.tm_mday += 1;
            tm.tm_isdst = -1;
            a = static_cast<long long>(std::mktime(&tm)) - 1;
        }
    }
    return true;
}

}  // namespace

// Reads the log's lines between `da` and `a` into `righe`, oldest first, and its header line as
// it stands into `intestazione`. A bad line is left out, said with its line number, and marks
// `sbagliate`. Returns 0, or the status to end with when the log cannot be read at all.
int LeggiRighe(const OpzioniJobs& opzioni, long long da, long long a, std::string& intestazione,
               std::vector<Riga>& righe, bool& sbagliate)
{
    std::ifstream f(opzioni.file, std::ios::binary);
    if (!f) {
        std::cerr << "ovi27-log: " << opzioni.file << ": cannot be opened (no such file?)\n";
        return 1;
    }
    std::string s;  // one record at a time
    size_t pos = 0;
    std::vector<std::string> campi;
    std::string testo;
    bool aperto = false;
    if (!TestoRecord(f, s) || !LeggiRecord(s, pos, campi, intestazione, aperto) ||
        campi != kColonne) {
        std::cerr << "ovi27-log: " << opzioni.file
                  << ": not a job log (the first line is not its header)\n";
        return 2;
    }
    // The lines after a bad one are read on. The log is read a record at a time (a quote left
    // open takes the lines after it along, which are then read on one by one).
    s.clear();
    pos = 0;
    for (size_t n = 2, righe_testo = 0;; n += righe_testo) {
        if (pos >= s.size()) {
            if (!TestoRecord(f, s)) break;
            pos = 0;
        }
        if (!LeggiRecord(s, pos, campi, testo, aperto)) break;
        righe_testo = static_cast<size_t>(std::count(testo.begin(), testo.end(), '\n'));
        // A last line without its end is one a program killed while appending left cut short;
        // the next edition to open the log takes it out.
        if (pos >= s.size() && (aperto || s.back() != '\n')) {
            std::cerr << "ovi27-log: " << opzioni.file << ": line " << n
                      << " cut short (a program stopped while writing it): left out\n";
            break;
        }
        if (aperto || campi.size() != kColonne.size()) {
            std::cerr << "ovi27-log: " << opzioni.file << ": line " << n << ": "
                      << (aperto ? "a quote left open, " : "") << kColonne.size()
                      << " fields expected: left out\n";
            sbagliate = true;
            continue;
        }
        Riga r;
        if (!LeggiData(campi[TIME], r.quando, nullptr)) {
            std::cerr << "ovi27-log: " << opzioni.file << ": line " << n << ": bad time '"
                      << campi[TIME] << "': left out\n";
            sbagliate = true;
            continue;
        }
        if (opzioni.since && r.quando < da) continue;
        if (opzioni.until && r.quando > a) continue;
        // Only what the output needs: the text for --csv, the fields for the table.
        if (opzioni.csv)
            r.testo = std::move(testo);
        else
            r.campi = std::move(campi);
        r.ordine = righe.size();
        righe.push_back(std::move(r));
    }
    if (f.bad()) {
        std::cerr << "ovi27-log: " << opzioni.file << ": cannot be read\n";
        return 1;
    }
    // Oldest first; two programs appending at once may have crossed by a second.
    std::stable_sort(righe.begin(), righe.end(),
                     [](const Riga& x, const Riga& y) { return x.quando < y.quando; });
    return 0;
}

// Connections: from a connect line to the disconnect of the same edition and port, each with its
// counts; every row read inside one is marked with its connection's index.
std::vector<Collegamento> Raggruppa(std::vector<Riga>& righe)
{
    std::vector<Collegamento> collegamenti;
    std::map<std::string, int> aperti;
    for (Riga& r : righe) {
        const auto& c = r.campi;
        std::string chiave = c[EDITION] + '\n' + c[PORT];
        if (c[ACTION] == "connect") {
            Collegamento k;
            k.ora = c[TIME];
            k.edizione = c[EDITION];
            k.porta = c[PORT];
            k.unita = c[UNIT];
            k.codice = c[NEW];
            aperti[chiave] = static_cast<int>(collegamenti.size());
            collegamenti.push_back(k);
        }
        auto it = aperti.find(chiave);
        if (it == aperti.end()) continue;
        r.collegamento = it->second;
        Collegamento& k = collegamenti[static_cast<size_t>(it->second)];
        Conta(k, c);
        if (c[ACTION] == "disconnect") {
            k.fine = c[TIME];
            aperti.erase(it);
        }
    }
    return collegamenti;
}

namespace {

// The output: with --csv the header and the selected lines as the log holds them; else the
// table, a write's bytes and values shown as "before -> after" ("?" for a byte not known before),
// the other lines' number (a load's parameters, a connection's customer code) alone, and each
// connection's summary above its connect line.
void Stampa(const OpzioniJobs& opzioni, const std::string& intestazione,
            const std::vector<Riga>& righe, const std::vector<Collegamento>& collegamenti)
{
    if (opzioni.csv) {
        std::cout << intestazione;
        for (const Riga& r : righe) std::cout << r.testo;
        return;
    }
    const std::vector<std::string> titoli = {"time",    "edition", "port",  "unit",   "action",
                                             "setting", "address", "bytes", "values", "outcome"};
    auto celle = [](const std::vector<std::string>& c) {
        const bool scrittura = c[ACTION] == "write";
        auto freccia = [scrittura](const std::string& x, const std::string& y) {
            if (x.empty() && y.empty()) return std::string();
            if (!scrittura && x.empty()) return y;
            return (x.empty() ? "?" : x) + " -> " + y;
        };
        return std::vector<std::string>{c[TIME],
                                        c[EDITION],
                                        c[PORT],
                                        c[UNIT],
                                        c[ACTION],
                                        c[SETTING],
                                        c[ADDRESS],
                                        freccia(c[OLD], c[NEW]),
                                        freccia(c[OLD_VALUE], c[NEW_VALUE]),
                                        c[OUTCOME]};
    };
    std::vector<std::vector<std::string>> tabella;
    std::vector<size_t> larghezze(titoli.size());
    for (size_t i = 0; i < titoli.size(); ++i) larghezze[i] = Larghezza(titoli[i]);
    for (const Riga& r : righe) {
        auto c = celle(r.campi);
        for (auto& x : c)
            std::replace_if(
                x.begin(), x.end(), [](char ch) { return ch == '\n' || ch == '\r'; }, ' ');
        for (size_t i = 0; i < c.size(); ++i)
            larghezze[i] = std::max(larghezze[i], Larghezza(c[i]));
        tabella.push_back(std::move(c));
    }
    auto stampa = [&](const std::vector<std::string>& c) {
        std::string linea;
        for (size_t i = 0; i < c.size(); ++i)
            linea += (i + 1 < c.size() ? Riempi(c[i], larghezze[i] + 2) : c[i]);
        while (!linea.empty() && linea.back() == ' ') linea.pop_back();
        std::cout << linea << '\n';
    };
    stampa(titoli);
    for (size_t i = 0; i < righe.size(); ++i) {
        if (righe[i].campi[ACTION] == "connect" && righe[i].collegamento >= 0)
            std::cout << Riassunto(collegamenti[static_cast<size_t>(righe[i].collegamento)],
                                   static_cast<size_t>(righe[i].collegamento) + 1)
                      << '\n';
        stampa(tabella[i]);
    }
}

}  // namespace

int ComandoJobs(const OpzioniJobs& opzioni)
{
    long long da = 0, a = 0;
    if (!LeggiIntervallo(opzioni, da, a)) return 2;
    std::string intestazione;
    std::vector<Riga> righe;
    bool sbagliate = false;
    // The table numbers the connections from the log's first and sums each one up whole, so the
    // whole log is read and grouped before the lines outside --since and --until are left out.
    // A --csv read keeps each line's text, not its fields: its connections are not needed.
    OpzioniJobs lette = opzioni;
    if (!opzioni.csv) {
        lette.since.reset();
        lette.until.reset();
    }
    if (int esito = LeggiRighe(lette, da, a, intestazione, righe, sbagliate)) return esito;
    const std::vector<Collegamento> collegamenti =
        opzioni.csv ? std::vector<Collegamento>() : Raggruppa(righe);
    if (!opzioni.csv)
        std::erase_if(righe, [&](const Riga& r) {
            return (opzioni.since && r.quando < da) || (opzioni.until && r.quando > a);
        });
    Stampa(opzioni, intestazione, righe, collegamenti);
    return sbagliate ? 2 : 0;
}
