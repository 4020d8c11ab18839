// ovi27-log list and summary: the recordings of a folder, newest last, and the figures of one.
#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "sim/recording.h"
#include "tools/ovi27-log/ovi27_log.h"

namespace fs = std::filesystem;

namespace {

// "YYYYMMDD-HHMMSS.csv" or "YYYYMMDD-HHMMSS-N.csv", the recorder's names: the time of the name
// (local time, to the second) and the copy (1 for the first visit of that second, then N).
bool NomeDelRegistratore(const fs::path& p, long long& secondi, long& copia)
{
    const std::string stem = p.stem().string();
    int a, me, g, h, mi, se, n = 0;
    if (p.extension() != ".csv" ||
        std::sscanf(stem.c_str(), "%4d%2d%2d-%2d%2d%2d%n", &a, &me, &g, &h, &mi, &se, &n) != 6 ||
        n != 15 || !std::all_of(stem.begin(), stem.begin() + 15, [](char c) {
            return c == '-' || (c >= '0' && c <= '9');
        }))
        return false;
    copia = 1;
    if (stem.size() > 15) {
        if (stem[15] != '-' || stem.size() == 16 ||
            !std::all_of(stem.begin() + 16, stem.end(),
                         [](char c) { return c >= '0' && c <= '9'; }))
            return false;
        copia = std::atol(stem.c_str() + 16);
    }
    char ora[24];
    std::snprintf(ora, sizeof ora, "%04d-%02d-%02dT%02d:%02d:%02d", a, me, g, h, mi, se);
    return LeggiData(ora, secondi, nullptr);
}

// The constants' start, "YYYY-MM-DDTHH:MM:SS" and its offset from UTC ("+01:00", "Z"), or none
// (local time, as the first recordings wrote it), in seconds since the epoch.
bool SecondiDellInizio(const std::string& t, long long& secondi)
{
    return t.size() >= 19 && t[10] == 'T' && t[16] == ':' && LeggiData(t, secondi, nullptr);
}

// Recordings sort by their recorded start, visits of the same second by their "-N"; files
// whose start is not known come first, by name.
bool Prima(const Voce& a, const Voce& b)
{
    if (a.start_known != b.start_known) return !a.start_known;
    if (a.start_known && a.start != b.start) return a.start < b.start;
    if (a.copia != b.copia) return a.copia < b.copia;
    return a.path < b.path;
}

}  // namespace

std::vector<Voce> Registrazioni(const fs::path& folder, std::error_code& ec)
{
    std::vector<Voce> voci;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().extension() != ".csv") continue;
        std::error_code e;
        if (!it->is_regular_file(e)) continue;
        Voce v;
        v.path = it->path();
        long long dal_nome = 0;
        v.recorder_name = NomeDelRegistratore(v.path, dal_nome, v.copia);
        // Only the header, the first row and the constants are read.
        sim::Recording r;
        v.recording = sim::read_recording_start(v.path.string(), r).empty() && !r.rows.empty();
        v.start_known = SecondiDellInizio(r.constants.start, v.start);
        if (!v.start_known && v.recorder_name) {
            v.start_known = true;
            v.start = dal_nome;
        }
        voci.push_back(v);
    }
    std::sort(voci.begin(), voci.end(), Prima);
    return voci;
}

namespace {

double Durata(const sim::Recording& r)
{
    return r.rows.empty() ? 0.0 : (r.rows.back().time_ms - r.rows.front().time_ms) / 1000.0;
}

unsigned long Ripetizioni(const sim::Recording& r)
{
    unsigned long n = 0;
    for (const auto& row : r.rows) n += row.retries;
    return n;
}

// Frames per second over the recording: the intervals between rows, so one row gives none.
double FotogrammiAlSecondo(const sim::Recording& r)
{
    const double d = Durata(r);
    return d > 0 ? (r.rows.size() - 1) / d : 0.0;
}

// The start as the constants give it, "2026-05-04 10:15:00 +02:00"; else the file's name.
std::string Inizio(const sim::Recording& r, const fs::path& p)
{
    if (!r.constants.start.empty()) {
        std::string s = r.constants.start;
        std::replace(s.begin(), s.end(), 'T', ' ');
        if (s.size() > 19) s.insert(19, " ");
        return s;
    }
    return p.stem().string();
}

}  // namespace

