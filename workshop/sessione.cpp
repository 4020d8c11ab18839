// The session's facts the workshop's records carry: kept as they are set, given back as they are.
#include "workshop/sessione.h"

#include <cstdio>

static char edizione_sessione[8] = "";
static char porta_sessione[256] = "";
static int16_t hwv_sessione = -1;
static int16_t codice_sessione = -1;

void SessioneEdizione(const char* edizione)
{
    snprintf(edizione_sessione, sizeof edizione_sessione, "%s", edizione ? edizione : "");
}

void SessioneUnita(const char* porta, int16_t hwv, int16_t codice)
{
    // The text is copied first: the caller may hand back SessionePorta() itself.
    char copia[sizeof porta_sessione];
    snprintf(copia, sizeof copia, "%s", porta ? porta : "");
    snprintf(porta_sessione, sizeof porta_sessione, "%s", copia);
    hwv_sessione = hwv;
    codice_sessione = codice;
}

void SessioneChiusa(void)
{
    porta_sessione[0] = '\0';
    hwv_sessione = -1;
    codice_sessione = -1;
}

const char* SessioneNomeEdizione(void) { return edizione_sessione; }
const char* SessionePorta(void) { return porta_sessione; }
int16_t SessioneHwv(void) { return hwv_sessione; }
int16_t SessioneCodice(void) { return codice_sessione; }
