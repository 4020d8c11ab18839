// ovi27-file: shows a parameter file (the unit's 60 parameter bytes 0xA2..0xDD) byte by byte, each
// with the screen, setting and value the setup screens would show for it, and compares two files
// setting by setting. The rows, texts and conversions are the setup screens' own (valori/), with the
// English edition's words.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "cli/cli.h"
#include "texts/texts.h"
#include "valori/righe.h"
#include "valori/testi.h"

namespace {

constexpr unsigned kPrimo = 0xA2;  // first parameter of a file
constexpr unsigned kBlocco = 60;   // bytes in a file
constexpr unsigned kTipi = 6;      // ignition types and TPS types, 0 to 5
constexpr unsigned kIsteresiBosch = 189;

const char kUso[] =
    "Usage: ovi27-file show FILE.ovi [--ignition N] [--tps N]\n"
    "       ovi27-file diff A.ovi B.ovi [--ignition N] [--tps N]\n"
    "       ovi27-file --help | --version\n"
    "\n"
    "Shows an OVI 27 parameter file (the unit's 60 parameter bytes 0xA2 to 0xDD, as saved by the\n"
    "file management) in the units of the setup screens.\n"
    "\n"
    "  show   one line per byte: address (hex and decimal), byte (hex and decimal), and where a\n"
    "         screen shows it, the screen, the setting and its value; other bytes stand alone\n"
    "  diff   only the settings (and other bytes) that differ, the first file's value left and\n"
    "         the second's right\n"
    "\n"
    "A parameter file holds neither the ignition type nor the TPS type (configuration bytes of\n"
    "the unit): give them as the vehicle setup shows them.\n"
    "  --ignition N   ignition type for rpm values, 0 to 5 (default 0, 4 CYLINDERS)\n"
    "  --tps N        TPS type for the W.O.T. TPS value, 0 to 5 (default 0, 0-5 V LINEAR)\n"
    "The Bosch single-point hysteresis is the file's own byte 189 (0xBD).\n"
    "\n"
    "Exit status: 0 done (diff: no difference), 1 diff found a difference, 2 bad usage or a file\n"
    "that cannot be read or is not exactly 60 bytes long.\n";

// Where a screen shows a byte.
struct Mostrato {
    std::string schermo;
    std::string nome;
    std::string valore;
};
using Bytes = std::vector<uint8_t>;
using Descrizione = std::vector<std::vector<Mostrato>>;  // per byte of the file

int Uso(const char* errore)
{
    fprintf(stderr, "ovi27-file: %s\n\n%s", errore, kUso);
    return 2;
}

// The file's 60 bytes; false with a message on stderr when it cannot be read or has another size.
bool Leggi(const char* nome, Bytes& b)
{
    struct stat st;
    if (stat(nome, &st) != 0) {
        fprintf(stderr, "ovi27-file: %s: %s\n", nome, strerror(errno));
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        fprintf(stderr, "ovi27-file: %s: not a regular file%s\n", nome,
                S_ISDIR(st.st_mode) ? " (a directory)" : "");
        return false;
    }
    if (st.st_size != static_cast<off_t>(kBlocco)) {
        fprintf(stderr,
                "ovi27-file: %s: not a parameter file: %lld bytes long, a parameter file holds "
                "exactly %u (parameters 0xA2 to 0xDD)\n",
                nome, static_cast<long long>(st.st_size), kBlocco);
        return false;
    }
    // The reason goes with the refusal: no permission to read it, an I/O error ...
    FILE* f = fopen(nome, "rb");
    if (f == nullptr) {
        fprintf(stderr, "ovi27-file: %s: cannot be read: %s\n", nome, strerror(errno));
        return false;
    }
    b.assign(kBlocco, 0);
    const size_t letti = fread(b.data(), 1, kBlocco, f);
    const int errore = ferror(f) ? errno : 0;
    // One more byte means the file grew while it was read.
    const bool cresciuto = letti == kBlocco && fgetc(f) != EOF;
    fclose(f);
    if (letti != kBlocco) {
        fprintf(stderr, "ovi27-file: %s: cannot be read whole: %s\n", nome,
                errore ? strerror(errore) : "it became shorter while it was read");
        return false;
    }
    if (cresciuto) {
        fprintf(stderr, "ovi27-file: %s: changed while it was read\n", nome);
        return false;
    }
    return true;
}

// Fills one screen's copy from the file as its reads at entry would, then lists each setting that
// the file holds with the text the screen draws for it, under the types given.
void Schermo(const RigheSchermo& s, int numero, const Bytes& file, uint8_t accensione, uint8_t tps,
             Descrizione& d)
{
    uint8_t copia[25] = {0};
    for (unsigned i = 0; i < s.n_letture; i++) {
        const LetturaSettaggio& l = s.letture[i];
        if (l.comando == LINK_LEGGI_PAR && l.indirizzo >= kPrimo && l.indirizzo < kPrimo + kBlocco)
            copia[l.posizione] = file[l.indirizzo - kPrimo];
    }
    switch (numero) {
    case 1: PreparaMinimo(copia); break;
    case 2: PreparaFuoriMinimo(copia); break;
    // The Bosch single-point hysteresis is the file's own byte, as start-up reads it.
    case 3: PreparaSbananata(copia, tps, file[kIsteresiBosch - kPrimo]); break;
    case 4: PreparaAltre(copia); break;
    default: break;
    }
    for (unsigned k = 0; k < s.n_settaggi; k++) {
        const Regolazione& r = s.settaggi[k];
        for (unsigned i = 0; i < s.n_letture; i++) {
            const LetturaSettaggio& l = s.letture[i];
            if (l.posizione != r.posizione) continue;
            // Configuration bytes (and bytes outside the block) are not in a parameter file.
            if (l.comando != LINK_LEGGI_PAR || l.indirizzo < kPrimo ||
                l.indirizzo >= kPrimo + kBlocco)
                break;
            char valore[64];
            TestoValore(&r, copia, accensione, tps, valore, sizeof valore);
            d[l.indirizzo - kPrimo].push_back({s.titolo, r.nome, valore});
            break;
        }
    }
}

Descrizione Descrivi(const Bytes& file, uint8_t accensione, uint8_t tps)
{
    Descrizione d(kBlocco);
    for (int i = 0; i < N_SCHERMI_SETTAGGI; i++)
        Schermo(*schermi_settaggi[i], i, file, accensione, tps, d);
    return d;
}

std::string Indirizzo(unsigned k)
{
    char s[16];
    snprintf(s, sizeof s, "0x%02X %3u", kPrimo + k, kPrimo + k);
    return s;
}

std::string Byte(uint8_t b)
{
    char s[16];
    snprintf(s, sizeof s, "0x%02X %3u", b, b);
    return s;
}

// "SCREEN: SETTING", several joined with "; " (no byte is shown twice today).
std::string Dove(const std::vector<Mostrato>& m)
{
    std::string s;
    for (const Mostrato& x : m) s += (s.empty() ? "" : "; ") + x.schermo + ": " + x.nome;
    return s;
}

std::string Valori(const std::vector<Mostrato>& m)
{
    std::string s;
    for (const Mostrato& x : m) s += (s.empty() ? "" : "; ") + x.valore;
    return s;
}

std::string Ipotesi(uint8_t accensione, uint8_t tps, const Bytes& file)
{
    char s[200];
    snprintf(s, sizeof s, "ignition type %u (%s), TPS type %u (%s), Bosch hysteresis %u",
             accensione, txt_vettura_opzioni[0][accensione], tps, txt_vettura_opzioni[4][tps],
             file[kIsteresiBosch - kPrimo]);
    return s;
}

int Mostra(const char* nome, uint8_t accensione, uint8_t tps)
{
    Bytes file;
    if (!Leggi(nome, file)) return 2;
    const Descrizione d = Descrivi(file, accensione, tps);
    printf("# %s: %s\n", nome, Ipotesi(accensione, tps, file).c_str());
    for (unsigned k = 0; k < kBlocco; k++) {
        std::string riga = Indirizzo(k) + "  " + Byte(file[k]);
        for (size_t i = 0; i < d[k].size(); i++)
            riga +=
                (i ? "; " : "  ") + d[k][i].schermo + ": " + d[k][i].nome + " = " + d[k][i].valore;
        printf("%s\n", riga.c_str());
    }
    return 0;
}

int Confronta(const char* nome_a, const char* nome_b, uint8_t accensione, uint8_t tps)
{
    Bytes a, b;
    if (!Leggi(nome_a, a) || !Leggi(nome_b, b)) return 2;
    const Descrizione da = Descrivi(a, accensione, tps);
    const Descrizione db = Descrivi(b, accensione, tps);
    int differenze = 0;
    printf("# %s | %s\n", nome_a, nome_b);
    for (unsigned k = 0; k < kBlocco; k++) {
        if (a[k] == b[k]) continue;
        differenze++;
        if (da[k].empty()) {
            printf("%s  raw byte  %s  |  %s\n", Indirizzo(k).c_str(), Byte(a[k]).c_str(),
                   Byte(b[k]).c_str());
        } else {
            printf("%s  %s  %s (0x%02X)  |  %s (0x%02X)\n", Indirizzo(k).c_str(),
                   Dove(da[k]).c_str(), Valori(da[k]).c_str(), a[k], Valori(db[k]).c_str(), b[k]);
        }
    }
    return differenze ? 1 : 0;
}

// A type 0 to 5 in decimal; false for anything else.
bool Tipo(const char* s, uint8_t& tipo)
{
    if (s == nullptr || s[0] < '0' || s[0] > '9' || s[1] != 0) return false;
    tipo = static_cast<uint8_t>(s[0] - '0');
    return tipo < kTipi;
}

}  // namespace

