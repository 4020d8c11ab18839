// The 8250 register model both UART backends share, in front of a scripted side: the divisor
// latch, the interrupt identification's priority, line-status errors cleared by reading, the
// transmitter-empty interrupt raised by enabling it, and the register masks.
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/uart8250.h"

namespace {

// A side whose receiver and transmitter the test sets by hand.
struct Side : uart8250::Uart8250 {
    // Bytes the receiver still holds; rx_take pops the front, so rx_ready stays true until the
    // last one is read.
    std::vector<uint8_t> rx;  // bytes waiting, oldest first
    // What rx_take returns once the queue is empty: the byte taken before, so reading the data
    // register with nothing waiting repeats it.
    uint8_t last = 0;
    // Error bits of the oldest waiting byte; rx_errors_reported zeroes them, so a second
    // line-status read no longer shows them.
    uint8_t head_errors = 0;
    // free and idle feed the two transmitter-empty bits of the line status; here set false makes
    // the model answer as an address with no UART.
    bool free = true, idle = true, here = true;
    std::vector<uint8_t> sent;

protected:
    bool present() const override { return here; }
    bool rx_ready() const override { return !rx.empty(); }
    // Takes a byte only when one waits, so the register model may call it with an empty queue.
    uint8_t rx_take() override
    {
        if (!rx.empty()) {
            last = rx.front();
            rx.erase(rx.begin());
        }
        return last;
    }
    uint8_t rx_errors() const override { return head_errors; }
    void rx_errors_reported() override { head_errors = 0; }
    bool thr_free() const override { return free; }
    bool tx_idle() const override { return idle; }
    void thr_write(uint8_t v) override { sent.push_back(v); }
    uint8_t modem_status() override { return MSR_CTS; }
};

TEST(Uart8250, DivisorLatchSharesTheDataAndEnableRegisters)
{
    Side u;
    // With the latch bit set, writes to the data and enable registers fill the divisor's low and
    // high bytes instead of sending or enabling.
    u.write(UART_LCR, LCR_DLAB | 0x03);
    u.write(UART_DATA, 24);
    u.write(UART_IER, 1);
    EXPECT_EQ(u.read(UART_DATA), 24);
    EXPECT_EQ(u.read(UART_IER), 1);
    EXPECT_TRUE(u.sent.empty());
    EXPECT_EQ(u.ier, 0);
    u.write(UART_LCR, 0x03);
    // Low byte 24 plus high byte 1 times 256 gives 280.
    EXPECT_EQ(u.divisor(), 280u);  // 24 + 256
    u.write(UART_DATA, 0x0A);
    EXPECT_EQ(u.sent, std::vector<uint8_t>{0x0A});
    EXPECT_EQ(u.read(UART_IER), 0);
}

TEST(Uart8250, IdentificationShowsTheHighestSourceFirst)
{
    Side u;
    u.write(UART_IER, IER_RECEIVED | IER_LINE_STATUS);  // THR-empty not enabled: not raised
    EXPECT_EQ(u.read(UART_IIR), IIR_NONE);
    u.write(UART_IER, IER_RECEIVED | IER_THR_EMPTY | IER_LINE_STATUS);  // raised by enabling
    u.rx = {0x82};
    u.head_errors = LSR_FRAMING;
    EXPECT_EQ(u.read(UART_IIR), IIR_LINE_STATUS);
    // Reading the line status reports and clears the framing error, which is why the next
    // identification falls to the received byte.
    EXPECT_EQ(u.read(UART_LSR), LSR_DATA_READY | LSR_FRAMING | LSR_THR_EMPTY | LSR_TX_EMPTY);
    EXPECT_EQ(u.read(UART_IIR), IIR_RECEIVED);
    EXPECT_EQ(u.read(UART_DATA), 0x82);
    EXPECT_EQ(u.read(UART_IIR), IIR_THR_EMPTY);
    EXPECT_EQ(u.read(UART_IIR), IIR_NONE);  // reading it as the source cleared it
}

TEST(Uart8250, LineErrorsAreGivenOnceAndOverrunIsLatched)
{
    Side u;
    u.latched_errors = LSR_OVERRUN;
    // Both transmitter flags off keep the empty bits out of the status, so only the error bits are
    // compared.
    u.free = u.idle = false;
    EXPECT_EQ(u.read(UART_LSR), LSR_OVERRUN);
    EXPECT_EQ(u.read(UART_LSR), 0);
    u.rx = {1, 2};
    u.head_errors = LSR_PARITY;
    EXPECT_EQ(u.read(UART_LSR), LSR_DATA_READY | LSR_PARITY);
    EXPECT_EQ(u.read(UART_LSR), LSR_DATA_READY);
}

TEST(Uart8250, ThrEmptyInterruptIsRaisedByEnablingOnlyWithThrFreeAndClearedByAWrite)
{
    Side u;
    // A transmitter that is not free keeps the enabling write from raising the interrupt; only a
    // later enabling with it free does.
    u.free = false;
    u.write(UART_IER, IER_THR_EMPTY);
    EXPECT_FALSE(u.thre_pending);
    u.write(UART_IER, 0);
    u.free = true;
    u.write(UART_IER, IER_THR_EMPTY);
    EXPECT_TRUE(u.thre_pending);
    u.write(UART_IER, IER_THR_EMPTY);  // already enabled: not raised again
    u.write(UART_DATA, 5);
    EXPECT_FALSE(u.thre_pending);
    u.write(UART_IER, IER_THR_EMPTY);
    EXPECT_FALSE(u.thre_pending);
}

TEST(Uart8250, EnableAndModemControlKeepTheirDefinedBits)
{
    Side u;
    u.write(UART_IER, 0xFF);
    u.write(UART_MCR, 0xFF);
    EXPECT_EQ(u.read(UART_IER), IER_MASK);
    EXPECT_EQ(u.read(UART_MCR), MCR_MASK);
    u.write(UART_SCRATCH, 0x5A);
    EXPECT_EQ(u.read(UART_SCRATCH), 0x5A);
    EXPECT_EQ(u.read(UART_MSR), MSR_CTS);
}

TEST(Uart8250, AnAddressWithoutAUartReadsFFAndTakesNoByte)
{
    Side u;
    u.here = false;
    u.rx = {0x82};
    // Each of the eight register offsets reads 0xFF, and the waiting byte is never taken.
    for (unsigned r = 0; r < 8; ++r) EXPECT_EQ(u.read(r), 0xFF) << "register " << r;
    u.write(UART_DATA, 1);
    EXPECT_TRUE(u.sent.empty());
}

TEST(Uart8250, AddressesDecodeToPortAndRegister)
{
    unsigned off = 99;
    EXPECT_EQ(uart8250::port_of(UART_PORT1 + UART_LSR, &off), 0);
    EXPECT_EQ(off, (unsigned)UART_LSR);
    EXPECT_EQ(uart8250::port_of(UART_PORT2 + UART_DATA, &off), 1);
    EXPECT_EQ(off, (unsigned)UART_DATA);
    EXPECT_EQ(uart8250::port_of(UART_PORT2 + 8, &off), -1);
    EXPECT_EQ(uart8250::port_of(PIC_MASK, &off), -1);
    // Divisor 24 gives 4800 baud; a ten-bit frame lasts about 2083.3 us, and byte_us gives 2084.
    EXPECT_EQ(uart8250::byte_us(24), 2084u);  // 4800 baud
}

}  // namespace