std::string RisolviUltima(const std::string& name, std::string& why)
{
    if (name != "last") return name;
    std::error_code ec;
    const std::vector<Voce> voci = Registrazioni(kRecordingsFolder, ec);
    if (ec) {
        why = std::string("last: no folder ") + kRecordingsFolder + " here (" + ec.message() + ")";
        return "";
    }
    // The newest by its recorded start, among the recorder's own files that hold a row: a copy
    // under another name, a stray CSV or an empty file is never `last`.
    for (auto v = voci.rbegin(); v != voci.rend(); ++v)
        if (v->recording && v->recorder_name) return v->path.string();
    why = std::string("last: no recording in ") + kRecordingsFolder;
    return "";
}

int CaricaRegistrazione(const std::string& name, sim::Recording& recording, std::string& path)
{
    std::string why;
    path = RisolviUltima(name, why);
    if (path.empty()) {
        std::fprintf(stderr, "ovi27-log: %s\n", why.c_str());
        return 2;
    }
    std::error_code ec;
    if (!fs::exists(path, ec)) {
        std::fprintf(stderr, "ovi27-log: %s: no such file\n", path.c_str());
        return 2;
    }
    if (!fs::is_regular_file(path, ec)) {
        std::fprintf(stderr, "ovi27-log: %s: not a file\n", path.c_str());
        return 2;
    }
    std::string note;
    const std::string problem = sim::read_recording(path, recording, &note);
    if (!problem.empty()) {
        std::fprintf(stderr, "ovi27-log: %s: %s\n", path.c_str(), problem.c_str());
        return 2;
    }
    if (!note.empty()) std::fprintf(stderr, "ovi27-log: %s\n", note.c_str());
    if (recording.cut_short)
        std::fprintf(stderr, "ovi27-log: %s: the last line is cut short and was left out\n",
                     path.c_str());
    if (recording.rows.empty()) {
        std::fprintf(stderr, "ovi27-log: %s: empty recording (no frame was received)\n",
                     path.c_str());
        return 2;
    }
    return 0;
}

int ComandoList(const std::string& folder)
{
    std::error_code ec;
    const std::vector<Voce> voci = Registrazioni(folder, ec);
    if (ec == std::errc::no_such_file_or_directory && folder == kRecordingsFolder) {
        // The working folder of an edition that never recorded a visit.
        std::printf("(no recording here: no folder %s)\n", folder.c_str());
        return 0;
    }
    if (ec) {
        std::fprintf(stderr, "ovi27-log: %s: %s\n", folder.c_str(), ec.message().c_str());
        return 2;
    }
    std::printf("%-25s  %10s  %7s  %6s  %7s  %s\n", "start", "duration_s", "frames", "fps",
                "retries", "file");
    int registrazioni = 0;
    for (const Voce& v : voci) {
        const fs::path& p = v.path;
        sim::Recording r;
        const std::string problem = sim::read_recording(p.string(), r);
        if (!problem.empty()) {
            std::printf("%-25s  %10s  %7s  %6s  %7s  %s (%s)\n", p.stem().string().c_str(), "-",
                        "-", "-", "-", p.filename().string().c_str(), problem.c_str());
            continue;
        }
        registrazioni += r.rows.empty() ? 0 : 1;
        std::printf("%-25s  %10.1f  %7zu  %6.1f  %7lu  %s%s\n", Inizio(r, p).c_str(), Durata(r),
                    r.rows.size(), FotogrammiAlSecondo(r), Ripetizioni(r),
                    p.filename().string().c_str(), r.cut_short ? " (last line cut short)" : "");
    }
    if (registrazioni == 0) std::printf("(no recording in %s)\n", folder.c_str());
    return 0;
}

namespace {

struct Valore {
    const char* nome;
    const char* unita;
    float sim::RecordingRow::*campo;
};
const Valore kValori[] = {
    {"rpm", "rpm", &sim::RecordingRow::rpm},
    {"changeover_rpm", "rpm", &sim::RecordingRow::changeover_rpm},
    {"lambda_v", "V", &sim::RecordingRow::lambda_v},
    {"tps_v", "V", &sim::RecordingRow::tps_v},
    {"actuator", "steps", &sim::RecordingRow::actuator},
    {"default", "steps", &sim::RecordingRow::default_pos},
};

}  // namespace

// The sensor's switching point: 0.45 V for a 0-1 V sensor, the middle of the range for the others
// (the voltage recorded is the one shown, already the right way up for the falling types).
double PuntoDiCommutazione(int tipo_sonda)
{
    switch (tipo_sonda) {
    case 1:
    case 2:
    case 3:
    case 4: return 2.5;
    case 5: return 1.2;
    default: return 0.45;
    }
}

