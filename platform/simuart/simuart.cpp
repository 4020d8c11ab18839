// Simulated UART backend: two 8250-style ports and the interrupt controller wired to the
// in-process simulated unit, every byte taking its wire time on the program's clock.
#include "platform/simuart/simuart.h"

#include <algorithm>
#include <cstdint>
#include <mutex>

#include "platform/clock.h"
#include "platform/irq.h"
#include "platform/uart.h"
#include "sim/sim.h"

namespace {

constexpr uint8_t kLcrDlab = 0x80;
constexpr uint8_t kMcrOut2 = 0x08;
constexpr uint8_t kIerReceive = 0x01;
constexpr uint8_t kIerTransmit = 0x02;
constexpr uint8_t kIerLine = 0x04;
constexpr uint8_t kPicMaskAtPowerOn = 0xB8;

struct Port {
    bool present = false;       // a UART at this address
    sim::Unit* unit = nullptr;  // what is on its line
    uint8_t dll = 0, dlm = 0, ier = 0, lcr = 0, mcr = 0, scr = 0;
    // Receiver: a single holding register.
    uint8_t rbr = 0;
    bool data_ready = false, overrun = false, framing = false;
    // Transmitter: holding register, then the shift register on the wire.
    bool thr_full = false;
    uint8_t thr = 0;
    bool shifting = false;
    uint8_t shift = 0;
    uint64_t shift_done_us = 0;
    bool thre_pending = false;     // the transmitter-empty interrupt, until IIR read or THR write
    uint64_t rx_line_free_us = 0;  // the unit's line is busy with a byte until then
    // Injected line errors.
    bool framing_next = false;
    bool extra_next = false;
    uint8_t extra_byte = 0;
    int overruns = 0;

