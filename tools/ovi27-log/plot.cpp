// ovi27-log plot: one picture of a recording, four panels on one time axis (engine speed; lambda
// volts on the band's colour; TPS volts; actuator and default), drawn by PLplot's cairo driver.
#include <plplot.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "sim/recording.h"
#include "tools/ovi27-log/ovi27_log.h"

// On a leak-checking build: PLplot unloads its cairo driver at plend(), and with it the only
// pointers to the fonts that fontconfig (through pango) and the driver loader (libltdl) set up
// once for the process. Those blocks are the libraries' own, kept until exit; the check is left
// out for those two libraries only, our own allocations stay checked.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\nleak:libltdl.so\n";
}
// ... and said nowhere: a run that kept them would otherwise end with a table of them on standard
// error, which is the tool's own channel for what it has to say.
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }

namespace {

constexpr int kLarghezza = 1400, kAltezza = 1000;   // pixels of the picture
constexpr double kSinistra = 0.08, kDestra = 0.97;  // the panels' viewport, across

// Colours of the palette (cmap0) this plot sets up.
enum Colore {
    SFONDO,
    NERO,
    BLU,
    GRIGIO,
    ROSSO_SCURO,
    VERDE_SCURO,
    ARANCIO,
    VIOLA,
    BANDA_0,  // lambda band 0 (in the band), 1 (lean), 2 (rich): the screen's green, yellow, red
    BANDA_1,
    BANDA_2,
    N_COLORI
};

void Palette()
{
    static const int rgb[N_COLORI][3] = {
        {255, 255, 255}, {0, 0, 0},       {31, 80, 180},   {140, 140, 140},
        {170, 20, 20},   {20, 120, 40},   {230, 120, 0},   {110, 40, 150},
        {205, 240, 205}, {250, 240, 180}, {250, 205, 205},
    };
    for (int i = 0; i < N_COLORI; ++i) plscol0(i, rgb[i][0], rgb[i][1], rgb[i][2]);
}

// PLplot takes '#' as the start of an escape: a text of ours shows it as it is.
std::string Testo(const std::string& s)
{
    std::string t;
    for (char c : s) {
        if (c == '#') t += '#';
        t += c;
    }
    return t;
}

// At most a few points per pixel column: in each column the lowest and the highest value in the
// order they came, so that the line looks as the whole data would and an hour draws at once.
void Sfoltisci(const std::vector<PLFLT>& x, const std::vector<PLFLT>& y, double x0, double x1,
               int colonne, std::vector<PLFLT>& ox, std::vector<PLFLT>& oy)
{
    ox.clear();
    oy.clear();
    if (x.size() <= static_cast<size_t>(4 * colonne) || x1 <= x0) {
        ox = x;
        oy = y;
        return;
    }
    size_t i = 0;
    const double passo = (x1 - x0) / colonne;
    while (i < x.size()) {
        const long colonna = std::lround(std::floor((x[i] - x0) / passo));
        size_t lo = i, hi = i, j = i;
        for (; j < x.size() && std::lround(std::floor((x[j] - x0) / passo)) == colonna; ++j) {
            if (y[j] < y[lo]) lo = j;
            if (y[j] > y[hi]) hi = j;
        }
        const size_t a = std::min(lo, hi), b = std::max(lo, hi);
        ox.push_back(x[a]);
        oy.push_back(y[a]);
        if (b != a) {
            ox.push_back(x[b]);
            oy.push_back(y[b]);
        }
        i = j;
    }
}

struct Pannello {
    double y0, y1;  // viewport, upwards
    double lo, hi;  // values shown
    const char* etichetta;
};

void Riquadro(const Pannello& p, double t0, double t1, bool asse_tempo)
{
    plvpor(kSinistra, kDestra, p.y0, p.y1);
    plwind(t0, t1, p.lo, p.hi);
}

void Assi(const Pannello& p, bool asse_tempo)
{
    plcol0(NERO);
    plwidth(1.0);
    plbox(asse_tempo ? "bcnst" : "bcst", 0.0, 0, "bcnstv", 0.0, 0);
    plmtex("l", 5.0, 0.5, 0.5, p.etichetta);
    if (asse_tempo) plmtex("b", 3.2, 0.5, 0.5, "time (s)");
}

void Linea(const std::vector<PLFLT>& x, const std::vector<PLFLT>& y, double t0, double t1,
           Colore colore, double spessore)
{
    std::vector<PLFLT> ox, oy;
    Sfoltisci(x, y, t0, t1, kLarghezza, ox, oy);
    plcol0(colore);
    plwidth(spessore);
    if (!ox.empty()) plline(static_cast<PLINT>(ox.size()), ox.data(), oy.data());
}

// The legend of a panel: its entries written one after the other inside the top edge.
struct Legenda {
    double posizione = 0.01;  // across the panel, 0 to 1
    void Voce(Colore colore, const char* testo)
    {
        plcol0(colore);
        plmtex("t", -1.5, posizione, 0.0, testo);
        // About the width of a character of the legend's size, in parts of the panel's width.
        posizione += (std::strlen(testo) + 3) * 0.0085;
    }
};

std::pair<double, double> Estremi(const std::vector<PLFLT>& a, const std::vector<PLFLT>* b,
                                  double minimo_alto)
{
    double lo = 0, hi = minimo_alto;
    for (double v : a) hi = std::max(hi, v);
    if (b)
        for (double v : *b) hi = std::max(hi, v);
    for (double v : a) lo = std::min(lo, v);
    return {lo, hi * 1.3};  // room for the legend above the lines
}

}  // namespace