int main(int argc, char** argv)
{
    uint8_t accensione = 0;
    uint8_t tps = 0;
    std::vector<std::string> argomenti;
    std::string accensione_data, tps_data;

    cli::Program cl("ovi27-file", kUso);
    cl.hint = std::string("\n") + kUso;
    cl.app.allow_extras();  // an unknown option is told apart below, before the command's checks
    cl.app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    // The value is checked below, so that a missing one reads as a wrong one.
    CLI::Option* o_accensione = cl.app.add_option("--ignition", accensione_data)->expected(0, 1);
    CLI::Option* o_tps = cl.app.add_option("--tps", tps_data)->expected(0, 1);
    cl.app.add_option("argomenti", argomenti);
    const int fine = cl.parse(cli::arguments(argc, argv), stdout, stderr);
    if (fine != cli::kGoOn) return fine;

    for (const std::string& a : cl.app.remaining())
        if (a.size() > 1 && a[0] == '-') return Uso(("unknown option " + a).c_str());
    if (o_accensione->count() && !Tipo(accensione_data.c_str(), accensione))
        return Uso("--ignition takes a type from 0 to 5");
    if (o_tps->count() && !Tipo(tps_data.c_str(), tps))
        return Uso("--tps takes a type from 0 to 5");
    for (const std::string& a : cl.app.remaining()) argomenti.push_back(a);

    const std::string comando = argomenti.empty() ? "" : argomenti[0];
    std::vector<const char*> nomi;
    for (size_t i = 1; i < argomenti.size(); i++) nomi.push_back(argomenti[i].c_str());
    if (comando == "show") {
        if (nomi.size() != 1) return Uso("show takes one file");
        return Mostra(nomi[0], accensione, tps);
    }
    if (comando == "diff") {
        if (nomi.size() != 2) return Uso("diff takes two files");
        return Confronta(nomi[0], nomi[1], accensione, tps);
    }
    if (comando.empty()) return Uso("no command given");
    return Uso(("unknown command " + comando).c_str());
}
