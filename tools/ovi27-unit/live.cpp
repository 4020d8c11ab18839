// ovi27-unit live: the live data polled as the live data screen polls it, printed as lines or CSV
// with the screen's values, and recorded as the editions record a visit of that screen.
#include <cstdio>

#include "comuni/headers/comuni.h"
#include "library/seriale.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/records.h"
#include "platform/terminal/terminal.h"
#include "texts/texts.h"
#include "tools/ovi27-unit/ovi27_unit.h"
#include "valori/testi.h"
#include "workshop/csv.h"
#include "workshop/registrazione.h"

namespace {

enum { N_DATI = 7, MAX_TIMEOUT = 20 };

// A parameter read of the polling (lambda band, TPS condition), kept for the recording's rows as
// the screen keeps it. 0 when read.
uint8_t LeggiParametro(uint8_t indirizzo)
{
    const uint8_t r = RiceviDatoGenerale(LINK_LEGGI_PAR, 1, indirizzo, 0);
    if (r == 0) RegistraLettura(indirizzo, recived_byte);
    return r;
}

// The reads the screen makes when a value it draws changes: the lambda band with the oxygen
// sensor's voltage, the TPS condition with the TPS voltage (and with the engine speed when there
// is no TPS).
void LettureCambiate(const uint8_t* b, const uint8_t* vecchio, bool primo)
{
    if (primo || b[2] != vecchio[2]) LeggiParametro(53);
    const bool tps = primo || b[3] != vecchio[3] || (b[8] == 5 && b[0] != vecchio[0]);
    if (tps && LeggiParametro(52) == 0) LeggiParametro(124);
}

void Riga(const uint8_t* b, uint32_t ms, bool csv)
{
    static const int16_t indici[6] = {0, 1, 2, 3, 5, 6};  // the bytes the screen shows
    char v[6][16];
    for (int i = 0; i < 6; i++) TestoParametro(indici[i], b, v[i], sizeof v[i]);
    if (csv) {
        RigaCsv riga;
        CsvInizia(&riga);
        CsvIntero(&riga, (long)ms);
        for (int i = 0; i < 6; i++) CsvTesto(&riga, v[i]);
        CsvFine(&riga);
        std::fwrite(riga.testo, 1, (size_t)riga.lun, stdout);
    } else {
        // The screen's labels; the speeds are in rpm, as the label of the first says.
        std::printf("%7.3f s  %s %s  %s %s  %s %s%s  %s %s%s  %s %s  %s %s\n", ms / 1000.0,
                    txt_giri, v[0], txt_cambio, v[1], txt_sonda, v[2], txt_volt, txt_tps, v[3],
                    txt_volt, txt_attuatore, v[4], txt_default, v[5]);
    }
    std::fflush(stdout);
}

}  // namespace

int ComandoLive(const OpzioniUnita& o)
{
    uint8_t b[20] = {0};
    uint8_t vecchio[20] = {0};
    bool primo = true;

    int stato = Collega();
    if (stato != STATO_FATTO) return stato;
    // The screen's buffer: 7 ignition, 8 TPS and 9 oxygen-sensor types.
    b[7] = Tipi().accensione;
    b[8] = Tipi().tps;
    b[9] = Tipi().sonda;
    if (o.csv) std::printf("time_ms,rpm,changeover_rpm,lambda_v,tps_v,actuator,default\n");

    terminal::watch_keys(true);
    RegistrazioneInizia(b[7], b[8], b[9]);
    const uint32_t inizio = clock_ms();
    const uint32_t durata = (uint32_t)(o.secondi * 1000.0 + 0.5);
    num_timeout = 0;
    stato = STATO_FATTO;
    for (;;) {
        if (durata > 0 && clock_ms() - inizio >= durata) break;
        RegistraRichiesta();
        const uint32_t richiesta = clock_ms() - inizio;
        if (DatiVivi(b) == 0) {
            num_timeout = 0;
            LettureCambiate(b, vecchio, primo);
            RegistraFotogramma(b);
            Riga(b, richiesta, o.csv);
            for (int i = 0; i < N_DATI; i++) vecchio[i] = b[i];
            primo = false;
        }
        if (pressed || kbhit()) {
            if (kbhit()) PrendiTasto();
            break;
        }
        if (num_timeout >= MAX_TIMEOUT) {
            Messaggio("the unit on %s stopped answering the live data", NomePorta());
            stato = STATO_UNITA;
            break;
        }
    }
    RegistrazioneFine();
    terminal::watch_keys(false);
    return Scollega(stato);
}