int ComandoPlot(const std::string& file, const std::string& out, std::optional<double> from_s,
                std::optional<double> to_s)
{
    for (const auto& [nome, valore] : {std::pair{"--from", from_s}, std::pair{"--to", to_s}})
        if (valore && !std::isfinite(*valore)) {
            std::fprintf(stderr, "ovi27-log: %s %g: not a number of seconds\n", nome, *valore);
            return 2;
        }
    if (from_s && to_s && *from_s >= *to_s) {
        std::fprintf(stderr, "ovi27-log: --from must be before --to\n");
        return 2;
    }
    sim::Recording r;
    std::string path;
    if (int s = CaricaRegistrazione(file, r, path)) return s;

    std::string uscita = out;
    if (uscita.empty()) {
        const size_t dot = path.rfind('.');
        uscita = (dot == std::string::npos ? path : path.substr(0, dot)) + ".png";
    }
    const size_t dot = uscita.rfind('.');
    const std::string ext = dot == std::string::npos ? "" : uscita.substr(dot);
    const char* driver = ext == ".png" ? "pngcairo" : ext == ".svg" ? "svgcairo" : nullptr;
    if (!driver) {
        std::fprintf(stderr, "ovi27-log: %s: the picture must be a .png or a .svg file\n",
                     uscita.c_str());
        return 2;
    }
    if (int s = Disegna(r, path, uscita, driver, from_s, to_s)) return s;
    std::printf("%s\n", uscita.c_str());
    return 0;
}