// Crossings of the switching point: a value on the point itself keeps the side it was on.
long Commutazioni(const sim::Recording& r, double punto)
{
    long n = 0;
    int lato = 0;
    for (const auto& row : r.rows) {
        const int l = row.lambda_v > punto ? 1 : row.lambda_v < punto ? -1 : lato;
        if (lato != 0 && l != lato) ++n;
        lato = l;
    }
    return n;
}

namespace {

// Appends to `s` what printf would print.
__attribute__((format(printf, 2, 3))) void Aggiungi(std::string& s, const char* formato, ...)
{
    va_list a, b;
    va_start(a, formato);
    va_copy(b, a);
    const int n = std::vsnprintf(nullptr, 0, formato, a);
    va_end(a);
    if (n > 0) {
        const size_t prima = s.size();
        s.resize(prima + static_cast<size_t>(n) + 1);
        std::vsnprintf(s.data() + prima, static_cast<size_t>(n) + 1, formato, b);
        s.resize(prima + static_cast<size_t>(n));
    }
    va_end(b);
}

}  // namespace

std::string TestoRiassunto(const sim::Recording& r, const std::string& path)
{
    std::string t;
    const auto& c = r.constants;
    const double durata = Durata(r);
    Aggiungi(t, "recording       %s\n", path.c_str());
    Aggiungi(t, "start           %s\n", Inizio(r, path).c_str());
    if (c.present)
        Aggiungi(t, "unit            hardware version %s, customer code %s, port %s, edition %s\n",
                 c.hardware_version < 0 ? "unknown" : std::to_string(c.hardware_version).c_str(),
                 c.customer_code < 0 ? "unknown" : std::to_string(c.customer_code).c_str(),
                 c.port.empty() ? "unknown" : c.port.c_str(),
                 c.edition.empty() ? "unknown" : c.edition.c_str());
    Aggiungi(t, "duration        %.1f s\n", durata);
    Aggiungi(t, "frames          %zu\n", r.rows.size());
    Aggiungi(t, "frames/s        %.1f\n", FotogrammiAlSecondo(r));
    Aggiungi(t, "\n%-15s %10s %10s %10s  %s\n", "value", "min", "mean", "max", "unit");
    for (const Valore& v : kValori) {
        double lo = r.rows[0].*v.campo, hi = lo, somma = 0;
        for (const auto& row : r.rows) {
            const double x = row.*v.campo;
            lo = std::min(lo, x);
            hi = std::max(hi, x);
            somma += x;
        }
        Aggiungi(t, "%-15s %10.4g %10.4g %10.4g  %s\n", v.nome, lo, somma / r.rows.size(), hi,
                 v.unita);
    }

    const double punto = PuntoDiCommutazione(c.oxygen_sensor_type);
    const long commutazioni = Commutazioni(r, punto);
    Aggiungi(t, "\nlambda switching  %.1f crossings/min of %.2f V%s\n",
             durata > 0 ? commutazioni * 60.0 / durata : 0.0, punto,
             c.oxygen_sensor_type < 0 ? " (sensor type unknown: 0-1 V taken)" : "");

    // Time at each TPS condition: each row's condition holds until the next row.
    double tempo[5] = {0, 0, 0, 0, 0};  // conditions 0 to 3, then "not read" (or another value)
    for (size_t i = 0; i + 1 < r.rows.size(); ++i) {
        const int k = r.rows[i].tps_condition;
        tempo[k >= 0 && k <= 3 ? k : 4] += (r.rows[i + 1].time_ms - r.rows[i].time_ms) / 1000.0;
    }
    Aggiungi(t, "TPS condition     ");
    static const char* const nomi[5] = {"0 idle", "1 part load", "2 high load", "3 W.O.T.",
                                        "not read"};
    for (int k = 0; k < 5; ++k)
        if (k < 4 || tempo[4] > 0)
            Aggiungi(t, "%s%s %.1f%%", k ? ", " : "", nomi[k],
                     durata > 0 ? 100.0 * tempo[k] / durata : 0.0);
    Aggiungi(t, "\n");

    const unsigned long ripetizioni = Ripetizioni(r);
    const double richieste = static_cast<double>(r.rows.size()) + ripetizioni;
    Aggiungi(t, "link quality      %.2f retries per 100 requests (%lu retries in %.0f requests)\n",
             100.0 * ripetizioni / richieste, ripetizioni, richieste);
    return t;
}

int ComandoSummary(const std::string& file)
{
    sim::Recording r;
    std::string path;
    if (int s = CaricaRegistrazione(file, r, path)) return s;
    std::fputs(TestoRiassunto(r, path).c_str(), stdout);
    return 0;
}
