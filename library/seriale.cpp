// Serial line driver: linear buffers moved to and from the UART by the interrupt handler, the
// running checksum, sticky receive errors, the port search with its probe, a coarse time-out.
#include "library/seriale.h"

#include <cstddef>

#include "library/hseriale.h"
#include "library/seriale_test.h"
#include "platform/clock.h"
#include "platform/farheap.h"
#include "platform/irq.h"
#include "platform/uart.h"

int16_t errore_ricezione = 0;

static uint8_t sio_setup_interrupt_enable = 0x00;
static uint8_t sio_setup_formato = 0x03;
static uint8_t baud_setup = 0x30;
static uint8_t porta = 0;
// Base I/O address of the port in use; registers are reached as COM + offsetof(sio, member).
static uint16_t COM = 0;
// Interrupt vector on which SerialInterrupt is installed, 0 while it is not.
static uint8_t vettore = 0;

static int16_t dim_bt = 0;
static int16_t dim_br = 0;
static uint8_t* btrasm_start = 0;
static int16_t trasm_count = 0;
static int16_t trasm_last = 0;
static uint8_t* bric_start = 0;
static int16_t ric_count = 0;
static int16_t ric_last = 0;

static uint8_t checksum = 0;

static int32_t istante_iniziale = 0;
static int32_t istante_corrente = 0;
static uint8_t time_finito = 0;
// Received bytes a wait is waiting for: set by the program, read by the interrupt's thread.
static int16_t ricevuti_attesi = 1;

#define REG(member) ((uint16_t)(COM + offsetof(struct sio, member)))

// Line-control bit 7 selects the divisor latch; modem control 0x0F is DTR, RTS, OUT1, OUT2.
enum {
    FORMATO_DLAB = 0x80,
    MODEM_DTR_RTS_OUT1_OUT2 = 0x0F,
    STATO_DATO_PRONTO = 0x01,
    STATO_OVERRUN = 0x02,
    STATO_FRAMING = 0x08,
    STATO_THR_VUOTO = 0x20,
    RISPOSTA_PROBE = 0x82,
    COMANDO_PROBE = 0x0A,
};

static void LiberaBuffer(void)
{
    disable();
    // Capacities to 0 first, so that a late interrupt can store nothing into a freed block.
    dim_bt = 0;
    dim_br = 0;
    trasm_count = trasm_last = 0;
    ric_count = ric_last = 0;
    uint8_t* t = btrasm_start;
    uint8_t* r = bric_start;
    btrasm_start = 0;
    bric_start = 0;
    enable();
    if (t) farfree(t);
    if (r) farfree(r);
}

uint8_t InitBuf(int16_t dimt, int16_t dimr)
{
    // Called again, the old buffers are given back rather than lost.
    LiberaBuffer();
    if (dimt <= 0 || dimr <= 0) return 1;
    uint8_t* t = (uint8_t*)farmalloc((unsigned long)dimt);
    if (!t) return 1;
    uint8_t* r = (uint8_t*)farmalloc((unsigned long)dimr);
    if (!r) {
        // Without both buffers the driver is not usable: keep it in its empty state.
        farfree(t);
        return 1;
    }
    disable();
    btrasm_start = t;
    bric_start = r;
    trasm_count = trasm_last = 0;
    ric_count = ric_last = 0;
    dim_bt = dimt;
    dim_br = dimr;
    enable();
    return 0;
}

void SetRcIntEnable(void) { sio_setup_interrupt_enable |= 0x01; }
void ResetRcIntEnable(void) { sio_setup_interrupt_enable &= (uint8_t)~0x01; }
void SetTxIntEnable(void) { sio_setup_interrupt_enable |= 0x02; }
void ResetTxIntEnable(void) { sio_setup_interrupt_enable &= (uint8_t)~0x02; }

uint8_t LunghezzaDati(uint8_t lung)
{
    if (lung < 5 || lung > 8) return 1;
    sio_setup_formato = (uint8_t)((sio_setup_formato & 0xFC) | (lung - 5));
    return 0;
}

uint8_t SetBaudRate(int16_t baud)
{
    switch (baud) {
    case 1200: baud_setup = 0x60; return 0;
    case 2400: baud_setup = 0x30; return 0;
    case 4800: baud_setup = 0x18; return 0;
    case 9600: baud_setup = 0x0C; return 0;
    default: return 1;
    }
}

// One probe of the port `porta`; 0 when the unit answered 0x82.
static uint8_t ProvaPorta(void)
{
    COM = (porta == 0) ? UART_PORT1 : UART_PORT2;
    io_out(REG(interrupt_enable), 0);
    io_out(REG(format), (uint8_t)(sio_setup_formato | FORMATO_DLAB));
    io_out(REG(data), baud_setup);
    io_out(REG(interrupt_enable), 0);
    io_out(REG(format), sio_setup_formato);
    io_out(REG(out_control), MODEM_DTR_RTS_OUT1_OUT2);

    io_out(REG(data), COMANDO_PROBE);
    while (!(io_in(REG(status)) & STATO_THR_VUOTO)) cpu_idle();
    io_out(REG(data), COMANDO_PROBE);

    (void)io_in(REG(data));
    InitTimeOut(3);
    while (!(io_in(REG(status)) & STATO_DATO_PRONTO)) {
        if (TimeOutCheck()) break;
        cpu_idle();
    }
    uint8_t risposta = io_in(REG(data));
    if (TimeOutCheck() || risposta != RISPOSTA_PROBE) return 1;
    return 0;
}

const char* NomePorta(void) { return uart_port_name(porta); }

unsigned AperturePorta(void) { return uart_port_openings(porta); }