int Disegna(const sim::Recording& r, const std::string& path, const std::string& uscita,
            const char* driver, std::optional<double> from_s, std::optional<double> to_s)
{
    // The rows in the time asked for, in seconds from the first row.
    const double origine = r.rows.front().time_ms / 1000.0;
    const double fine = r.rows.back().time_ms / 1000.0 - origine;
    if (from_s && *from_s > fine) {
        std::fprintf(stderr, "ovi27-log: %s: --from %g s is after the recording's end (%.1f s)\n",
                     path.c_str(), *from_s, fine);
        return 2;
    }
    if (to_s && *to_s < 0) {
        std::fprintf(stderr, "ovi27-log: %s: --to %g s is before the recording's start (0 s)\n",
                     path.c_str(), *to_s);
        return 2;
    }
    std::vector<PLFLT> t, rpm, cambio, lambda, tps, att, def;
    std::vector<int> banda;
    for (const auto& row : r.rows) {
        const double s = row.time_ms / 1000.0 - origine;
        if ((from_s && s < *from_s) || (to_s && s > *to_s)) continue;
        t.push_back(s);
        rpm.push_back(row.rpm);
        cambio.push_back(row.changeover_rpm);
        lambda.push_back(row.lambda_v);
        tps.push_back(row.tps_v);
        att.push_back(row.actuator);
        def.push_back(row.default_pos);
        banda.push_back(row.lambda_band);
    }
    if (t.empty()) {
        std::fprintf(stderr, "ovi27-log: %s: no row between %g s and %g s\n", path.c_str(),
                     from_s.value_or(0.0), to_s.value_or(fine));
        return 2;
    }
    if (FILE* f = std::fopen(uscita.c_str(), "wb")) {
        std::fclose(f);
    } else {
        std::fprintf(stderr, "ovi27-log: %s: cannot be written: %s\n", uscita.c_str(),
                     std::strerror(errno));
        return 1;
    }

    double t0 = from_s.value_or(t.front());
    double t1 = to_s.value_or(t.back());
    if (t1 <= t0) t1 = t0 + 1.0;

    const auto& c = r.constants;
    std::string inizio = c.start.empty() ? path : c.start;
    std::replace(inizio.begin(), inizio.end(), 'T', ' ');
    std::string unita = "unit";
    unita += c.hardware_version >= 0 ? " HW " + std::to_string(c.hardware_version) : " HW unknown";
    if (c.customer_code >= 0) unita += ", customer code " + std::to_string(c.customer_code);
    if (!c.port.empty()) unita += ", on " + c.port;
    const std::string titolo = "Live data recorded " + inizio + "  -  " + unita;

    plsdev(driver);
    plsfnam(uscita.c_str());
    plspage(0, 0, kLarghezza, kAltezza, 0, 0);
    Palette();
    plinit();
    pladv(0);
    plschr(0, 0.7);

    const double h = 0.2, gap = 0.02;
    Pannello giri{0.74, 0.74 + h, 0, Estremi(rpm, &cambio, 1000).second, "speed (rpm)"};
    Pannello sonda{0.74 - h - gap, 0.74 - gap, 0, Estremi(lambda, nullptr, 1.0).second,
                   "lambda (V)"};
    Pannello farfalla{sonda.y0 - h - gap, sonda.y0 - gap, 0, 6.0, "TPS (V)"};
    Pannello attuatore{farfalla.y0 - h - gap, farfalla.y0 - gap, 0, Estremi(att, &def, 10).second,
                       "position (steps)"};

    plvpor(kSinistra, kDestra, giri.y0, giri.y1);
    plcol0(NERO);
    plmtex("t", 2.0, 0.5, 0.5, Testo(titolo).c_str());

    Riquadro(giri, t0, t1, false);
    Linea(t, cambio, t0, t1, GRIGIO, 1.5);
    Linea(t, rpm, t0, t1, BLU, 1.5);
    Assi(giri, false);
    Legenda l1;
    l1.Voce(BLU, "engine speed");
    l1.Voce(GRIGIO, "changeover speed");

    // The band's colour behind the lambda line, from each row to the next.
    Riquadro(sonda, t0, t1, false);
    for (size_t i = 0; i < t.size();) {
        size_t j = i + 1;
        while (j < t.size() && banda[j] == banda[i]) ++j;
        const double a = std::max(t[i], t0);
        const double b = std::min(j < t.size() ? t[j] : t1, t1);
        if (banda[i] >= 0 && banda[i] <= 2 && b > a) {
            PLFLT x[4] = {a, b, b, a};
            PLFLT y[4] = {sonda.lo, sonda.lo, sonda.hi, sonda.hi};
            plcol0(BANDA_0 + banda[i]);
            plfill(4, x, y);
        }
        i = j;
    }
    Linea(t, lambda, t0, t1, ROSSO_SCURO, 1.2);
    Assi(sonda, false);
    Legenda l2;
    l2.Voce(ROSSO_SCURO, "oxygen sensor");
    l2.Voce(NERO, "lambda band behind it: green in the band, yellow lean, red rich");

    Riquadro(farfalla, t0, t1, false);
    Linea(t, tps, t0, t1, VERDE_SCURO, 1.5);
    Assi(farfalla, false);
    Legenda l3;
    l3.Voce(VERDE_SCURO, "TPS");

    Riquadro(attuatore, t0, t1, true);
    Linea(t, att, t0, t1, ARANCIO, 1.5);
    Linea(t, def, t0, t1, VIOLA, 2.0);
    Assi(attuatore, true);
    Legenda l4;
    l4.Voce(ARANCIO, "actuator");
    l4.Voce(VIOLA, "default");

    plend();
    return 0;
}
