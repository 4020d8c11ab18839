// The tty backend's UART registers, driven directly against a pseudo-terminal the test holds
// the other end of: received bytes through LSR/RBR (0xFF and 0x00 included), the receive FIFO
// overrunning, THR to the line, and a port whose device is missing.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include "platform/clock.h"
#include "platform/core/uart8250.h"
#include "platform/irq.h"
#include "platform/tty/tty.h"
#include "platform/uart.h"
#include "tests/support/sim_process.h"
#include "tests/tty/tty_helpers.h"

namespace {

using Bytes = std::vector<uint8_t>;

class TtyRegisters : public ::testing::Test {
protected:
    void SetUp() override
    {
        master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        ASSERT_GE(master_, 0);
        ASSERT_EQ(grantpt(master_), 0);
        ASSERT_EQ(unlockpt(master_), 0);
        char name[128];
        ASSERT_EQ(ptsname_r(master_, name, sizeof name), 0);
        point_link(tty::device_path(0), name);
        remove_link(tty::device_path(1));
    }
    void TearDown() override
    {
        uart_shutdown();
        close(master_);
        remove_link(tty::device_path(0));
    }

    void send(const Bytes& bytes)
    {
        ASSERT_EQ(write(master_, bytes.data(), bytes.size()), (ssize_t)bytes.size());
    }

    // Waits until the backend has taken `n` bytes from the device in all.
    static bool arrived(uint64_t n)
    {
        return wait_for([n] { return tty::bytes_received(0) >= n; }, 2000);
    }