    void power_on() {
        dll = dlm = ier = lcr = mcr = scr = 0;
        rbr = 0;
        data_ready = overrun = framing = false;
        thr_full = shifting = thre_pending = false;
        thr = shift = 0;
        shift_done_us = rx_line_free_us = 0;
        framing_next = extra_next = false;
        extra_byte = 0;
        overruns = 0;
    }
    unsigned divisor() const {
        unsigned d = unsigned(dlm) << 8 | dll;
        return d ? d : 65536;  // a zero divisor counts as the largest
    }
    uint64_t byte_us() const { return (10'000'000ull * divisor() + 115199) / 115200; }
    // The unit understands the line only at its own speed.
    bool speed_matches() const {
        return unit && uint64_t(divisor()) * unit->config().baud == 115200;
    }
    uint8_t iir_source() const {
        if ((ier & kIerLine) && (overrun || framing)) return 0x06;
        if ((ier & kIerReceive) && data_ready) return 0x04;
        if ((ier & kIerTransmit) && thre_pending) return 0x02;
        return 0x01;
    }
    uint8_t lsr() const {
        uint8_t v = 0;
        if (data_ready) v |= LSR_DATA_READY;
        if (overrun) v |= LSR_OVERRUN;
        if (framing) v |= LSR_FRAMING;
        if (!thr_full) v |= LSR_THR_EMPTY;
        if (!thr_full && !shifting) v |= LSR_TX_EMPTY;
        return v;
    }
};

class Device : public ClockDevice {
public:
    uint64_t next_event_us() override;
    void run_until(uint64_t now_us) override;
};

struct State {
    std::recursive_mutex m;
    Port ports[2];
    uint8_t pic_mask = kPicMaskAtPowerOn;
    bool in_service = false;  // an interrupt was delivered and its end not yet signalled
    bool attached = false;
    std::vector<SimuartWrite> tx_log;
    bool in_run = false;  // inside run_until: times are those of the event being run
    uint64_t run_us = 0;
    uint64_t last_us = 0;  // latest time seen, so that time never goes back
    Device device;
};

// Never destroyed: the clock may still hold the device while the program exits.
State& S() {
    static State* s = new State;
    return *s;
}

uint64_t now_us(State& s) {
    if (s.in_run) return s.run_us;
    s.last_us = std::max(s.last_us, clock_us());
    return s.last_us;
}

int port_of(uint16_t address, uint16_t* offset) {
    if (address >= UART_PORT1 && address < UART_PORT1 + 8) {
        *offset = address - UART_PORT1;
        return 0;
    }
    if (address >= UART_PORT2 && address < UART_PORT2 + 8) {
        *offset = address - UART_PORT2;
        return 1;
    }
    return -1;
}

int irq_bit(int port) { return port == 0 ? 0x10 : 0x08; }  // IRQ4, IRQ3
int vector_of(int port) { return port == 0 ? VECTOR_PORT1 : VECTOR_PORT2; }

// The port whose interrupt would reach the handler now, or -1.
int pending_port(State& s) {
    if (s.in_service) return -1;
    for (int p = 0; p < 2; ++p) {
        const Port& q = s.ports[p];
        if (!q.present || !(q.mcr & kMcrOut2) || !vector_installed(vector_of(p))) continue;
        if (s.pic_mask & irq_bit(p)) continue;
        if (q.iir_source() != 0x01) return p;
    }
    return -1;
}

// Run the handler for as long as an interrupt is pending and the processor takes it.
void deliver(State& s) {
    for (int guard = 0; guard < 64; ++guard) {
        {
            std::lock_guard<std::recursive_mutex> g(s.m);
            if (pending_port(s) < 0) return;
        }
        if (interrupts_disabled()) return;  // taken at the next event-run opportunity
        disable();
        int p;
        {
            std::lock_guard<std::recursive_mutex> g(s.m);
            p = pending_port(s);
            if (p < 0) {
                enable();
                return;
            }
            s.in_service = true;
        }
        call_vector(vector_of(p));
        enable();
    }
}

void land(Port& q, uint8_t byte, bool framing_error) {
    if (q.data_ready) {
        q.overrun = true;
        ++q.overruns;
    }
    q.rbr = byte;
    q.data_ready = true;
    if (framing_error || q.framing_next) q.framing = true;
    q.framing_next = false;
}

// Time at which the unit's next reply byte is fully in the receive register.
uint64_t rx_due(const Port& q) {
    if (!q.present || !q.unit || !q.unit->has_output()) return UINT64_MAX;
    return std::max(q.unit->peek_output().at_us, q.rx_line_free_us) + q.byte_us();
}

void write_thr(State& s, int p, uint8_t v) {
    Port& q = s.ports[p];
    q.thre_pending = false;
    if (q.shifting) {
        q.thr = v;  // a byte still waiting here is overwritten, as on the chip
        q.thr_full = true;
        return;
    }
    q.shift = v;
    q.shifting = true;
    q.shift_done_us = now_us(s) + q.byte_us();
    q.thre_pending = true;
}

uint8_t read_register(State& s, int p, uint16_t off) {
    Port& q = s.ports[p];
    if (!q.present) return 0xFF;
    const bool dlab = q.lcr & kLcrDlab;
    switch (off) {
    case UART_DATA:
        if (dlab) return q.dll;
        q.data_ready = false;
        return q.rbr;
    case UART_IER: return dlab ? q.dlm : q.ier;
    case UART_IIR: {
        uint8_t v = q.iir_source();
        if (v == 0x02) q.thre_pending = false;  // reading the source clears it
        return v;
    }
    case UART_LCR: return q.lcr;
    case UART_MCR: return q.mcr;
    case UART_LSR: {
        uint8_t v = q.lsr();
        q.overrun = q.framing = false;  // error bits clear when read
        return v;
    }
    case UART_MSR: return q.unit ? 0xB0 : 0x00;  // DCD, DSR, CTS from a connected unit
    default: return q.scr;
    }
}

void write_register(State& s, int p, uint16_t off, uint8_t v) {
    Port& q = s.ports[p];
    const bool dlab = q.lcr & kLcrDlab;
    if (off == UART_DATA && !dlab) s.tx_log.push_back({now_us(s), p, v});
    switch (off) {
    case UART_DATA:
        if (dlab)
            q.dll = v;
        else if (q.present)
            write_thr(s, p, v);
        break;
    case UART_IER:
        if (dlab) {
            q.dlm = v;
        } else {
            // Enabling the transmitter interrupt with the holding register empty raises it.
            if (!(q.ier & kIerTransmit) && (v & kIerTransmit) && !q.thr_full) q.thre_pending = true;
            q.ier = v & 0x0F;
        }
        break;
    case UART_LCR: q.lcr = v; break;
    case UART_MCR: q.mcr = v & 0x1F; break;
    case UART_SCRATCH: q.scr = v; break;
    default: break;  // line and modem status are read-only
    }
}

// Runs the earliest event due at or before now_us; false when there is none.
bool run_one(State& s, uint64_t now_us_) {
    int best_port = -1;
    bool best_is_tx = false;
    uint64_t best = UINT64_MAX;
    for (int p = 0; p < 2; ++p) {
        const Port& q = s.ports[p];
        if (q.present && q.shifting && q.shift_done_us < best) {
            best = q.shift_done_us;
            best_port = p;
            best_is_tx = true;
        }
        uint64_t r = rx_due(q);
        if (r < best) {
            best = r;
            best_port = p;
            best_is_tx = false;
        }
    }
    if (best_port < 0 || best > now_us_) return false;
    Port& q = s.ports[best_port];
    s.run_us = best;
    s.last_us = std::max(s.last_us, best);
    if (best_is_tx) {
        // The byte has left the shift register: the unit has it.
        if (q.speed_matches()) q.unit->receive(q.shift, best);
        if (q.thr_full) {
            q.shift = q.thr;
            q.thr_full = false;
            q.shift_done_us = best + q.byte_us();
            q.thre_pending = true;
        } else {
            q.shifting = false;
        }
    } else {
        sim::OutByte b = q.unit->pop_output();
        q.rx_line_free_us = best;
        land(q, b.byte, !q.speed_matches());
        if (q.extra_next) {
            q.extra_next = false;
            land(q, q.extra_byte, false);
        }
    }
    return true;
}

uint64_t Device::next_event_us() {
    State& s = S();
    std::lock_guard<std::recursive_mutex> g(s.m);
    uint64_t t = UINT64_MAX;
    for (const Port& q : s.ports) {
        if (q.present && q.shifting) t = std::min(t, q.shift_done_us);
        t = std::min(t, rx_due(q));
    }
    // An interrupt held back by the lock is due as soon as the lock is free.
    if (pending_port(s) >= 0 && !interrupts_disabled()) t = std::min(t, s.last_us);
    return t;
}

void Device::run_until(uint64_t now) {
    State& s = S();
    {
        // Whatever waited for the lock to be released runs first, at the latest time seen.
        std::lock_guard<std::recursive_mutex> g(s.m);
        s.in_run = true;
        s.run_us = s.last_us;
    }
    deliver(s);
    {
        std::lock_guard<std::recursive_mutex> g(s.m);
        s.in_run = false;
    }
    for (;;) {
        bool ran;
        {
            std::lock_guard<std::recursive_mutex> g(s.m);
            s.in_run = true;
            ran = run_one(s, now);
            if (!ran) s.in_run = false;
        }
        if (!ran) break;
        deliver(s);  // the handler runs at the event's time
        std::lock_guard<std::recursive_mutex> g(s.m);
        s.in_run = false;
    }
    std::lock_guard<std::recursive_mutex> g(s.m);
    s.last_us = std::max(s.last_us, now);
    for (Port& q : s.ports)
        if (q.unit) q.unit->tick(now);
}

void attach(State& s, bool on) {
    if (on != s.attached) {
        clock_attach_device(on ? &s.device : nullptr);
        s.attached = on;
    }
}

}  // namespace

