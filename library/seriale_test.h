// Serial line driver, test side: puts the driver's statics back to their start and shows them,
// so that tests can check settings and indexes. Not for the program.
#pragma once

#include <cstdint>

struct SerialeStato {
    uint8_t sio_setup_interrupt_enable;
    uint8_t sio_setup_formato;
    uint8_t baud_setup;
    uint8_t porta;
    uint16_t COM;
    int16_t dim_bt, dim_br;
    int16_t trasm_count, trasm_last;
    int16_t ric_count, ric_last;
    uint8_t buffer_allocati;  // 1 while both buffers are held
};

// Every static back to its initial value; the buffers are released.
void seriale_test_reset(void);
void seriale_test_stato(SerialeStato* s);
// Presets the line format byte, so that tests can see which of its bits a setting keeps.
void seriale_test_formato(uint8_t formato);