    int master_ = -1;
};

TEST_F(TtyRegisters, ReceivedBytesComeOutOfRbrInOrder)
{
    program(UART_PORT1);
    ASSERT_TRUE(tty::device_open(0));
    EXPECT_EQ(io_in(UART_PORT1 + UART_LSR) & LSR_DATA_READY, 0);
    // 0xFF and 0x00 are what the line discipline uses to mark errors: they must pass plainly.
    const Bytes sent = {0x82, 0xFF, 0x00, 0xFF, 0xFF, 0x7C, 0x00};
    send(sent);
    ASSERT_TRUE(arrived(sent.size()));
    Bytes got;
    while (io_in(UART_PORT1 + UART_LSR) & LSR_DATA_READY)
        got.push_back(io_in(UART_PORT1 + UART_DATA));
    EXPECT_EQ(got, sent);
}

TEST_F(TtyRegisters, FullFifoOverrunsAndKeepsTheFirstSixteen)
{
    program(UART_PORT1);
    Bytes sent;
    for (int k = 0; k < 20; ++k) sent.push_back((uint8_t)(0x30 + k));
    send(sent);
    ASSERT_TRUE(arrived(sent.size()));
    const uint8_t lsr = io_in(UART_PORT1 + UART_LSR);
    EXPECT_EQ(lsr & (LSR_DATA_READY | LSR_OVERRUN), LSR_DATA_READY | LSR_OVERRUN);
    Bytes got;
    while (io_in(UART_PORT1 + UART_LSR) & LSR_DATA_READY)
        got.push_back(io_in(UART_PORT1 + UART_DATA));
    EXPECT_EQ(got, Bytes(sent.begin(), sent.begin() + 16));
    EXPECT_EQ(io_in(UART_PORT1 + UART_LSR) & LSR_OVERRUN, 0);  // cleared by the read
}

TEST_F(TtyRegisters, ThrBytesReachTheLineAndTheTransmitterEmpties)
{
    program(UART_PORT1);
    io_out(UART_PORT1 + UART_DATA, 0x0A);
    const uint32_t end = clock_ms() + 2000;
    while (!(io_in(UART_PORT1 + UART_LSR) & LSR_THR_EMPTY) && clock_ms() < end) delay(1);
    EXPECT_TRUE(io_in(UART_PORT1 + UART_LSR) & LSR_THR_EMPTY);
    io_out(UART_PORT1 + UART_DATA, 0x0B);
    Bytes got;
    uint8_t b;
    while (got.size() < 2) {
        pollfd p{master_, POLLIN, 0};
        if (poll(&p, 1, 2000) <= 0 || read(master_, &b, 1) != 1) break;
        got.push_back(b);
    }
    EXPECT_EQ(got, (Bytes{0x0A, 0x0B}));
}

TEST_F(TtyRegisters, PortWithoutDeviceReadsAllOnes)
{
    program(UART_PORT2);
    EXPECT_FALSE(tty::device_open(1));
    for (int reg = 0; reg < 8; ++reg)
        EXPECT_EQ(io_in(UART_PORT2 + reg), 0xFF) << "register " << reg;
    // Programming again finds the device once it is there.
    point_link(tty::device_path(1), ptsname(master_));
    program(UART_PORT2);
    EXPECT_TRUE(tty::device_open(1));
    EXPECT_EQ(io_in(UART_PORT2 + UART_LCR), 0x03);
    remove_link(tty::device_path(1));
}

TEST_F(TtyRegisters, DivisorAndLineControlSetTheDevice)
{
    program(UART_PORT1);
    const int fd = open(ptsname(master_), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    // A pty keeps the speed and the stop bits it is given but always reads 8 data bits and no
    // parity, so those are left out here.
    struct Case {
        uint8_t divisor, lcr;
        speed_t speed;
        tcflag_t stop_bits;
    };
    const Case cases[] = {
        {96, 0x03, B1200, 0},  {48, 0x03, B2400, 0},      {24, 0x03, B4800, 0},
        {12, 0x03, B9600, 0},  {24, 0x07, B4800, CSTOPB}, {1, 0x03, B115200, 0},
        {100, 0x03, B1200, 0},  // nearest standard speed
    };
    for (const Case& c : cases) {
        io_out(UART_PORT1 + UART_LCR, 0x80 | c.lcr);
        io_out(UART_PORT1 + UART_DATA, c.divisor);
        io_out(UART_PORT1 + UART_IER, 0);
        io_out(UART_PORT1 + UART_LCR, c.lcr);
        termios t{};
        ASSERT_EQ(tcgetattr(fd, &t), 0);
        EXPECT_EQ(cfgetospeed(&t), c.speed) << "divisor " << (int)c.divisor;
        EXPECT_EQ(t.c_cflag & CSTOPB, c.stop_bits) << "lcr " << (int)c.lcr;
        EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG), 0u);
    }
    close(fd);
}

// The I/O thread serves the interrupt of a byte from the device and wakes a clock pause at once:
// a pause with a long end returns early, with the byte in the handler's hands.
std::atomic<int> bytes_handled{0};
void take_byte()
{
    if (io_in(UART_PORT1 + UART_LSR) & LSR_DATA_READY) {
        io_in(UART_PORT1 + UART_DATA);
        bytes_handled++;
    }
    io_out(PIC_COMMAND, PIC_EOI);
}

TEST_F(TtyRegisters, APauseEndsWhenTheIoThreadServesAByte)
{
    program(UART_PORT1);
    bytes_handled = 0;
    setvect(VECTOR_PORT1, take_byte);
    io_out(UART_PORT1 + UART_IER, IER_RECEIVED);
    io_out(PIC_MASK, io_in(PIC_MASK) & ~uart8250::pic_bit(0));
    std::thread sender([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        send({0x82});
    });
    const uint64_t end = clock_us() + 10000000;  // 10 s: far beyond the byte
    while (bytes_handled == 0 && pause_until(end)) {}
    const uint64_t woke = clock_us();
    sender.join();
    setvect(VECTOR_PORT1, nullptr);
    EXPECT_EQ(bytes_handled, 1);
    EXPECT_LT(woke, end);  // woken by the byte, not at the pause's end
}

}  // namespace
