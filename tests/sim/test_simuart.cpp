// Simulated UART: registers of an 8250, wire timing on the virtual clock, receive overrun, the
// gates of interrupt delivery and the lock, through the driver's handler.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "library/seriale.h"
#include "library/seriale_test.h"
#include "platform/clock.h"
#include "platform/headless/headless.h"
#include "platform/irq.h"
#include "platform/simuart/simuart.h"
#include "platform/uart.h"
#include "sim/sim.h"
#include "tests/support/unit_on_port.h"

namespace {

const uint64_t kByte = sim::byte_time_us(4800);
const uint16_t B = UART_PORT1;

class SimUart : public ::testing::Test {
protected:
    std::unique_ptr<sim::Unit> unit = std::make_unique<sim::Unit>();

    void SetUp() override
    {
        headless::reset();
        simuart_disconnect();
        simuart_reset();
        seriale_test_reset();
    }
    void TearDown() override
    {
        uart_shutdown();
        seriale_test_reset();
        simuart_disconnect();
        simuart_reset();
    }
    // Line format and divisor by hand, as the driver's probe does.
    void programma(uint16_t base, uint8_t divisor)
    {
        io_out(base + UART_LCR, 0x83);
        io_out(base + UART_DATA, divisor);
        io_out(base + UART_IER, 0);
        io_out(base + UART_LCR, 0x03);
        io_out(base + UART_MCR, 0x0F);
    }
    // The driver opened on the unit at port 0, as start-up does.
    void apri()
    {
        simuart_connect(unit.get(), 0);
        ASSERT_EQ(ApriComeAllAvvio(), 0);
    }
};

TEST_F(SimUart, PortWithNothingBehindReadsFF)
{
    simuart_connect(unit.get(), 1);
    for (uint16_t off = 0; off < 8; ++off) EXPECT_EQ(io_in(B + off), 0xFF) << off;
    simuart_disconnect();
    for (uint16_t off = 0; off < 8; ++off) EXPECT_EQ(io_in(UART_PORT2 + off), 0xFF) << off;
}

TEST_F(SimUart, DivisorLatchAndRegisters)
{
    simuart_connect(unit.get(), 0);
    io_out(B + UART_LCR, 0x83);
    io_out(B + UART_DATA, 0x18);
    io_out(B + UART_IER, 0x00);
    EXPECT_EQ(io_in(B + UART_DATA), 0x18);  // the latch reads back while selected
    io_out(B + UART_LCR, 0x03);
    EXPECT_EQ(simuart_baud(0), 4800u);
    io_out(B + UART_IER, 0x03);
    EXPECT_EQ(io_in(B + UART_IER), 0x03);
    io_out(B + UART_SCRATCH, 0x5A);
    EXPECT_EQ(io_in(B + UART_SCRATCH), 0x5A);
    EXPECT_EQ(io_in(B + UART_LSR), LSR_THR_EMPTY | LSR_TX_EMPTY);
    EXPECT_EQ(io_in(B + UART_IIR), 0x02);  // THRE raised by enabling it
    EXPECT_EQ(io_in(B + UART_IIR), 0x01);  // and cleared by reading IIR
}

TEST_F(SimUart, TransmitterTiming)
{
    simuart_connect(unit.get(), 0);
    programma(B, 0x18);
    io_out(B + UART_DATA, 0x09);
    // Straight into the shift register: the holding register is free again at once.
    EXPECT_EQ(io_in(B + UART_LSR) & (LSR_THR_EMPTY | LSR_TX_EMPTY), LSR_THR_EMPTY);
    io_out(B + UART_DATA, 0x09);
    EXPECT_EQ(io_in(B + UART_LSR) & (LSR_THR_EMPTY | LSR_TX_EMPTY), 0);
    delay(2);  // 2 ms: the first byte (2.08 ms) is still on the wire
    EXPECT_EQ(io_in(B + UART_LSR) & LSR_THR_EMPTY, 0);
    delay(1);
    EXPECT_EQ(io_in(B + UART_LSR) & (LSR_THR_EMPTY | LSR_TX_EMPTY), LSR_THR_EMPTY);
    delay(2);
    EXPECT_EQ(io_in(B + UART_LSR) & LSR_TX_EMPTY, LSR_TX_EMPTY);
    // The unit had each byte when its last bit was sent, and answered 2 ms after the second.
    ASSERT_GE(unit->log().size(), 2u);
    EXPECT_EQ(unit->log()[0].at_us, 2 * kByte);
    EXPECT_EQ(unit->log()[1].at_us, 2 * kByte + 2000);
}

TEST_F(SimUart, UnreadReplyOverrunsTheReceiveRegister)
{
    simuart_connect(unit.get(), 0);
    programma(B, 0x18);
    for (uint8_t b : {0x04, 0x03, 0x07}) {
        while (!(io_in(B + UART_LSR) & LSR_THR_EMPTY)) cpu_idle();
        io_out(B + UART_DATA, b);
    }
    delay(30);
    const uint8_t lsr = io_in(B + UART_LSR);
    EXPECT_EQ(lsr & (LSR_DATA_READY | LSR_OVERRUN), LSR_DATA_READY | LSR_OVERRUN);
    EXPECT_EQ(simuart_overruns(0), 2);
    EXPECT_EQ(io_in(B + UART_LSR) & LSR_OVERRUN, 0);  // cleared by reading the status
    const uint8_t cfg3 = unit->cfg(3);
    EXPECT_EQ(io_in(B + UART_DATA), uint8_t(0x82 + cfg3));  // only the last byte is left
    EXPECT_EQ(io_in(B + UART_LSR) & LSR_DATA_READY, 0);
}

TEST_F(SimUart, WrongSpeedNeverReachesTheUnit)
{
    simuart_connect(unit.get(), 0);
    programma(B, 0x0C);  // 9600 baud against a 4800 unit
    io_out(B + UART_DATA, 0x0A);
    delay(5);
    io_out(B + UART_DATA, 0x0A);
    delay(20);
    EXPECT_TRUE(unit->log().empty());
    EXPECT_EQ(io_in(B + UART_LSR) & LSR_DATA_READY, 0);
}

// Each gate on the way of the receive interrupt, closed one at a time.
enum class Gate { None, Ier, Out2, Mask, Vector, Shutdown };

std::string GateName(Gate g)
{
    switch (g) {
    case Gate::None: return "all_open";
    case Gate::Ier: return "IER";
    case Gate::Out2: return "OUT2";
    case Gate::Mask: return "PIC_mask";
    case Gate::Vector: return "vector";
    default: return "shutdown";
    }
}

class InterruptGate : public SimUart, public ::testing::WithParamInterface<Gate> {};

TEST_P(InterruptGate, ReplyReachesTheBufferOnlyWithEveryGateOpen)
{
    apri();
    switch (GetParam()) {
    case Gate::None: break;
    case Gate::Ier: io_out(B + UART_IER, 0x02); break;
    case Gate::Out2: io_out(B + UART_MCR, 0x07); break;
    case Gate::Mask: io_out(PIC_MASK, io_in(PIC_MASK) | 0x10); break;
    case Gate::Vector:
        simuart_reset();
        io_out(B + UART_LCR, 0x03);
        programma(B, 0x18);
        io_out(B + UART_IER, 0x03);
        break;
    case Gate::Shutdown: uart_shutdown(); break;
    }
    io_out(B + UART_DATA, 0x09);
    delay(3);
    io_out(B + UART_DATA, 0x09);
    delay(30);
    if (GetParam() == Gate::None) {
        EXPECT_EQ(NumCarR(), 2);
    } else {
        EXPECT_EQ(NumCarR(), 0);
        EXPECT_EQ(io_in(B + UART_LSR) & LSR_DATA_READY, LSR_DATA_READY);  // left in the UART
    }
}

INSTANTIATE_TEST_SUITE_P(Table, InterruptGate,
                         ::testing::Values(Gate::None, Gate::Ier, Gate::Out2, Gate::Mask,
                                           Gate::Vector, Gate::Shutdown),
                         [](const auto& info) { return GateName(info.param); });

TEST_F(SimUart, InterruptWaitsForTheLock)
{
    apri();
    TrasmCar(0x09);
    TrasmCar(0x09);
    while (unit->request_count(sim::CMD_DISCONNECT) == 0) cpu_idle();
    disable();
    // The reply's first byte lands while the program holds the lock.
    const uint64_t due = unit->log().back().at_us + kByte;
    while (headless::now_us() < due + 100) cpu_idle();
    EXPECT_EQ(io_in(B + UART_LSR) & LSR_DATA_READY, LSR_DATA_READY);
    EXPECT_EQ(NumCarR(), 0);
    enable();
    cpu_idle();  // the next chance to run: the held-back interrupt is taken
    EXPECT_EQ(NumCarR(), 1);
    delay(5);
    EXPECT_EQ(NumCarR(), 2);
    EXPECT_EQ(errore_ricezione, 0);
}

TEST_F(SimUart, TransmitLogRecordsPortAndTime)
{
    apri();
    simuart_clear_tx_log();
    delay(7);
    TrasmCar(0x0B);
    TrasmCar(0x0B);
    delay(10);
    ASSERT_EQ(simuart_tx_log().size(), 2u);
    EXPECT_EQ(simuart_tx_log()[0].port, 0);
    EXPECT_EQ(simuart_tx_log()[0].at_us, simuart_tx_log()[1].at_us);  // THR free at once
    EXPECT_EQ(simuart_tx_log()[0].byte, 0x0B);
}

TEST_F(SimUart, LiveDataExchangeTakesItsWireTime)
{
    apri();
    const uint64_t t0 = headless::now_us();
    TrasmCar(0x0B);
    TrasmCar(0x0B);
    while (NumCarR() < 9) cpu_idle();
    // 2 + 9 bytes on the wire plus the turnaround.
    EXPECT_EQ(headless::now_us() - t0, 11 * kByte + 2000);
}

}  // namespace