uint8_t io_in(uint16_t address) {
    State& s = S();
    uint8_t v;
    {
        std::lock_guard<std::recursive_mutex> g(s.m);
        uint16_t off = 0;
        int p = port_of(address, &off);
        if (p >= 0)
            v = read_register(s, p, off);
        else if (address == PIC_MASK)
            v = s.pic_mask;
        else
            v = 0xFF;
    }
    deliver(s);
    return v;
}

void io_out(uint16_t address, uint8_t value) {
    State& s = S();
    {
        std::lock_guard<std::recursive_mutex> g(s.m);
        uint16_t off = 0;
        int p = port_of(address, &off);
        if (p >= 0)
            write_register(s, p, off, value);
        else if (address == PIC_MASK)
            s.pic_mask = value;
        else if (address == PIC_COMMAND && value == PIC_EOI)
            s.in_service = false;
    }
    deliver(s);
}

void uart_shutdown(void) {
    setvect(VECTOR_PORT1, nullptr);
    setvect(VECTOR_PORT2, nullptr);
}

// The simulated unit is either wired to a port or not: nothing more to say.
void uart_explain_at_exit(void) {}

const char* uart_port_name(uint16_t base) {
    if (base == UART_PORT1) return "simulated unit (first port)";
    if (base == UART_PORT2) return "simulated unit (second port)";
    return "";
}

