// ChiediHWV: asks the unit its hardware version once at start-up (hw_ver, 0 when not obtained).
#include "comuni/headers/comuni.h"
#include "library/seriale.h"
#include "ovi27/ovi27.h"
#include "platform/clock.h"
#include "platform/lifecycle.h"

void ChiediHWV(void)
{
    uint8_t primo, somma, ultimo, versione, b;
    uint8_t riuscito = 0;
    int16_t n_tentativi = 4;  // busy replies left before giving up
    // Keys do not end this request (it does not look at `pressed`): left alone, a waiting key
    // would make every wait fail at once, for ever.
    int8_t prima = TrattieniTasti(1);

    num_timeout = 0;
    do {
        quit_if_requested();  // the only way out of a unit that keeps answering garbage
        while (NumCarR() > 0) ReciveCar(&b);
        AzzeraCheckSum();
        TrasmCar(LINK_VERSIONE);
        TrasmCar(LINK_VERSIONE);
        AzzeraCheckSum();
        if (AspettaCaratteri(2)) {
            delay(100);
            continue;
        }
        ReciveCar(&primo);
        if (primo == LINK_BUSY) {
            n_tentativi--;
            continue;
        }
        n_tentativi = 4;
        if (primo != LINK_ACK) {
            delay(100);
            continue;
        }
        ReciveCar(&versione);
        if (AspettaCaratteri(1)) continue;
        somma = CheckSum();
        ReciveCar(&ultimo);
        if (ultimo == somma) {
            recived_byte = versione;  // only a byte whose checksum was good is taken
            riuscito = 1;
        }
    } while (!riuscito && num_timeout <= 20 && n_tentativi != 0);

    if (num_timeout <= 20 && n_tentativi != 0)
        hw_ver = recived_byte;
    else
        hw_ver = 0;
    TrattieniTasti(prima);
}
