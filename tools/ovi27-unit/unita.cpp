// What ovi27-unit's commands share: the connection and disconnection as an edition makes them
// (with the job log's lines), the read of the unit's parameter block, the progress line, the
// question on the terminal and the one-line messages.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include <signal.h>
#include <unistd.h>

#include "comuni/headers/comuni.h"
#include "library/seriale.h"
#include "ovi27/ovi27.h"
#include "platform/console.h"
#include "platform/lifecycle.h"
#include "platform/records.h"
#include "platform/terminal/terminal.h"
#include "platform/uart.h"
#include "tools/ovi27-unit/ovi27_unit.h"
#include "tools/parametri/parametri.h"
#include "workshop/giornale.h"
#include "workshop/sessione.h"

namespace {

TipiUnita tipi{};
bool avanzamento_mostrato = false;

bool SuTerminale() { return isatty(STDERR_FILENO) == 1; }

// A configuration or parameter byte, read as the editions read one (no screen); false when the
// unit gave up or the work was stopped.
bool Leggi(uint8_t comando, uint8_t indirizzo, uint8_t* dove)
{
    return (comando == LINK_LEGGI_CFG ? LeggiCfg(indirizzo, dove) : LeggiPar(indirizzo, dove)) ==
           ESITO_FATTO;
}

// "/dev/ttyUSB0", "/dev/ttyS0 or /dev/ttyS1": the devices searched.
std::string Porte()
{
    std::string s;
    for (int i = 0; i < 2; i++) {
        const char* p = uart_port_name(i);
        if (p == nullptr || p[0] == '\0') continue;
        s += (s.empty() ? "" : " or ") + std::string(p);
    }
    return s.empty() ? "the serial ports" : s;
}

Fase fase = FASE_NESSUNA;

void Mostra(const char* cosa, int fatti, int totale)
{
    static int ultimo = -1;
    if (!SuTerminale()) return;
    if (avanzamento_mostrato && fatti == ultimo) return;
    ultimo = fatti;
    std::fprintf(stderr, "\r%s %d/%d", cosa, fatti, totale);
    std::fflush(stderr);
    avanzamento_mostrato = true;
}

// Run by the terminal's kbhit, at every turn of the link's waits.
void MostraFase()
{
    if (fase == FASE_LETTURA) Mostra("reading", ParametriLetti(), (int)parametri::kBlocco);
    if (fase == FASE_SCRITTURA) Mostra("writing", CaricamentoAcquisiti(), 59);
}

void FineAvanzamento()
{
    if (!avanzamento_mostrato) return;
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
    avanzamento_mostrato = false;
}

}  // namespace

void Avanzamento(Fase f)
{
    // The last count of the phase that ends, which no wait may follow; the new phase's first
    // count comes with its first wait, once its count has started.
    MostraFase();
    fase = f;
    terminal::while_waiting(f == FASE_NESSUNA ? nullptr : MostraFase);
    if (f == FASE_NESSUNA) FineAvanzamento();
}

void Messaggio(const char* formato, ...)
{
    FineAvanzamento();
    va_list ap;
    va_start(ap, formato);
    std::fprintf(stderr, "%s: ", kProgramma);
    std::vfprintf(stderr, formato, ap);
    std::fputc('\n', stderr);
    va_end(ap);
}

const TipiUnita& Tipi() { return tipi; }

std::string Fermata()
{
    switch (terminal::signal_received()) {
    case 0: return "a key";
    case SIGINT: return "Ctrl+C";
    default: return std::string("signal ") + strsignal(terminal::signal_received());
    }
}

bool Conferma(const char* domanda)
{
    char risposta[16] = "";
    Avanzamento(FASE_NESSUNA);
    std::fprintf(stderr, "%s [y/N] ", domanda);
    std::fflush(stderr);
    // A signal ends the read (no answer is no).
    const bool letta = std::fgets(risposta, sizeof risposta, stdin) != nullptr;
    // The terminal has echoed the answer and its line end; a pipe has not.
    if (!letta || isatty(STDIN_FILENO) != 1) std::fputc('\n', stderr);
    if (!letta) return false;
    return std::strcmp(risposta, "y\n") == 0 || std::strcmp(risposta, "Y\n") == 0 ||
           std::strcmp(risposta, "yes\n") == 0;
}

