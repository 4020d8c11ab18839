// Simulated UART backend: two 8250-style ports and the interrupt controller wired to the
// in-process simulated unit, every byte taking its wire time on the program's clock.
#include "platform/simuart/simuart.h"

#include <algorithm>
#include <cstdint>
#include <mutex>

#include "platform/clock.h"
#include "platform/clock_device.h"
#include "platform/core/uart8250.h"
#include "platform/irq.h"
#include "platform/uart.h"
#include "sim/sim.h"

namespace {

// One port: the 8250's registers in front of a single receive holding register and a transmit
// holding register feeding the shift register, with the unit (or nothing) on the line.
struct Port : uart8250::Uart8250 {
    bool is_present = false;    // a UART at this address
    sim::Unit* unit = nullptr;  // what is on its line
    unsigned openings = 0;      // units plugged in: 1 when connected, more for each replug
    // Receiver: a single holding register.
    uint8_t rbr = 0;
    bool data_ready = false;
    // Transmitter: holding register, then the shift register on the wire.
    bool thr_full = false;
    uint8_t thr = 0;
    bool shifting = false;
    uint8_t shift = 0;
    uint64_t shift_done_us = 0;
    uint64_t rx_line_free_us = 0;  // the unit's line is busy with a byte until then
    // Injected line errors.
    bool framing_next = false;
    bool extra_next = false;
    uint8_t extra_byte = 0;
    int overruns = 0;
    uint64_t now_us = 0;  // time of the register access being served

    void reset() {
        power_on();
        rbr = 0;
        data_ready = false;
        thr_full = shifting = false;
        thr = shift = 0;
        shift_done_us = rx_line_free_us = 0;
        framing_next = extra_next = false;
        extra_byte = 0;
        overruns = 0;
    }
    // The unit understands the line only at its own speed.
    bool speed_matches() const {
        const unsigned d = divisor() ? divisor() : 65536;
        return unit && uint64_t(d) * unit->config().baud == 115200;
    }

protected:
    bool present() const override { return is_present; }
    bool rx_ready() const override { return data_ready; }
    uint8_t rx_take() override {
        data_ready = false;
        return rbr;
    }
    bool thr_free() const override { return !thr_full; }
    bool tx_idle() const override { return !thr_full && !shifting; }
    void thr_write(uint8_t v) override {
        if (shifting) {
            thr = v;  // a byte still waiting here is overwritten, as on the chip
            thr_full = true;
            return;
        }
        shift = v;
        shifting = true;
        shift_done_us = now_us + byte_us();
        thre_pending = true;
    }
    uint8_t modem_status() override { return unit ? MSR_DCD | MSR_DSR | MSR_CTS : 0; }
};

class Device : public ClockDevice {
public:
    uint64_t next_event_us() override;
    void run_until(uint64_t now_us) override;
};

struct State {
    std::recursive_mutex m;
    Port ports[2];
    uint8_t pic_mask = PIC_MASK_AT_POWER_ON;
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

// The port whose interrupt would reach the handler now, or -1.
int pending_port(State& s) {
    if (s.in_service) return -1;
    for (int p = 0; p < 2; ++p) {
        const Port& q = s.ports[p];
        if (!q.is_present || !(q.mcr & MCR_OUT2) || !vector_installed(uart8250::vector_of(p)))
            continue;
        if (s.pic_mask & uart8250::pic_bit(p)) continue;
        if (q.pending_source() != IIR_NONE) return p;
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
        call_vector(uart8250::vector_of(p));
        enable();
    }
}

void land(Port& q, uint8_t byte, bool framing_error) {
    if (q.data_ready) {
        q.latched_errors |= LSR_OVERRUN;
        ++q.overruns;
    }
    q.rbr = byte;
    q.data_ready = true;
    if (framing_error || q.framing_next) q.latched_errors |= LSR_FRAMING;
    q.framing_next = false;
}

// Time at which the unit's next reply byte is fully in the receive register.
uint64_t rx_due(const Port& q) {
    if (!q.is_present || !q.unit || !q.unit->has_output()) return UINT64_MAX;
    return std::max(q.unit->peek_output().at_us, q.rx_line_free_us) + q.byte_us();
}

// Runs the earliest event due at or before now_us; false when there is none.
bool run_one(State& s, uint64_t now_us_) {
    int best_port = -1;
    bool best_is_tx = false;
    uint64_t best = UINT64_MAX;
    for (int p = 0; p < 2; ++p) {
        const Port& q = s.ports[p];
        if (q.is_present && q.shifting && q.shift_done_us < best) {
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
        if (q.is_present && q.shifting) t = std::min(t, q.shift_done_us);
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
        unsigned off = 0;
        const int p = uart8250::port_of(address, &off);
        if (p >= 0) {
            s.ports[p].now_us = now_us(s);
            v = s.ports[p].read(off);
        } else if (address == PIC_MASK)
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
        unsigned off = 0;
        const int p = uart8250::port_of(address, &off);
        if (p >= 0) {
            Port& q = s.ports[p];
            q.now_us = now_us(s);
            if (off == UART_DATA && !(q.lcr & LCR_DLAB)) s.tx_log.push_back({q.now_us, p, value});
            q.write(off, value);
        } else if (address == PIC_MASK)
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

const char* uart_port_name(int port) {
    return port == 0   ? "simulated unit, first port"
           : port == 1 ? "simulated unit, second port"
                       : "";
}

void simuart_connect(sim::Unit* unit, int port) {
    State& s = S();
    {
        std::lock_guard<std::recursive_mutex> g(s.m);
        for (int p = 0; p < 2; ++p) {
            s.ports[p].is_present = (p == port);
            s.ports[p].unit = (p == port) ? unit : nullptr;
            s.ports[p].openings = (p == port) ? 1 : 0;
        }
    }
    attach(s, true);
}

void simuart_replug(sim::Unit* unit, int port) {
    State& s = S();
    if (port < 0 || port > 1) return;
    std::lock_guard<std::recursive_mutex> g(s.m);
    Port& q = s.ports[port];
    if (q.unit) q.unit->take_output();  // what the old unit was still sending is lost
    q.is_present = true;
    q.unit = unit;
    ++q.openings;
}

unsigned uart_port_openings(int port) {
    State& s = S();
    std::lock_guard<std::recursive_mutex> g(s.m);
    return port >= 0 && port < 2 ? s.ports[port].openings : 0;
}

void simuart_disconnect(void) {
    State& s = S();
    {
        std::lock_guard<std::recursive_mutex> g(s.m);
        for (Port& q : s.ports) {
            q.is_present = false;
            q.unit = nullptr;
            q.openings = 0;
        }
    }
    attach(s, false);
}

void simuart_empty_uart(int port) {
    State& s = S();
    if (port < 0 || port > 1) return;
    {
        std::lock_guard<std::recursive_mutex> g(s.m);
        s.ports[port].is_present = true;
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
        q.reset();
        if (q.unit) q.unit->take_output();
    }
    s.pic_mask = PIC_MASK_AT_POWER_ON;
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
    const unsigned d = s.ports[port].divisor();
    return d ? 115200 / d : 0;
}
