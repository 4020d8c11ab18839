// The English names for the job log: the English edition's own text set, compiled once more in a
// namespace of its own, so that every edition names settings exactly as the English one shows
// them without a second copy of the texts.
#include "workshop/inglese.h"

#include <cstddef>

#include "texts/texts.h"  // the running edition's texts; the English set's include of it is void

namespace inglese {
#include "texts/en.cpp"
}

// One setting name: the running edition's text and the English one.
typedef struct {
    const char* edizione;
    const char* inglese;
} CoppiaNomi;

#define COPPIA(t)     \
    {                 \
        t, inglese::t \
    }

static const CoppiaNomi nomi[] = {
    COPPIA(txt_giri_cutoff),
    COPPIA(txt_posizione_cutoff),
    COPPIA(txt_apertura_max_default),
    COPPIA(txt_apertura_min_default),
    COPPIA(txt_passi_primo_magro),
    COPPIA(txt_min_sonda),
    COPPIA(txt_min_arricchimento),
    COPPIA(txt_min_smagrimento),
    COPPIA(txt_min_posizione),
    COPPIA(txt_min_tps_fisso),
    COPPIA(txt_min_isteresi_tps),
    COPPIA(txt_min_isteresi_bosch),
    COPPIA(txt_fm_sonda),
    COPPIA(txt_fm_arricchimento),
    COPPIA(txt_fm_smagrimento),
    COPPIA(txt_fm_posizione),
    COPPIA(txt_sb_sonda),
    COPPIA(txt_sb_tps),
    COPPIA(txt_sb_giri),
    COPPIA(txt_sb_anello_aperto),
    COPPIA(txt_al_apertura),
    COPPIA(txt_al_economia),
    COPPIA(txt_al_sonda_fredda),
};

const char* NomeInglese(const char* nome)
{
    size_t i;

    if (nome == nullptr) return nullptr;
    for (i = 0; i < 12; i++)
        if (nome == txt_vettura_voci[i]) return inglese::txt_vettura_voci[i];
    for (i = 0; i < sizeof nomi / sizeof nomi[0]; i++)
        if (nome == nomi[i].edizione) return nomi[i].inglese;
    return nullptr;
}

const char* OpzioneInglese(uint8_t settaggio, uint8_t opzione)
{
    if (settaggio > 10 || opzione > 5) return nullptr;
    return inglese::txt_vettura_opzioni[settaggio][opzione];
}

const char* OffInglese(void) { return inglese::txt_reg_off; }
