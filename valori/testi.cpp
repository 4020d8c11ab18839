// The texts of the unit's values: volts, numbers and rpm as the setup screens show them, and the
// live data's numbers.
#include "valori/testi.h"

#include <cstdio>

#include "texts/texts.h"
#include "valori/codifiche.h"

void TestoAnalogico(char* s, int n, uint8_t b)
{
    // Exact in single precision for every byte.
    snprintf(s, (size_t)n, "%.2g V", (double)ConversioneDigitaleAnalogica(b));
}

void TestoNumero(char* s, int n, uint8_t b, uint8_t segno, const char* unita)
{
    // A negative quantity is stored as 128 plus its magnitude; a value below 128 with the sign
    // set is shown as its own magnitude.
    if (segno) {
        uint8_t modulo = b >= 128 ? (uint8_t)(b - 128) : b;
        snprintf(s, (size_t)n, "-%u%s", (unsigned)modulo, unita);
    } else {
        snprintf(s, (size_t)n, "%u%s", (unsigned)b, unita);
    }
}

void TestoGiri(char* s, uint16_t n, uint8_t riferimento, uint8_t n_cil)
{
    snprintf(s, n, "%lu%s", (unsigned long)ConversioneGiri(riferimento, n_cil),
             txt_unita_giri_settaggi);
}

// Voltage of a live byte: two significant digits in the manner of %g (trailing zeros and a bare
// point dropped, exact halves to the even digit), no unit.
static void TestoVolt(char* s, int n, uint8_t digitale)
{
    snprintf(s, (size_t)n, "%.2g", (double)ConversioneDigitaleAnalogica(digitale));
}

void TestoParametro(int16_t indice, const uint8_t* buffer, char* s, int n)
{
    switch (indice) {
    case 0:
    case 1:
        snprintf(s, (size_t)n, "%u", (unsigned)ConversioneGiri(buffer[indice], buffer[7]));
        break;
    case 2:
        // Types 3 and 4 give a falling signal: the voltage shown is the inverted one, while the
        // squares follow the raw byte.
        if (buffer[9] == 3 || buffer[9] == 4)
            TestoVolt(s, n, (uint8_t)(255 - buffer[2]));
        else
            TestoVolt(s, n, buffer[2]);
        break;
    case 3: TestoVolt(s, n, buffer[3]); break;
    case 5:
    case 6: snprintf(s, (size_t)n, "%u", (unsigned)buffer[indice]); break;
    default: s[0] = '\0'; break;  // byte 4 is not shown
    }
}
