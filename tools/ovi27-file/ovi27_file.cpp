// ovi27-file: shows a parameter file (the unit's 60 parameter bytes 0xA2..0xDD) byte by byte, each
// with the screen, setting and value the setup screens would show for it, and compares two files
// setting by setting. The rows, texts and conversions are the setup screens' own (valori/), with the
// English edition's words.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "tools/parametri/parametri.h"

namespace {

using parametri::Bytes;
using parametri::kBlocco;
constexpr unsigned kTipi = 6;  // ignition types and TPS types, 0 to 5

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

int Uso(const char* errore)
{
    fprintf(stderr, "ovi27-file: %s\n\n%s", errore, kUso);
    return 2;
}

bool Leggi(const char* nome, Bytes& b) { return parametri::Leggi("ovi27-file", nome, b); }

int Mostra(const char* nome, uint8_t accensione, uint8_t tps)
{
    Bytes file;
    if (!Leggi(nome, file)) return 2;
    const parametri::Descrizione d = parametri::Descrivi(file, accensione, tps);
    printf("# %s: %s\n", nome, parametri::Ipotesi(accensione, tps, file).c_str());
    for (unsigned k = 0; k < kBlocco; k++) {
        std::string riga = parametri::Indirizzo(k) + "  " + parametri::Byte(file[k]);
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
    return parametri::Confronta(stdout, nome_a, a, nome_b, b, accensione, tps) ? 1 : 0;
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
