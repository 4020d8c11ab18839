// A parameter file described and compared in the setup screens' names and units (parametri.h):
// the screens' rows, texts and conversions are valori/'s own.
#include "tools/parametri/parametri.h"

#include <cerrno>
#include <cstring>

#include <sys/stat.h>

#include "texts/texts.h"
#include "valori/righe.h"
#include "valori/testi.h"

namespace parametri {

bool Leggi(const char* programma, const char* nome, Bytes& b, std::FILE* err)
{
    struct stat st;
    if (stat(nome, &st) != 0) {
        std::fprintf(err, "%s: %s: %s\n", programma, nome, strerror(errno));
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        std::fprintf(err, "%s: %s: not a regular file%s\n", programma, nome,
                     S_ISDIR(st.st_mode) ? " (a directory)" : "");
        return false;
    }
    if (st.st_size != static_cast<off_t>(kBlocco)) {
        std::fprintf(err,
                     "%s: %s: not a parameter file: %lld bytes long, a parameter file holds "
                     "exactly %u (parameters 0xA2 to 0xDD)\n",
                     programma, nome, static_cast<long long>(st.st_size), kBlocco);
        return false;
    }
    // The reason goes with the refusal: no permission to read it, an I/O error ...
    std::FILE* f = std::fopen(nome, "rb");
    if (f == nullptr) {
        std::fprintf(err, "%s: %s: cannot be read: %s\n", programma, nome, strerror(errno));
        return false;
    }
    b.assign(kBlocco, 0);
    const size_t letti = std::fread(b.data(), 1, kBlocco, f);
    const int errore = std::ferror(f) ? errno : 0;
    // One more byte means the file grew while it was read.
    const bool cresciuto = letti == kBlocco && std::fgetc(f) != EOF;
    std::fclose(f);
    if (letti != kBlocco) {
        std::fprintf(err, "%s: %s: cannot be read whole: %s\n", programma, nome,
                     errore ? strerror(errore) : "it became shorter while it was read");
        return false;
    }
    if (cresciuto) {
        std::fprintf(err, "%s: %s: changed while it was read\n", programma, nome);
        return false;
    }
    return true;
}

namespace {

// Fills one screen's copy from the block as its reads at entry would, then lists each setting
// that the block holds with the text the screen draws for it, under the types given.
void Schermo(const RigheSchermo& s, int numero, const Bytes& blocco, uint8_t accensione,
             uint8_t tps, Descrizione& d)
{
    uint8_t copia[25] = {0};
    for (unsigned i = 0; i < s.n_letture; i++) {
        const LetturaSettaggio& l = s.letture[i];
        if (l.comando == LINK_LEGGI_PAR && l.indirizzo >= kPrimo && l.indirizzo < kPrimo + kBlocco)
            copia[l.posizione] = blocco[l.indirizzo - kPrimo];
    }
    switch (numero) {
    case 1: PreparaMinimo(copia); break;
    case 2: PreparaFuoriMinimo(copia); break;
    // The Bosch single-point hysteresis is the block's own byte, as start-up reads it.
    case 3: PreparaSbananata(copia, tps, blocco[kIsteresiBosch - kPrimo]); break;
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

}  // namespace

Descrizione Descrivi(const Bytes& blocco, uint8_t accensione, uint8_t tps)
{
    Descrizione d(kBlocco);
    for (int i = 0; i < N_SCHERMI_SETTAGGI; i++)
        Schermo(*schermi_settaggi[i], i, blocco, accensione, tps, d);
    return d;
}

std::string Indirizzo(unsigned k)
{
    char s[16];
    std::snprintf(s, sizeof s, "0x%02X %3u", kPrimo + k, kPrimo + k);
    return s;
}

std::string Byte(uint8_t b)
{
    char s[16];
    std::snprintf(s, sizeof s, "0x%02X %3u", b, b);
    return s;
}

std::string Ipotesi(uint8_t accensione, uint8_t tps, const Bytes& blocco)
{
    char s[200];
    std::snprintf(s, sizeof s, "ignition type %u (%s), TPS type %u (%s), Bosch hysteresis %u",
                  accensione, accensione < 6 ? txt_vettura_opzioni[0][accensione] : "?", tps,
                  tps < 6 ? txt_vettura_opzioni[4][tps] : "?", blocco[kIsteresiBosch - kPrimo]);
    return s;
}

int Confronta(std::FILE* out, const char* nome_a, const Bytes& a, const char* nome_b,
              const Bytes& b, uint8_t accensione, uint8_t tps)
{
    const Descrizione da = Descrivi(a, accensione, tps);
    const Descrizione db = Descrivi(b, accensione, tps);
    int differenze = 0;
    std::fprintf(out, "# %s | %s\n", nome_a, nome_b);
    for (unsigned k = 0; k < kBlocco; k++) {
        if (a[k] == b[k]) continue;
        differenze++;
        if (da[k].empty()) {
            std::fprintf(out, "%s  raw byte  %s  |  %s\n", Indirizzo(k).c_str(), Byte(a[k]).c_str(),
                         Byte(b[k]).c_str());
        } else {
            std::fprintf(out, "%s  %s  %s (0x%02X)  |  %s (0x%02X)\n", Indirizzo(k).c_str(),
                         Dove(da[k]).c_str(), Valori(da[k]).c_str(), a[k], Valori(db[k]).c_str(),
                         b[k]);
        }
    }
    return differenze;
}

}  // namespace parametri