uint8_t InitPorta(void)
{
    uint8_t trovata = 0;
    int16_t cont_connessione = 0;

    disable();
    do {
        for (porta = 0; porta < 2; porta++) {
            if (ProvaPorta() == 0) {
                trovata = 1;
                break;
            }
        }
        cont_connessione++;
    } while (!trovata && cont_connessione <= 3);

    if (!trovata) {
        enable();
        return 1;
    }

    if (sio_setup_interrupt_enable != 0) {
        io_out(REG(interrupt_enable), sio_setup_interrupt_enable);
        (void)io_in(REG(data));
        (void)io_in(REG(interrupt_enable));
        (void)io_in(REG(interrupt_id));
        (void)io_in(REG(status));
        vettore = (uint8_t)(porta == 0 ? VECTOR_PORT1 : VECTOR_PORT2);
        setvect(vettore, SerialInterrupt);
        io_out(PIC_MASK, (uint8_t)(io_in(PIC_MASK) & ~0x18));
        io_out(PIC_COMMAND, PIC_EOI);
    }
    enable();
    return 0;
}

uint8_t TrasmCar(uint8_t ch)
{
    disable();
    if (trasm_count >= dim_bt) {
        enable();
        return 1;
    }
    checksum = (uint8_t)(checksum + ch);
    btrasm_start[trasm_count] = ch;
    if (trasm_count == 0) {
        // Idle transmitter: the first byte goes straight out, the handler sends the rest.
        io_out(REG(data), ch);
        trasm_last++;
    }
    trasm_count++;
    enable();
    return 0;
}

uint8_t ReciveCar(uint8_t* ch)
{
    disable();
    if (ric_count == 0) {
        enable();
        return 1;
    }
    *ch = bric_start[ric_last];
    ric_last++;
    if (ric_last >= ric_count) ric_last = ric_count = 0;
    enable();
    checksum = (uint8_t)(checksum + *ch);
    return errore_ricezione != 0 ? 1 : 0;
}

int16_t NumCarT(void)
{
    disable();
    int16_t n = (int16_t)(trasm_count - trasm_last);
    enable();
    return n;
}

int16_t NumCarR(void)
{
    disable();
    int16_t n = (int16_t)(ric_count - ric_last);
    enable();
    return n;
}

void AttesaRicevuti(int16_t n_caratteri)
{
    disable();
    ricevuti_attesi = n_caratteri;
    enable();
}

int RicevutiAttesi(void)
{
    disable();
    int pronti = NumCarR() >= ricevuti_attesi ? 1 : 0;
    enable();
    return pronti;
}

int TrasmessiTutti(void) { return NumCarT() == 0 ? 1 : 0; }

void ResBufT(void)
{
    disable();
    trasm_count = trasm_last = 0;
    enable();
}

void ResBufR(void)
{
    disable();
    ric_count = ric_last = 0;
    errore_ricezione = 0;
    enable();
}

void AzzeraCheckSum(void) { checksum = 0; }

uint8_t CheckSum(void) { return checksum; }

void InitTimeOut(uint8_t tempo_massimo)
{
    time_finito = tempo_massimo;
    istante_iniziale = clock_seconds();
}

uint8_t TimeOutCheck(void)
{
    istante_corrente = clock_seconds();
    return (istante_corrente - istante_iniziale) > (int32_t)time_finito ? 1 : 0;
}

// Besides the buffers, the handler goes: no interrupt may reach it once the driver is closed.
void EndComunication(void)
{
    if (vettore != 0) setvect(vettore, 0);
    vettore = 0;
    LiberaBuffer();
}

void SerialInterrupt(void)
{
    // The backend calls this with the interrupt lock already held.
    uint8_t stato = io_in(REG(status));
    (void)io_in(REG(interrupt_enable));
    (void)io_in(REG(interrupt_id));

    if (stato & STATO_DATO_PRONTO) {
        if (stato & STATO_FRAMING) errore_ricezione |= 1;
        if (stato & STATO_OVERRUN) errore_ricezione |= 2;
        // The byte is always taken out of the UART; with the buffer full it is dropped.
        uint8_t dato = io_in(REG(data));
        if (ric_count < dim_br) {
            bric_start[ric_count] = dato;
            ric_count++;
        } else {
            errore_ricezione |= 4;
        }
    } else if (stato & STATO_THR_VUOTO) {
        if (trasm_last < trasm_count) {
            io_out(REG(data), btrasm_start[trasm_last]);
            trasm_last++;
        } else {
            trasm_count = trasm_last = 0;
        }
    }
    io_out(PIC_COMMAND, PIC_EOI);
}

// --- for tests only ---

void seriale_test_reset(void)
{
    EndComunication();
    disable();
    errore_ricezione = 0;
    sio_setup_interrupt_enable = 0x00;
    sio_setup_formato = 0x03;
    baud_setup = 0x30;
    porta = 0;
    COM = 0;
    checksum = 0;
    istante_iniziale = istante_corrente = 0;
    time_finito = 0;
    ricevuti_attesi = 1;
    enable();
}

void seriale_test_stato(SerialeStato* s)
{
    disable();
    s->sio_setup_interrupt_enable = sio_setup_interrupt_enable;
    s->sio_setup_formato = sio_setup_formato;
    s->baud_setup = baud_setup;
    s->porta = porta;
    s->COM = COM;
    s->dim_bt = dim_bt;
    s->dim_br = dim_br;
    s->trasm_count = trasm_count;
    s->trasm_last = trasm_last;
    s->ric_count = ric_count;
    s->ric_last = ric_last;
    s->buffer_allocati = (btrasm_start != 0 && bric_start != 0) ? 1 : 0;
    enable();
}

void seriale_test_formato(uint8_t formato)
{
    disable();
    sio_setup_formato = formato;
    enable();
}
