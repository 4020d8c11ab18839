// ovi27-unit's commands on the parameter block and the reset: info, read, diff, write (the
// comparison, the question, the load as the file management makes it) and reset.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include <unistd.h>

#include "comuni/headers/comuni.h"
#include "library/seriale.h"
#include "platform/terminal/terminal.h"
#include "texts/texts.h"
#include "tools/ovi27-unit/ovi27_unit.h"
#include "tools/parametri/parametri.h"
#include "workshop/giornale.h"

using parametri::Bytes;
using parametri::kBlocco;
using parametri::kPrimo;

namespace {

constexpr uint8_t kNonScritto = 0xA8;  // the byte a load leaves as the unit has it

const char* Opzione(unsigned voce, uint8_t valore, unsigned n)
{
    return valore < n ? txt_vettura_opzioni[voce][valore] : "unknown";
}

// The unit's block; the line said when it could not be read (`perche`: what it was read for).
int LeggiUnita(Bytes& unita, const char* perche)
{
    unita.assign(kBlocco, 0);
    switch (LeggiBlocco(unita.data())) {
    case 0: return STATO_FATTO;
    case 3:
        Messaggio("stopped by %s while the unit's parameters were read%s", Fermata().c_str(),
                  perche);
        break;
    default:
        Messaggio("the unit on %s stopped answering while its parameters were read%s", NomePorta(),
                  perche);
        break;
    }
    return STATO_UNITA;
}

// The file, then the unit's block (a key stops the reads): STATO_FATTO with both; otherwise the
// status to end with, the line said, the unit disconnected when it was connected.
int FileEUnita(const char* nome, Bytes& file, Bytes& unita, const char* perche)
{
    if (!parametri::Leggi(kProgramma, nome, file)) return STATO_USO;
    int stato = Collega();
    if (stato != STATO_FATTO) return stato;
    terminal::watch_keys(true);
    stato = LeggiUnita(unita, perche);
    terminal::watch_keys(false);
    return stato == STATO_FATTO ? stato : Scollega(stato);
}

// The 60 bytes into `nome`, which appears (or is replaced) only once they are all there.
bool ScriviFile(const char* nome, const Bytes& b, std::string& perche)
{
    const std::string temporaneo = std::string(nome) + ".part";
    std::FILE* f = std::fopen(temporaneo.c_str(), "wb");
    if (f == nullptr) {
        perche = std::strerror(errno);
        return false;
    }
    const bool scritto = std::fwrite(b.data(), 1, b.size(), f) == b.size();
    const int errore = errno;
    if (std::fclose(f) != 0 || !scritto) {
        perche = std::strerror(scritto ? errno : errore);
        std::remove(temporaneo.c_str());
        return false;
    }
    if (std::rename(temporaneo.c_str(), nome) != 0) {
        perche = std::strerror(errno);
        std::remove(temporaneo.c_str());
        return false;
    }
    return true;
}

// The comparison of the unit with the file, as ovi27-file diff shows two files; the number of
// bytes that differ.
int MostraConfronto(const Bytes& unita, const char* nome, const Bytes& file)
{
    const int n =
        parametri::Confronta(stdout, "unit", unita, nome, file, Tipi().accensione, Tipi().tps);
    if (unita[kNonScritto - kPrimo] != file[kNonScritto - kPrimo])
        std::printf("# %s is never written by a load: the unit keeps its own byte\n",
                    parametri::Indirizzo(kNonScritto - kPrimo).c_str());
    std::fflush(stdout);
    return n;
}

}  // namespace

int ComandoInfo()
{
    int stato = Collega();
    if (stato != STATO_FATTO) return stato;
    const TipiUnita& t = Tipi();
    std::printf("port: %s\n", NomePorta());
    std::printf("customer code: %u\n", (unsigned)codice_unita);
    if (hw_ver != 0)
        std::printf("hardware version: %lu\n", (unsigned long)hw_ver);
    else
        std::printf("hardware version: not given\n");
    std::printf("ignition type: %u (%s)\n", t.accensione, Opzione(0, t.accensione, 6));
    std::printf("TPS type: %u (%s)\n", t.tps, Opzione(4, t.tps, 6));
    std::printf("oxygen sensor type: %u (%s)\n", t.sonda, Opzione(5, t.sonda, 6));
    std::printf("level indicator sensor type: %u (%s)\n", t.livello, Opzione(3, t.livello, 4));
    std::fflush(stdout);
    return Scollega(STATO_FATTO);
}

