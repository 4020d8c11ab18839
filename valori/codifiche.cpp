// The encodings of the unit's bytes: from a typed number to the byte the unit keeps, and back.
#include "valori/codifiche.h"

uint8_t ByteVolt(float v, uint8_t minimo, uint8_t massimo)
{
    // The product in single precision, the half added in double: the sum C forms for
    // float + 0.5, kept so that every typed value gives the same byte as before.
    double t = (double)(v * 256.0f / 5.0f) + 0.5;

    if (t < minimo) return minimo;
    if (t > massimo) return massimo;
    return (uint8_t)t;
}

uint8_t ByteLimitato(float v, uint8_t minimo, uint8_t massimo)
{
    if (v > massimo) return massimo;
    if (v < minimo) return minimo;
    return (uint8_t)v;
}

uint8_t ByteOffset(float v, uint8_t segno)
{
    uint8_t modulo = v > 100 ? 100 : (uint8_t)v;

    return segno ? (uint8_t)(modulo + 128) : modulo;
}

uint8_t SegnoOffset(uint8_t b) { return b > 127 ? 1 : 0; }

uint8_t SommaLimitata(uint16_t a, uint16_t b) { return a + b > 255 ? 255 : (uint8_t)(a + b); }

float ConversioneDigitaleAnalogica(uint8_t digitale) { return (float)digitale * 5.0f / 256.0f; }

// TPS types 1 and 3 are inverted sensors: the unit keeps 255 - b for them.
static int8_t TpsInvertito(uint8_t tipo) { return tipo == 1 || tipo == 3; }

uint8_t TpsFissoDaUnita(uint8_t cfg13, uint8_t par190, uint8_t tipo)
{
    uint8_t b = cfg13;

    if (b > par190) b = (uint8_t)(b - par190);
    // Inverted whatever the hysteresis, as the byte was formed.
    if (TpsInvertito(tipo)) b = (uint8_t)(255 - b);
    return b;
}

uint8_t TpsFissoPerUnita(uint8_t b, uint8_t par190, uint8_t tipo)
{
    uint8_t s = TpsInvertito(tipo) ? (uint8_t)(255 - b) : b;

    // 0 switches the fixed value off; otherwise the unit keeps it raised by the hysteresis.
    return s == 0 ? 0 : SommaLimitata(par190, s);
}

int8_t TpsFissoOff(uint8_t cfg13, uint8_t par190, uint8_t tipo)
{
    uint8_t b = cfg13;

    if (b == 0) return 1;
    // The byte as the unit forms it (less the hysteresis, inverted only when there is one):
    // 255 means off as well. That is 255 itself with no hysteresis (or a hysteresis of 255 on a
    // sensor that is not inverted); with a hysteresis 255 is a value raised by it.
    if (b > par190) b = (uint8_t)(b - par190);
    if (TpsInvertito(tipo) && par190 != 0) b = (uint8_t)(255 - b);
    return b == 255;
}

uint8_t SogliaTpsDaUnita(uint8_t par193, uint8_t tipo, uint8_t isteresi)
{
    uint8_t b = par193;

    if (TpsInvertito(tipo)) b = (uint8_t)(255 - b);
    if (tipo == 4) b = SommaLimitata(b, isteresi);
    return b;
}

uint8_t SogliaTpsPerUnita(uint8_t b, uint8_t tipo, uint8_t isteresi)
{
    if (TpsInvertito(tipo)) return (uint8_t)(255 - b);
    if (tipo == 4) return b > isteresi ? (uint8_t)(b - isteresi) : 0;
    return b;
}

// K of the rpm formula for an ignition type.
static uint32_t CostanteGiri(uint8_t n_cil)
{
    switch (n_cil) {
    case 1: return 24000;
    case 2: return 20000;
    case 3: return 15000;
    default: return 30000;
    }
}

uint16_t ConversioneGiri(uint8_t digitale, uint8_t n_cil)
{
    uint32_t c;

    if (digitale == 255) return 0;
    if (digitale < 4) digitale = 4;
    c = CostanteGiri(n_cil) / digitale;
    // c x 3.9 to the nearest hundred; a value ending exactly in 50 goes down.
    return (uint16_t)(100 * ((39 * c + 499) / 1000));
}

uint8_t RiferimentoGiri(float giri, uint8_t n_cil)
{
    float r;

    if (giri == 0) return 255;
    // Worked out in double, as the typed text is converted, then kept in single precision; the
    // comparison comes before any narrowing, so a slow speed cannot wrap to a small reference.
    r = (float)((double)CostanteGiri(n_cil) / (double)giri * 3.9);
    if (r > 255) return 255;
    if (r < 0) return 0;
    return (uint8_t)r;
}

uint8_t CambiaRiferimentiGiri(uint8_t vecchio, uint8_t nuovo, uint8_t valore)
{
    // 120 / cylinders: the reference keeps the same rpm under the new type.
    uint8_t fattori[4] = {30, 24, 20, 15};
    uint16_t f_vecchio = vecchio <= 3 ? fattori[vecchio] : 30;
    uint16_t f_nuovo = nuovo <= 3 ? fattori[nuovo] : 30;
    uint16_t r = (uint16_t)((uint16_t)valore * f_nuovo / f_vecchio);

    return r > 255 ? 255 : (uint8_t)r;
}

uint8_t ScambiaEmulazione(uint8_t b)
{
    if (b == 0) return 1;
    if (b == 1) return 0;
    return b;
}

uint8_t OpzioneVettura(uint8_t settaggio, uint8_t b, int8_t dalla_unita)
{
    if (settaggio == OPZIONE_EMULAZIONE && dalla_unita) return ScambiaEmulazione(b);
    if (settaggio == OPZIONE_CUTOFF && b != 0) return 1;
    return b;
}
