// The session as the workshop's records tell it: edition, port, hardware version, customer code.
#include "workshop/sessione.h"

#include <cstdio>

static char edizione_in_uso[8];
static char porta_in_uso[256];
static int16_t hwv_unita = -1;
static int16_t codice_unita = -1;

void SessioneEdizione(const char* edizione)
{
    snprintf(edizione_in_uso, sizeof edizione_in_uso, "%s", edizione ? edizione : "");
}

void SessioneUnita(const char* porta, int16_t hwv, int16_t codice)
{
    // The port may be the one already held (the hardware version coming in later).
    if (porta != porta_in_uso)
        snprintf(porta_in_uso, sizeof porta_in_uso, "%s", porta ? porta : "");
    hwv_unita = hwv;
    codice_unita = codice;
}

void SessioneChiusa(void)
{
    porta_in_uso[0] = 0;
    hwv_unita = -1;
    codice_unita = -1;
}

const char* SessioneNomeEdizione(void) { return edizione_in_uso; }
const char* SessionePorta(void) { return porta_in_uso; }
int16_t SessioneHwv(void) { return hwv_unita; }
int16_t SessioneCodice(void) { return codice_unita; }
