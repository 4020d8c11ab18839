// ovi27-log list and summary: the recordings of a folder, newest last, and the figures of one.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "sim/recording.h"
#include "tools/ovi27-log/ovi27_log.h"

namespace fs = std::filesystem;

namespace {

// Recordings sort by their name's time, and visits of the same second by their "-N" (the first
// has none): "20261213-101500.csv" comes before "20261213-101500-2.csv".
struct Chiave {
    std::string base;
    long copia;
    bool operator<(const Chiave& o) const
    {
        return base != o.base ? base < o.base : copia < o.copia;
    }
};

Chiave ChiaveDi(const fs::path& p)
{
    const std::string stem = p.stem().string();
    const size_t dash = stem.rfind('-');
    // "YYYYMMDD-HHMMSS-N": the copy is after the second dash.
    if (dash != std::string::npos && dash > 9 && dash + 1 < stem.size() &&
        std::all_of(stem.begin() + dash + 1, stem.end(),
                    [](char c) { return c >= '0' && c <= '9'; }))
        return {stem.substr(0, dash), std::atol(stem.c_str() + dash + 1)};
    return {stem, 1};
}

std::vector<fs::path> Registrazioni(const fs::path& folder, std::error_code& ec)
{
    std::vector<fs::path> files;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().extension() != ".csv") continue;
        std::error_code e;
        if (it->is_regular_file(e)) files.push_back(it->path());
    }
    std::sort(files.begin(), files.end(),
              [](const fs::path& a, const fs::path& b) { return ChiaveDi(a) < ChiaveDi(b); });
    return files;
}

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

std::string Inizio(const sim::Recording& r, const fs::path& p)
{
    if (!r.constants.start.empty()) {
        std::string s = r.constants.start;
        std::replace(s.begin(), s.end(), 'T', ' ');
        return s;
    }
    return p.stem().string();
}

}  // namespace

std::string RisolviUltima(const std::string& name, std::string& why)
{
    if (name != "last") return name;
    std::error_code ec;
    std::vector<fs::path> files = Registrazioni(kRecordingsFolder, ec);
    if (ec) {
        why = std::string("last: no folder ") + kRecordingsFolder + " here (" + ec.message() + ")";
        return "";
    }
    if (files.empty()) {
        why = std::string("last: no recording in ") + kRecordingsFolder;
        return "";
    }
    return files.back().string();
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
    const std::vector<fs::path> files = Registrazioni(folder, ec);
    if (ec) {
        std::fprintf(stderr, "ovi27-log: %s: %s\n", folder.c_str(), ec.message().c_str());
        return 2;
    }
    std::printf("%-19s  %10s  %7s  %6s  %7s  %s\n", "start", "duration_s", "frames", "fps",
                "retries", "file");
    for (const fs::path& p : files) {
        sim::Recording r;
        const std::string problem = sim::read_recording(p.string(), r);
        if (!problem.empty()) {
            std::printf("%-19s  %10s  %7s  %6s  %7s  %s (%s)\n", p.stem().string().c_str(), "-",
                        "-", "-", "-", p.filename().string().c_str(), problem.c_str());
            continue;
        }
        std::printf("%-19s  %10.1f  %7zu  %6.1f  %7lu  %s%s\n", Inizio(r, p).c_str(), Durata(r),
                    r.rows.size(), FotogrammiAlSecondo(r), Ripetizioni(r),
                    p.filename().string().c_str(), r.cut_short ? " (last line cut short)" : "");
    }
    if (files.empty()) std::printf("(no recording in %s)\n", folder.c_str());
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

int ComandoSummary(const std::string& file)
{
    sim::Recording r;
    std::string path;
    if (int s = CaricaRegistrazione(file, r, path)) return s;

    const auto& c = r.constants;
    const double durata = Durata(r);
    std::printf("recording       %s\n", path.c_str());
    std::printf("start           %s\n", Inizio(r, path).c_str());
    if (c.present)
        std::printf("unit            hardware version %s, customer code %s, port %s, edition %s\n",
                    c.hardware_version < 0 ? "unknown" : std::to_string(c.hardware_version).c_str(),
                    c.customer_code < 0 ? "unknown" : std::to_string(c.customer_code).c_str(),
                    c.port.empty() ? "unknown" : c.port.c_str(),
                    c.edition.empty() ? "unknown" : c.edition.c_str());
    std::printf("duration        %.1f s\n", durata);
    std::printf("frames          %zu\n", r.rows.size());
    std::printf("frames/s        %.1f\n", FotogrammiAlSecondo(r));
    std::printf("\n%-15s %10s %10s %10s  %s\n", "value", "min", "mean", "max", "unit");
    for (const Valore& v : kValori) {
        double lo = r.rows[0].*v.campo, hi = lo, somma = 0;
        for (const auto& row : r.rows) {
            const double x = row.*v.campo;
            lo = std::min(lo, x);
            hi = std::max(hi, x);
            somma += x;
        }
        std::printf("%-15s %10.4g %10.4g %10.4g  %s\n", v.nome, lo, somma / r.rows.size(), hi,
                    v.unita);
    }

    const double punto = PuntoDiCommutazione(c.oxygen_sensor_type);
    const long commutazioni = Commutazioni(r, punto);
    std::printf("\nlambda switching  %.1f crossings/min of %.2f V%s\n",
                durata > 0 ? commutazioni * 60.0 / durata : 0.0, punto,
                c.oxygen_sensor_type < 0 ? " (sensor type unknown: 0-1 V taken)" : "");

    // Time at each TPS condition: each row's condition holds until the next row.
    double tempo[5] = {0, 0, 0, 0, 0};  // conditions 0 to 3, then "not read" (or another value)
    for (size_t i = 0; i + 1 < r.rows.size(); ++i) {
        const int k = r.rows[i].tps_condition;
        tempo[k >= 0 && k <= 3 ? k : 4] += (r.rows[i + 1].time_ms - r.rows[i].time_ms) / 1000.0;
    }
    std::printf("TPS condition     ");
    static const char* const nomi[5] = {"0 idle", "1 part load", "2 high load", "3 W.O.T.",
                                        "not read"};
    for (int k = 0; k < 5; ++k)
        if (k < 4 || tempo[4] > 0)
            std::printf("%s%s %.1f%%", k ? ", " : "", nomi[k],
                        durata > 0 ? 100.0 * tempo[k] / durata : 0.0);
    std::printf("\n");

    const unsigned long ripetizioni = Ripetizioni(r);
    const double richieste = static_cast<double>(r.rows.size()) + ripetizioni;
    std::printf("link quality      %.2f retries per 100 requests (%lu retries in %.0f requests)\n",
                100.0 * ripetizioni / richieste, ripetizioni, richieste);
    return 0;
}
