// ovi27-log report: the page of one connection of the job log to hand the customer. One HTML file
// that holds all it shows (its style sheets, each recording's plot as inline SVG, nothing fetched)
// and prints on A4: the unit, each change, the files loaded and saved, the restore points, and
// the recordings made during the connection with their summaries and plots.
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "sim/recording.h"
#include "tools/ovi27-log/jobs.h"
#include "tools/ovi27-log/ovi27_log.h"

namespace fs = std::filesystem;

namespace {

// A text from the log or from a file name, safe as HTML text and inside a quoted attribute.
std::string Html(const std::string& s)
{
    std::string h;
    h.reserve(s.size());
    for (char c : s) {
        switch (c) {
        case '&': h += "&amp;"; break;
        case '<': h += "&lt;"; break;
        case '>': h += "&gt;"; break;
        case '"': h += "&quot;"; break;
        case '\'': h += "&#39;"; break;
        default: h += c;
        }
    }
    return h;
}

// The log's time "2026-12-13T15:45:01+01:00" as "2026-12-13 15:45:01 +01:00".
std::string Ora(const std::string& t)
{
    std::string s = t;
    if (s.size() >= 19 && s[10] == 'T') {
        s[10] = ' ';
        if (s.size() > 19) s.insert(19, " ");
    }
    return s;
}

// Only the time of day of the log's time, "15:45:01", for the tables' rows.
std::string OraDelGiorno(const std::string& t)
{
    return t.size() >= 19 && t[10] == 'T' ? t.substr(11, 8) : t;
}

// "before -> after" of a write, with "?" for a value not known before.
std::string Freccia(const std::string& prima, const std::string& dopo)
{
    if (prima.empty() && dopo.empty()) return "";
    return Html(prima.empty() ? "?" : prima) + " &rarr; " + Html(dopo);
}

// An outcome, marked when it is not the one hoped for.
std::string Esito(const std::string& esito)
{
    if (esito == "ok") return "ok";
    return "<strong class=\"bad\">" + Html(esito) + "</strong>";
}

// The connection asked for, as an index into `n` connections: `last`, or its number from 1.
bool Scegli(const std::string& quale, size_t n, size_t& indice, std::string& perche)
{
    if (quale == "last") {
        indice = n - 1;
        return true;
    }
    char* fine = nullptr;
    errno = 0;
    const long long k = std::strtoll(quale.c_str(), &fine, 10);
    if (quale.empty() || *fine != 0 || errno != 0 || quale[0] < '0' || quale[0] > '9' || k < 1) {
        perche = "--connection " + quale + ": `last` or a connection's number (1, 2 ...) expected";
        return false;
    }
    if (static_cast<unsigned long long>(k) > n) {
        perche = "--connection " + quale + ": the job log has " + std::to_string(n) +
                 " connection" + (n == 1 ? "" : "s");
        return false;
    }
    indice = static_cast<size_t>(k - 1);
    return true;
}

// The plot's SVG made fit to stand inside the page beside others: no XML declaration, no
// namespace declarations (the page is HTML: an <svg> inside it is SVG without them, and nothing in
// it names a web address), its size left to the style sheet (the viewBox keeps its proportions),
// and every id, and each reference to one, prefixed so that two plots' glyphs and clips never mix.
std::string SvgNellaPagina(const std::string& svg, const std::string& prefisso)
{
    size_t inizio = svg.find("<svg");
    if (inizio == std::string::npos) return "";
    std::string s = svg.substr(inizio);
    const size_t fine_tag = s.find('>');
    if (fine_tag == std::string::npos) return "";
    std::string tag = s.substr(0, fine_tag);
    // The root's attributes that go: its namespaces and its size.
    for (const char* nome : {" xmlns=\"", " xmlns:xlink=\"", " width=\"", " height=\""}) {
        const size_t a = tag.find(nome);
        if (a == std::string::npos) continue;
        const size_t b = tag.find('"', a + std::strlen(nome));
        if (b != std::string::npos) tag.erase(a, b + 1 - a);
    }
    s = tag + " class=\"plot\" role=\"img\"" + s.substr(fine_tag);
    std::string out;
    out.reserve(s.size() + s.size() / 8);
    for (size_t i = 0; i < s.size();) {
        bool fatto = false;
        for (const char* segno : {" id=\"", "href=\"#", "url(#"}) {
            const size_t n = std::strlen(segno);
            if (s.compare(i, n, segno) == 0) {
                out.append(segno, n);
                out += prefisso;
                i += n;
                fatto = true;
                break;
            }
        }
        if (!fatto) out += s[i++];
    }
    return out;
}

// The recording's plot, drawn by plot's own code into a file of its own and read back as the
// page's SVG; "" when it could not be drawn (said on standard error).
std::string Grafico(const sim::Recording& r, const std::string& path, int numero)
{
    std::string nome = (fs::temp_directory_path() / "ovi27-log-plot-XXXXXX.svg").string();
    const int fd = mkstemps(nome.data(), 4);
    if (fd < 0) {
        std::cerr << "ovi27-log: a temporary file for the plot cannot be made: "
                  << std::strerror(errno) << '\n';
        return "";
    }
    close(fd);
    std::string svg;
    if (Disegna(r, path, nome, "svgcairo", std::nullopt, std::nullopt) == 0) {
        std::ifstream f(nome, std::ios::binary);
        std::ostringstream testo;
        testo << f.rdbuf();
        svg = SvgNellaPagina(testo.str(), "r" + std::to_string(numero) + "-");
    }
    std::error_code ec;
    fs::remove(nome, ec);
    return svg;
}

// The page's style: on screen a column of reading width, on paper A4 with its margins, tables
// that break between rows only with their heads repeated, plots the width of the page, each
// recording on a page of its own.
const char kStile[] = R"(
:root { color: #111; background: #fff; font: 11pt/1.4 "DejaVu Sans", Arial, sans-serif; }
body { max-width: 190mm; margin: 1.5em auto; padding: 0 1em; }
h1 { font-size: 18pt; margin: 0 0 0.3em; }
h2 { font-size: 13pt; margin: 1.4em 0 0.4em; border-bottom: 1px solid #999; break-after: avoid; }
h3 { font-size: 11pt; margin: 1em 0 0.3em; break-after: avoid; }
table { width: 100%; border-collapse: collapse; table-layout: fixed; }
th, td { text-align: left; vertical-align: top; padding: 0.2em 0.4em; border-bottom: 1px solid #ccc;
         overflow-wrap: anywhere; }
th { background: #eee; }
thead { display: table-header-group; }
tr { break-inside: avoid; }
table.unit th { width: 30%; background: none; font-weight: normal; color: #444; }
.bad { color: #a00; }
.none { color: #555; font-style: italic; }
.bytes { color: #555; font-size: 9pt; }
pre.summary { font: 8.5pt/1.3 "DejaVu Sans Mono", monospace; white-space: pre-wrap;
              background: #f6f6f6; padding: 0.5em; break-inside: avoid; }
svg.plot { display: block; width: 100%; height: auto; }
figure { margin: 0.5em 0; break-inside: avoid; }
footer { margin-top: 2em; font-size: 9pt; color: #555; }
@page { size: A4; margin: 14mm 12mm; }
@media print {
  :root { font-size: 10pt; }
  body { max-width: none; margin: 0; padding: 0; }
  section.recording { break-before: page; }
  thead th { background: none; border-bottom: 1.5px solid #000; }
  pre.summary { background: none; border: 1px solid #ccc; }
}
)";

// One table: its head and its rows (each already HTML), or a line saying there is none.
void Tabella(std::ostream& o, const std::vector<std::pair<const char*, const char*>>& colonne,
             const std::vector<std::vector<std::string>>& righe, const char* nessuna)
{
    if (righe.empty()) {
        o << "<p class=\"none\">" << nessuna << "</p>\n";
        return;
    }
    o << "<table>\n<colgroup>";
    for (const auto& [titolo, larghezza] : colonne)
        o << "<col style=\"width:" << larghezza << "\">";
    o << "</colgroup>\n<thead><tr>";
    for (const auto& [titolo, larghezza] : colonne) o << "<th>" << titolo << "</th>";
    o << "</tr></thead>\n<tbody>\n";
    for (const auto& r : righe) {
        o << "<tr>";
        for (const auto& c : r) o << "<td>" << c << "</td>";
        o << "</tr>\n";
    }
    o << "</tbody>\n</table>\n";
}

// The end of connection `k`, in seconds: its disconnection, else the next connection's start on
// the same edition and port, else none (LLONG_MAX).
long long FineDel(const std::vector<Collegamento>& collegamenti, size_t k)
{
    long long fine = 0;
    if (!collegamenti[k].fine.empty() && LeggiData(collegamenti[k].fine, fine, nullptr))
        return fine;
    for (size_t j = k + 1; j < collegamenti.size(); ++j)
        if (collegamenti[j].edizione == collegamenti[k].edizione &&
            collegamenti[j].porta == collegamenti[k].porta &&
            LeggiData(collegamenti[j].ora, fine, nullptr))
            return fine;
    return LLONG_MAX;
}

// A recording made during the connection: where it is, and what could be read of it.
struct Fatta {
    std::string path;
    sim::Recording r;
    std::string problema;  // why it could not be read, or ""
};

// The recordings of the working folder whose start falls within [inizio, fine] and that are of
// this connection's edition and port where their constants say so, oldest first.
std::vector<Fatta> RegistrazioniDel(const fs::path& cartella, const Collegamento& k,
                                    long long inizio, long long fine)
{
    std::vector<Fatta> fatte;
    std::error_code ec;
    const std::vector<Voce> voci = Registrazioni(cartella / kRecordingsFolder, ec);
    if (ec) return fatte;  // no recordings' folder: no recording was made there
    for (const Voce& v : voci) {
        if (!v.recording || !v.start_known || v.start < inizio || v.start > fine) continue;
        Fatta f;
        f.path = v.path.string();
        std::string nota;
        f.problema = sim::read_recording(f.path, f.r, &nota);
        const auto& c = f.r.constants;
        if (c.present && ((!c.edition.empty() && c.edition != k.edizione) ||
                          (!c.port.empty() && c.port != k.porta)))
            continue;  // another edition's, working in the same folder at the same time
        if (!nota.empty()) std::cerr << "ovi27-log: " << nota << '\n';
        if (f.problema.empty() && f.r.rows.empty()) f.problema = "no frame in it";
        fatte.push_back(std::move(f));
    }
    return fatte;
}

// The page of connection `k`, whose lines are those of `righe` marked with it.
void Pagina(std::ostream& o, const fs::path& cartella, const std::vector<Riga>& righe,
            const std::vector<Collegamento>& collegamenti, size_t k)
{
    const Collegamento& c = collegamenti[k];
    const std::string numero = std::to_string(k + 1);
    std::vector<const Riga*> sue;
    for (const Riga& r : righe)
        if (r.collegamento == static_cast<int>(k)) sue.push_back(&r);
    const std::string esito_collegamento = sue.empty() ? "" : sue.front()->campi[OUTCOME];

    o << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      << "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      << "<title>Job report " << Html(Ora(c.ora)) << "</title>\n<style>" << kStile
      << "</style>\n</head>\n<body>\n";

    o << "<header>\n<h1>Job report</h1>\n<table class=\"unit\">\n";
    auto voce = [&o](const char* nome, const std::string& valore) {
        o << "<tr><th>" << nome << "</th><td>" << valore << "</td></tr>\n";
    };
    voce("Date", Html(Ora(c.ora)));
    voce("Workshop folder", Html(cartella.string()));
    voce("Unit", "hardware version " + Html(c.unita.empty() ? "unknown" : c.unita) +
                     ", customer code " + Html(c.codice.empty() ? "unknown" : c.codice));
    voce("Connected", Html(c.porta.empty() ? "unknown port" : c.porta) + ", edition " +
                          Html(c.edizione) +
                          (esito_collegamento == "ok" || esito_collegamento.empty()
                               ? ""
                               : ", " + Esito(esito_collegamento)));
    voce("Disconnected",
         c.fine.empty() ? "<span class=\"none\">not in the job log</span>" : Html(Ora(c.fine)));
    voce("Connection", numero + " of the job log");
    o << "</table>\n";
    if (c.persi > 0)
        o << "<p class=\"bad\">" << c.persi << " line" << (c.persi == 1 ? "" : "s")
          << " of the job log could not be written from " << Html(Ora(c.perso_primo)) << " to "
          << Html(Ora(c.perso_ultimo)) << " (" << Html(c.perso_perche)
          << "): what they said is missing here.</p>\n";
    o << "</header>\n";

    // The changes: each write with its values and bytes, each reset and password change.
    std::vector<std::vector<std::string>> modifiche, file, ripristini;
    std::vector<size_t> caricamenti_aperti;  // loads started and not yet ended, in `file`
    for (const Riga* r : sue) {
        const auto& f = r->campi;
        const std::string& azione = f[ACTION];
        if (azione == "write") {
            std::string valori = Freccia(f[OLD_VALUE], f[NEW_VALUE]);
            const std::string bytes = Freccia(f[OLD], f[NEW]);
            if (!bytes.empty())
                valori += (valori.empty() ? "" : "<br>") + std::string("<span class=\"bytes\">") +
                          Html(f[ADDRESS]) + ": " + bytes + "</span>";
            modifiche.push_back(
                {OraDelGiorno(f[TIME]), Html(f[SETTING]), valori, Esito(f[OUTCOME])});
        } else if (azione == "reset") {
            modifiche.push_back(
                {OraDelGiorno(f[TIME]), "Reset to the standard parameters", "", Esito(f[OUTCOME])});
        } else if (azione == "password") {
            modifiche.push_back({OraDelGiorno(f[TIME]), "Password changed", "", Esito(f[OUTCOME])});
        } else if (azione == "load") {
            // A load's start and its end are one row: the end's outcome and count.
            if (f[OUTCOME] == "started") {
                caricamenti_aperti.push_back(file.size());
                file.push_back(
                    {OraDelGiorno(f[TIME]), "loaded", Html(f[SETTING]), "", Esito("not finished")});
                continue;
            }
            std::vector<std::string> riga = {OraDelGiorno(f[TIME]), "loaded", Html(f[SETTING]),
                                             f[NEW].empty() ? "" : Html(f[NEW]) + " parameters",
                                             Esito(f[OUTCOME])};
            if (!caricamenti_aperti.empty()) {
                riga[0] = file[caricamenti_aperti.front()][0];
                file[caricamenti_aperti.front()] = riga;
                caricamenti_aperti.erase(caricamenti_aperti.begin());
            } else {
                file.push_back(riga);
            }
        } else if (azione == "save") {
            file.push_back(
                {OraDelGiorno(f[TIME]), "saved", Html(f[SETTING]), "", Esito(f[OUTCOME])});
        } else if (azione == "restore") {
            ripristini.push_back({OraDelGiorno(f[TIME]), Html(f[SETTING]), Esito(f[OUTCOME])});
        }
    }
    o << "<section>\n<h2>Changes made to the unit</h2>\n";
    Tabella(
        o,
        {{"Time", "12%"}, {"Setting", "38%"}, {"Before &rarr; after", "36%"}, {"Outcome", "14%"}},
        modifiche, "No setting was changed.");
    o << "</section>\n<section>\n<h2>Parameter files loaded and saved</h2>\n";
    Tabella(o,
            {{"Time", "12%"},
             {"", "10%"},
             {"File", "40%"},
             {"Acknowledged", "22%"},
             {"Outcome", "16%"}},
            file, "No parameter file was loaded or saved.");
    o << "</section>\n<section>\n<h2>Restore points</h2>\n"
      << "<p>The unit's parameters as they were before a load or a reset, kept in the workshop "
         "folder to be loaded back.</p>\n";
    Tabella(o, {{"Time", "12%"}, {"File", "68%"}, {"Outcome", "20%"}}, ripristini,
            "No restore point was taken.");
    o << "</section>\n";

    long long inizio = 0;
    LeggiData(c.ora, inizio, nullptr);
    const std::vector<Fatta> fatte =
        RegistrazioniDel(cartella, c, inizio, FineDel(collegamenti, k));
    if (fatte.empty())
        o << "<section>\n<h2>Live data recordings</h2>\n"
          << "<p class=\"none\">No live data was recorded.</p>\n</section>\n";
    int n = 0;
    for (const Fatta& f : fatte) {
        ++n;
        const std::string nome = fs::path(f.path).filename().string();
        o << "<section class=\"recording\">\n<h2>Live data recording " << n << " of "
          << fatte.size() << ": " << Html(nome) << "</h2>\n";
        if (!f.problema.empty()) {
            o << "<p class=\"bad\">It could not be read: " << Html(f.problema)
              << "</p>\n</section>\n";
            continue;
        }
        const std::string relativo =
            (fs::path(kRecordingsFolder) / fs::path(f.path).filename()).string();
        o << "<pre class=\"summary\">" << Html(TestoRiassunto(f.r, relativo)) << "</pre>\n";
        const std::string svg = Grafico(f.r, relativo, n);
        if (svg.empty())
            o << "<p class=\"bad\">The plot could not be drawn.</p>\n";
        else
            o << "<figure>\n" << svg << "\n</figure>\n";
        o << "</section>\n";
    }
    o << "<footer>Made by ovi27-log from the job log and the recordings of the workshop "
         "folder.</footer>\n</body>\n</html>\n";
}

// The page's name when none is given: report-YYYYMMDD-HHMMSS.html from the connection's start.
std::string NomeDellaPagina(const std::string& ora)
{
    std::string cifre;
    for (char ch : ora.substr(0, 19))
        if (ch >= '0' && ch <= '9') cifre += ch;
    if (cifre.size() != 14) return "report.html";
    return "report-" + cifre.substr(0, 8) + "-" + cifre.substr(8) + ".html";
}

}  // namespace

int ComandoReport(const OpzioniReport& opzioni)
{
    OpzioniJobs jobs;
    jobs.file = opzioni.file;
    std::string intestazione;
    std::vector<Riga> righe;
    bool sbagliate = false;
    if (int esito = LeggiRighe(jobs, 0, 0, intestazione, righe, sbagliate)) return esito;
    const std::vector<Collegamento> collegamenti = Raggruppa(righe);
    if (collegamenti.empty()) {
        std::cerr << "ovi27-log: " << opzioni.file << ": no connection in the job log\n";
        return 2;
    }
    size_t k = 0;
    std::string perche;
    if (!Scegli(opzioni.connection, collegamenti.size(), k, perche)) {
        std::cerr << "ovi27-log: " << perche << '\n';
        return 2;
    }
    std::error_code ec;
    fs::path cartella = fs::absolute(opzioni.file, ec).lexically_normal().parent_path();
    if (ec) cartella = fs::path(opzioni.file).parent_path();

    std::ostringstream pagina;
    Pagina(pagina, cartella, righe, collegamenti, k);
    const std::string uscita =
        opzioni.output.empty() ? NomeDellaPagina(collegamenti[k].ora) : opzioni.output;
    std::ofstream f(uscita, std::ios::binary | std::ios::trunc);
    if (f) f << pagina.str();
    if (f) f.close();
    if (!f) {
        std::cerr << "ovi27-log: " << uscita << ": cannot be written: " << std::strerror(errno)
                  << '\n';
        return 1;
    }
    std::cout << uscita << '\n';
    return sbagliate ? 2 : 0;
}