void simuart_connect(sim::Unit* unit, int port) {
    State& s = S();
    {
        std::lock_guard<std::recursive_mutex> g(s.m);
        for (int p = 0; p < 2; ++p) {
            s.ports[p].present = (p == port);
            s.ports[p].unit = (p == port) ? unit : nullptr;
        }
    }
    attach(s, true);
}

void simuart_disconnect(void) {
    State& s = S();
    {
        std::lock_guard<std::recursive_mutex> g(s.m);
        for (Port& q : s.ports) {
            q.present = false;
            q.unit = nullptr;
        }
    }
    attach(s, false);
}

void simuart_empty_uart(int port) {
    State& s = S();
    if (port < 0 || port > 1) return;
    {
        std::lock_guard<std::recursive_mutex> g(s.m);
        s.ports[port].present = true;
        s.ports[port].unit = nullptr;
    }
    attach(s, true);
}

void simuart_reset(void) {
    State& s = S();
    // The vectors first, outside the UART's lock: the interrupt lock always comes before it.
    setvect(VECTOR_PORT1, nullptr);
    setvect(VECTOR_PORT2, nullptr);
    std::lock_guard<std::recursive_mutex> g(s.m);
    for (Port& q : s.ports) {
        q.power_on();
        if (q.unit) q.unit->take_output();
    }
    s.pic_mask = kPicMaskAtPowerOn;
    s.in_service = false;
    s.tx_log.clear();
    s.in_run = false;
    s.last_us = 0;
}

void simuart_inject_framing_error(int port) {
    State& s = S();
    std::lock_guard<std::recursive_mutex> g(s.m);
    if (port >= 0 && port < 2) s.ports[port].framing_next = true;
}

void simuart_inject_extra_byte(int port, uint8_t byte) {
    State& s = S();
    std::lock_guard<std::recursive_mutex> g(s.m);
    if (port < 0 || port > 1) return;
    s.ports[port].extra_next = true;
    s.ports[port].extra_byte = byte;
}

const std::vector<SimuartWrite>& simuart_tx_log(void) { return S().tx_log; }

void simuart_clear_tx_log(void) {
    State& s = S();
    std::lock_guard<std::recursive_mutex> g(s.m);
    s.tx_log.clear();
}

int simuart_overruns(int port) {
    State& s = S();
    std::lock_guard<std::recursive_mutex> g(s.m);
    return (port >= 0 && port < 2) ? s.ports[port].overruns : 0;
}

int simuart_vector_installed(int vector) { return vector_installed(vector); }

unsigned simuart_baud(int port) {
    State& s = S();
    std::lock_guard<std::recursive_mutex> g(s.m);
    if (port < 0 || port > 1) return 0;
    unsigned d = unsigned(s.ports[port].dlm) << 8 | s.ports[port].dll;
    return d ? 115200 / d : 0;
}
