// The program's side opened as start-up opens it (see startup.h).
#include "tests/support/startup.h"

#include "library/seriale.h"

uint8_t ImpostaComeAllAvvio(int16_t dimt, int16_t dimr)
{
    if (InitBuf(dimt, dimr) != 0) return 1;
    SetRcIntEnable();
    SetTxIntEnable();
    if (LunghezzaDati(8) != 0) return 1;
    return SetBaudRate(4800) != 0 ? 1 : 0;
}

uint8_t ApriComeAllAvvio(int16_t dimt, int16_t dimr)
{
    if (ImpostaComeAllAvvio(dimt, dimr) != 0) return 1;
    return InitPorta();
}