int Collega()
{
    uint8_t codice = 0;

    SessioneEdizione("unit");
    platform_init(nullptr);
    // No screen: a given-up exchange says nothing itself, the command says it in one line.
    TimeOutMuto(1);

    if (InitBuf(25, 25) != 0) {
        Messaggio("the serial driver's buffers cannot be had");
        return STATO_UNITA;
    }
    SetRcIntEnable();
    SetTxIntEnable();
    LunghezzaDati(8);
    SetBaudRate(4800);
    if (InitPorta() != 0) {
        Messaggio("no unit answers on %s", Porte().c_str());
        return STATO_UNITA;
    }
    switch (Collegamento(cliente, &codice)) {
    case COLLEGAMENTO_FATTO: break;
    case COLLEGAMENTO_RIFIUTATO:
        Messaggio(
            "the unit on %s answered customer code %u, which this tool does not accept: "
            "nothing else is sent to it",
            NomePorta(), (unsigned)codice);
        SessioneUnita(NomePorta(), -1, codice);
        GiornaleRifiutata(codice);
        SessioneChiusa();
        Disconnessione();
        return STATO_UNITA;
    default:
        Messaggio("the unit on %s does not answer the connection", NomePorta());
        SessioneUnita(NomePorta(), -1, -1);
        GiornaleRifiutata(-1);
        SessioneChiusa();
        return STATO_UNITA;
    }
    SessioneUnita(NomePorta(), -1, codice_unita);

    // What start-up reads, and the sensor types the vehicle setup shows.
    if (!Leggi(LINK_LEGGI_CFG, 3, &tipi.tps) || !Leggi(LINK_LEGGI_CFG, 4, &tipi.accensione) ||
        !Leggi(LINK_LEGGI_PAR, parametri::kIsteresiBosch, &isteresi_bosch) ||
        !Leggi(LINK_LEGGI_CFG, 2, &tipi.sonda) || !Leggi(LINK_LEGGI_CFG, 15, &tipi.livello)) {
        const bool fermata = pressed != 0;
        if (fermata)
            Messaggio("stopped by %s while the unit's types were read", Fermata().c_str());
        else
            Messaggio("the unit on %s stopped answering while its types were read", NomePorta());
        GiornaleCollegamento();
        return Scollega(STATO_UNITA);
    }
    tipo_tps = tipi.tps;
    tipo_accensione = tipi.accensione;
    ChiediHWV();
    SessioneUnita(NomePorta(), hw_ver != 0 ? (int16_t)hw_ver : -1, codice_unita);
    GiornaleCollegamento();
    return STATO_FATTO;
}

int Scollega(int stato)
{
    Avanzamento(FASE_NESSUNA);
    GiornaleScollegamento(Disconnessione() == 0 ? SCOLLEGAMENTO_FATTO : SCOLLEGAMENTO_MUTO);
    SessioneChiusa();
    file_append_sync_due();
    if (terminal::signal_received() != 0) return 128 + terminal::signal_received();
    return stato;
}

int LeggiBlocco(uint8_t* blocco)
{
    Avanzamento(FASE_LETTURA);
    const uint8_t r = LeggiParametri((uint8_t)parametri::kPrimo, parametri::kBlocco - 1, blocco);
    Avanzamento(FASE_NESSUNA);
    if (r == 0) return 0;
    return pressed ? 3 : 1;
}

int PuntoPrima(const char* azione, std::string& punto)
{
    char file[256];
    Avanzamento(FASE_LETTURA);
    const uint8_t r = PuntoRipristino(azione, file, (int)sizeof file);
    Avanzamento(FASE_NESSUNA);
    punto = file;
    switch (r) {
    case 0: return STATO_FATTO;
    // Said on standard error already, with the reason and --no-restore-points.
    case 2: return STATO_USO;
    default:
        if (pressed)
            Messaggio("stopped by %s while the restore point was read: nothing written",
                      Fermata().c_str());
        else
            Messaggio(
                "the unit on %s stopped answering while the restore point was read: "
                "nothing written",
                NomePorta());
        return STATO_UNITA;
    }
}