int ComandoRead(const OpzioniUnita& o)
{
    int stato = Collega();
    if (stato != STATO_FATTO) return stato;
    Bytes unita;
    terminal::watch_keys(true);
    const int letto = LeggiBlocco((unita.assign(kBlocco, 0), unita.data()));
    terminal::watch_keys(false);
    std::string perche;
    if (letto == 0 && !ScriviFile(o.file.c_str(), unita, perche)) {
        GiornaleSalvataggio(o.file.c_str(), 2);
        Messaggio("%s: cannot be written: %s", o.file.c_str(), perche.c_str());
        return Scollega(STATO_USO);
    }
    GiornaleSalvataggio(o.file.c_str(), (uint8_t)letto);
    if (letto == 3) {
        Messaggio("stopped by %s: %s not written", Fermata().c_str(), o.file.c_str());
        return Scollega(STATO_UNITA);
    }
    if (letto != 0) {
        Messaggio("the unit on %s stopped answering: %s not written", NomePorta(), o.file.c_str());
        return Scollega(STATO_UNITA);
    }
    return Scollega(STATO_FATTO);
}

int ComandoDiff(const OpzioniUnita& o)
{
    Bytes file, unita;
    if (const int stato = FileEUnita(o.file.c_str(), file, unita, ""); stato != STATO_FATTO)
        return stato;
    return Scollega(MostraConfronto(unita, o.file.c_str(), file) ? STATO_DIFFERENZE : STATO_FATTO);
}

int ComandoWrite(const OpzioniUnita& o)
{
    Bytes file, unita;
    // Nothing is sent for a file that cannot be loaded whole.
    if (const int stato = FileEUnita(o.file.c_str(), file, unita, ": nothing written");
        stato != STATO_FATTO)
        return stato;

    int differenze = MostraConfronto(unita, o.file.c_str(), file);
    if (unita[kNonScritto - kPrimo] != file[kNonScritto - kPrimo]) differenze--;
    if (differenze == 0) {
        Messaggio("the unit holds %s already: nothing written", o.file.c_str());
        return Scollega(STATO_FATTO);
    }
    if (o.solo_confronto) return Scollega(STATO_FATTO);
    if (!o.si) {
        const std::string domanda = "Write " + o.file + " to the unit on " + NomePorta() + "?";
        if (!Conferma(domanda.c_str())) {
            if (terminal::signal_received() == 0) Messaggio("not confirmed: nothing written");
            return Scollega(STATO_UNITA);
        }
    }

    // The unit as it is now, kept before anything is written.
    terminal::watch_keys(true);
    std::string punto;
    if (const int stato = PuntoPrima("load", punto); stato != STATO_FATTO) {
        terminal::watch_keys(false);
        return Scollega(stato);
    }
    const std::string tenuto = punto.empty() ? "" : ", restore point " + punto + " kept";

    // The load as the file management makes it: programming mode on, 59 writes (0xA8 left as
    // the unit has it), store, programming mode off; after a failure nothing more of the file,
    // and programming mode switched off once.
    Avanzamento(FASE_SCRITTURA);
    const uint8_t esito = CaricaFile(o.file.c_str(), (uint8_t)kPrimo, kNonScritto, kBlocco - 1);
    Avanzamento(FASE_NESSUNA);
    terminal::watch_keys(false);
    const int scritti = CaricamentoAcquisiti();
    switch (esito) {
    case 0:
        if (!punto.empty()) std::printf("# restore point %s\n", punto.c_str());
        return Scollega(STATO_FATTO);
    case 2:
        Messaggio("%s: cannot be read whole any more: nothing written", o.file.c_str());
        return Scollega(STATO_USO);
    case 3:
        Messaggio(
            "stopped by %s after %d of 59 writes: nothing more written, programming mode "
            "switched off%s",
            Fermata().c_str(), scritti, tenuto.c_str());
        return Scollega(STATO_UNITA);
    default:
        Messaggio(
            "the unit on %s stopped answering after %d of 59 writes: nothing more written, "
            "programming mode switch-off sent%s",
            NomePorta(), scritti, tenuto.c_str());
        return Scollega(STATO_UNITA);
    }
}

int ComandoReset(const OpzioniUnita& o)
{
    int stato = Collega();
    if (stato != STATO_FATTO) return stato;
    if (!o.si) {
        const std::string domanda =
            std::string("Reset the unit on ") + NomePorta() + " to its standard parameters?";
        if (!Conferma(domanda.c_str())) {
            if (terminal::signal_received() == 0) Messaggio("not confirmed: nothing sent");
            return Scollega(STATO_UNITA);
        }
    }
    terminal::watch_keys(true);
    std::string punto;
    if (const int stato = PuntoPrima("reset", punto); stato != STATO_FATTO) {
        terminal::watch_keys(false);
        return Scollega(stato);
    }
    const std::string tenuto = punto.empty() ? "" : " (restore point " + punto + " kept)";
    // The main menu's reset: Cfg 7 := 0 (05 07 00 0C), in the job log as a reset.
    const uint8_t r = Ripristino();
    terminal::watch_keys(false);
    if (r != 0) {
        if (pressed)
            Messaggio("the reset was stopped by %s%s", Fermata().c_str(), tenuto.c_str());
        else
            Messaggio("the unit on %s did not acknowledge the reset%s", NomePorta(),
                      tenuto.c_str());
        return Scollega(STATO_UNITA);
    }
    if (!punto.empty()) std::printf("# restore point %s\n", punto.c_str());
    return Scollega(STATO_FATTO);
}
