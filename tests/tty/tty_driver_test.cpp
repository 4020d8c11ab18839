// The serial driver on the tty UART backend against ovi27-sim over real pseudo-terminals: bytes
// both ways, the port search with a missing first device, the transmitter's timing, a hang-up in
// the middle of a reply, the unit unplugged and plugged back, and the device's settings put back
// at release.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>
#include <csignal>

#include "library/seriale.h"
#include "platform/clock.h"
#include "platform/tty/tty.h"
#include "platform/uart.h"
#include "sim/sim.h"
#include "tests/support/sim_process.h"
#include "tests/tty/tty_helpers.h"

namespace {

using Bytes = std::vector<uint8_t>;

std::string port(int i) { return tty::device_path(i); }
std::string log_path() { return std::string(OVI27_TEST_OUTPUT_DIR) + "/tty/sim.log"; }

// The driver hands a request's bytes over one transmitter-empty interrupt at a time, as on the
// 8250; on a loaded machine the I/O thread may come late for one. These tests are not about how
// long the unit waits for the rest of a request: the simulator waits 200 ms.
const std::vector<std::string> kPatient = {"--frame-gap-us", "200000"};
std::vector<std::string> sim_options(std::vector<std::string> options)
{
    options.insert(options.end(), kPatient.begin(), kPatient.end());
    return options;
}

// Requests the unit received, in order, from the frame log ("12.345678 > 07 BD C4"). The
// simulator is another process and writes its log on its own time: wait (up to 2 s) until the
// log holds at least `at_least` requests.
std::vector<std::string> requests_logged(size_t at_least = 0)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    for (;;) {
        std::vector<std::string> out;
        std::ifstream in(log_path());
        std::string line;
        while (std::getline(in, line)) {
            const size_t at = line.find(" > ");
            if (at == std::string::npos) continue;
            std::string frame = line.substr(at + 3);
            const size_t note = frame.find("  !");
            out.push_back(note == std::string::npos ? frame : frame.substr(0, note));
        }
        if (out.size() >= at_least || std::chrono::steady_clock::now() >= deadline) return out;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// CPU time (user + system) of the whole process, in microseconds.
uint64_t process_cpu_us()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (uint64_t)(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000000u +
           (uint64_t)(u.ru_utime.tv_usec + u.ru_stime.tv_usec);
}

// Settings unlike the backend's (cooked, 7 data bits with parity, 9600 baud) on the device.
void set_own_settings(int fd)
{
    termios mine{};
    ASSERT_EQ(tcgetattr(fd, &mine), 0);
    mine.c_iflag = ICRNL | IXON;
    mine.c_oflag = OPOST | ONLCR;
    mine.c_cflag = CS7 | PARENB | CREAD | HUPCL;
    mine.c_lflag = ICANON | ISIG;
    mine.c_cc[VMIN] = 4;
    cfsetispeed(&mine, B9600);
    cfsetospeed(&mine, B9600);
    ASSERT_EQ(tcsetattr(fd, TCSANOW, &mine), 0);
}

class TtyDriver : public ::testing::Test {
protected:
    void SetUp() override
    {
        remove_link(port(0));
        remove_link(port(1));
        remove_link(log_path());
        point_link(log_path(), "unused");  // makes the folder
        remove_link(log_path());
    }
    void TearDown() override
    {
        uart_shutdown();
        EndComunication();
        tty::use_epoll_pwait2(true);
        remove_link(port(0));
        remove_link(port(1));
    }

    // The program's start-up sequence of driver calls.
    static uint8_t open_driver(int16_t baud = 4800)
    {
        EXPECT_EQ(InitBuf(25, 25), 0);
        SetRcIntEnable();
        SetTxIntEnable();
        LunghezzaDati(8);
        EXPECT_EQ(SetBaudRate(baud), 0);
        const uint8_t r = InitPorta();
        ResBufR();
        return r;
    }

    // Queues the request and takes `n` reply bytes, waiting at most timeout_ms of real time.
    static Bytes exchange(const Bytes& request, int n, int timeout_ms = 1000)
    {
        for (uint8_t b : request) EXPECT_EQ(TrasmCar(b), 0);
        wait_for([&] { return NumCarR() >= n; }, timeout_ms);
        Bytes reply;
        uint8_t b;
        while ((int)reply.size() < n && NumCarR() > 0) {
            ReciveCar(&b);
            reply.push_back(b);
        }
        return reply;
    }
};

TEST_F(TtyDriver, BytesTravelInOrderBothWays)
{
    SimProcess sim(sim_options({"--link", port(0), "--log", log_path()}));
    ASSERT_FALSE(sim.device().empty());
    ASSERT_EQ(open_driver(), 0);
    EXPECT_TRUE(tty::device_open(0));

    EXPECT_EQ(exchange({0x01, 0x01}, 2), (Bytes{39, 39}));
    const auto& standard = sim::Unit::standard_par();
    Bytes expected_requests;
    for (int address = 0xA2; address <= 0xAE; ++address) {
        const uint8_t a = (uint8_t)address, v = standard[a];
        EXPECT_EQ(exchange({0x07, a, (uint8_t)(0x07 + a)}, 3),
                  (Bytes{0x82, v, (uint8_t)(0x82 + v)}))
            << "parameter " << address;
    }
    // A write, then the byte read back.
    EXPECT_EQ(exchange({0x08, 0xC3, 0x40, 0x0B}, 2), (Bytes{0x82, 0x82}));
    EXPECT_EQ(exchange({0x07, 0xC3, 0xCA}, 3), (Bytes{0x82, 0x40, 0xC2}));
    // Live data: the longest reply, its checksum over bytes arrived in order.
    const Bytes live = exchange({0x0B, 0x0B}, 9);
    ASSERT_EQ(live.size(), 9u);
    EXPECT_EQ(live[0], 0x82);
    uint8_t sum = 0;
    for (int k = 0; k < 8; ++k) sum += live[k];
    EXPECT_EQ(live[8], sum);
    EXPECT_EQ(errore_ricezione, 0);

    std::vector<std::string> want = {"0A 0A", "01 01"};
    char text[16];
    for (int address = 0xA2; address <= 0xAE; ++address) {
        snprintf(text, sizeof text, "07 %02X %02X", address, (0x07 + address) & 0xFF);
        want.push_back(text);
    }
    want.insert(want.end(), {"08 C3 40 0B", "07 C3 CA", "0B 0B"});
    EXPECT_EQ(requests_logged(want.size()), want);
}

// Where the kernel has no epoll_pwait2 (before Linux 5.11) the I/O thread waits otherwise: the
// same exchanges, the request's later bytes sent on the transmitter interrupt's time-out.
TEST_F(TtyDriver, ExchangesWorkWithoutEpollPwait2)
{
    tty::use_epoll_pwait2(false);
    SimProcess sim(sim_options({"--link", port(0)}));
    ASSERT_FALSE(sim.device().empty());
    ASSERT_EQ(open_driver(), 0);
    const uint8_t v = sim::Unit::standard_par()[0xA2];
    EXPECT_EQ(exchange({0x07, 0xA2, 0xA9}, 3), (Bytes{0x82, v, (uint8_t)(0x82 + v)}));
    EXPECT_EQ(exchange({0x08, 0xC3, 0x40, 0x0B}, 2), (Bytes{0x82, 0x82}));
    EXPECT_EQ(exchange({0x0B, 0x0B}, 9).size(), 9u);
    EXPECT_EQ(errore_ricezione, 0);
}

// The first device is missing, or is no terminal: its registers read 0xFF, the probe there fails
// at once, and the unit is found on the second port in the first pass.
enum class FirstDevice { missing, regular_file, dangling_link };

class TtyMissingFirst : public TtyDriver, public ::testing::WithParamInterface<FirstDevice> {};

TEST_P(TtyMissingFirst, UnitFoundOnSecondPortWithoutWaiting)
{
    SimProcess sim({"--link", port(1), "--log", log_path()});
    ASSERT_FALSE(sim.device().empty());
    const std::string plain = std::string(OVI27_TEST_OUTPUT_DIR) + "/tty/plain-file";
    switch (GetParam()) {
    case FirstDevice::missing: break;
    case FirstDevice::regular_file:
        std::ofstream(plain) << "not a terminal";
        point_link(port(0), plain);
        break;
    case FirstDevice::dangling_link: point_link(port(0), "/nonexistent/ovi27-tty"); break;
    }

    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(open_driver(), 0);
    const auto took = std::chrono::steady_clock::now() - start;
    // A probe that waited for its 3-second time-out would take at least 3 s.
    EXPECT_LT(took, std::chrono::milliseconds(2000));

    EXPECT_FALSE(tty::device_open(0));
    EXPECT_TRUE(tty::device_open(1));
    for (int reg = 0; reg < 8; ++reg)
        EXPECT_EQ(io_in(UART_PORT1 + reg), 0xFF) << "register " << reg;
    EXPECT_EQ(exchange({0x01, 0x01}, 2), (Bytes{39, 39}));
    EXPECT_EQ(requests_logged(2), (std::vector<std::string>{"0A 0A", "01 01"}));
}

INSTANTIATE_TEST_SUITE_P(Kinds, TtyMissingFirst,
                         ::testing::Values(FirstDevice::missing, FirstDevice::regular_file,
                                           FirstDevice::dangling_link),
                         [](const ::testing::TestParamInfo<FirstDevice>& info) -> std::string {
                             switch (info.param) {
                             case FirstDevice::missing: return "Missing";
                             case FirstDevice::regular_file: return "RegularFile";
                             case FirstDevice::dangling_link: return "DanglingLink";
                             }
                             return "Unknown";
                         });

TEST_F(TtyDriver, HangUpInTheMiddleOfAReplyStopsTheBytesWithoutSpinning)
{
    // At 600 baud the live-data reply takes 150 ms on the line: plenty of time to cut it.
    SimProcess sim({"--link", port(0), "--baud", "600"});
    ASSERT_FALSE(sim.device().empty());
    ASSERT_EQ(open_driver(), 0);
    EXPECT_EQ(exchange({0x01, 0x01}, 2), (Bytes{39, 39}));

    EXPECT_EQ(TrasmCar(0x0B), 0);
    EXPECT_EQ(TrasmCar(0x0B), 0);
    ASSERT_TRUE(wait_for([] { return NumCarR() >= 1; }, 2000));
    sim.stop(SIGKILL);  // the other end of the line is gone, mid-reply
    // A killed simulator leaves its link behind, to a pty number that another program may get
    // next: the path goes away with the device, as an unplugged adapter's does.
    remove_link(port(0));
    ASSERT_TRUE(wait_for([] { return tty::device_hung_up(0); }, 2000));
    const int16_t got = NumCarR();
    EXPECT_GE(got, 1);
    EXPECT_LT(got, 9);

    // An idle second: the I/O thread sleeps in poll() but for its attempts to open the device
    // again, and the process uses next to no CPU.
    const uint64_t wakeups = tty::poll_wakeups();
    const uint64_t cpu = process_cpu_us();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    EXPECT_LE(tty::poll_wakeups() - wakeups, 1000u / tty::kReopenIntervalMs + 1);
    EXPECT_LT(process_cpu_us() - cpu, 50000u);
    EXPECT_EQ(NumCarR(), got);  // and nothing more arrived

    // Bytes sent into the dead line leave the buffer as on an unplugged cable.
    ResBufR();
    for (uint8_t b : Bytes{0x07, 0xBD, 0xC4}) EXPECT_EQ(TrasmCar(b), 0);
    EXPECT_TRUE(wait_for([] { return NumCarT() == 0; }, 1000));
    EXPECT_EQ(NumCarR(), 0);
    EXPECT_NE(tty::io_thread_id(), 0);  // the thread is alive, just idle
}

// The transmitter is reported empty when the request would have left an 8250, not when the kernel
// took it: the last byte is handed to the UART once the one before it is on the line, and the
// line is free after every byte's wire time (10 bits at the set speed).
struct TxCase {
    const char* name;
    int16_t baud;
    Bytes request;
    size_t reply_length;
};

void PrintTo(const TxCase& c, std::ostream* os) { *os << c.name; }

class TtyTransmitter : public TtyDriver, public ::testing::WithParamInterface<TxCase> {};

TEST_P(TtyTransmitter, EmptyOnlyAfterTheWireTime)
{
    const TxCase& c = GetParam();
    SimProcess sim(sim_options({"--link", port(0), "--baud", std::to_string(c.baud)}));
    ASSERT_FALSE(sim.device().empty());
    ASSERT_EQ(open_driver(c.baud), 0);
    const uint64_t byte_us = (10000000ull * (115200 / c.baud) + 115199) / 115200;
    const uint64_t n = c.request.size();

    const uint64_t start = clock_us();
    for (uint8_t b : c.request) ASSERT_EQ(TrasmCar(b), 0);
    ASSERT_TRUE(wait_for([] { return NumCarT() == 0; }, 1000));
    const uint64_t handed = clock_us() - start;
    ASSERT_TRUE(wait_for([] { return (io_in(UART_PORT1 + UART_LSR) & LSR_TX_EMPTY) != 0; }, 1000));
    const uint64_t left = clock_us() - start;
    EXPECT_GE(handed, (n - 2) * byte_us);
    EXPECT_GE(left, n * byte_us);
    // And the unit got the request whole: its reply comes.
    EXPECT_TRUE(wait_for([&] { return NumCarR() >= (int16_t)c.reply_length; }, 1000));
}

INSTANTIATE_TEST_SUITE_P(
    Requests, TtyTransmitter,
    ::testing::Values(TxCase{"ReadAt4800", 4800, {0x07, 0xC3, 0xCA}, 3},
                      TxCase{"WriteAt4800", 4800, {0x08, 0xC3, 0x40, 0x0B}, 2},
                      TxCase{"ReadAt1200", 1200, {0x07, 0xC3, 0xCA}, 3},
                      TxCase{"WriteAt1200", 1200, {0x08, 0xC3, 0x40, 0x0B}, 2}),
    [](const ::testing::TestParamInfo<TxCase>& info) { return std::string(info.param.name); });

// The unit unplugged and plugged back on the same path: the device is opened again, with the
// port's line settings, and the next exchange works.
TEST_F(TtyDriver, UnitPluggedBackIsFoundAgain)
{
    auto sim = std::make_unique<SimProcess>(sim_options({"--link", port(0)}));
    ASSERT_FALSE(sim->device().empty());
    ASSERT_EQ(open_driver(), 0);
    EXPECT_EQ(exchange({0x01, 0x01}, 2), (Bytes{39, 39}));

    sim.reset();  // unplugged: the device and its path go away
    ASSERT_TRUE(wait_for([] { return tty::device_hung_up(0); }, 2000));
    ResBufR();
    EXPECT_EQ(exchange({0x07, 0xC3, 0xCA}, 3, 300), Bytes{});  // nothing comes back meanwhile
    EXPECT_TRUE(wait_for([] { return NumCarT() == 0; }, 1000));

    SimProcess back(sim_options({"--link", port(0)}));
    ASSERT_FALSE(back.device().empty());
    ASSERT_TRUE(wait_for([] { return !tty::device_hung_up(0); }, 2000));
    ResBufR();
    const uint8_t v = sim::Unit::standard_par()[0xC3];
    EXPECT_EQ(exchange({0x07, 0xC3, 0xCA}, 3), (Bytes{0x82, v, (uint8_t)(0x82 + v)}));
    EXPECT_EQ(errore_ricezione, 0);

    const int fd = open(back.device().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    termios now{};
    ASSERT_EQ(tcgetattr(fd, &now), 0);
    EXPECT_EQ(cfgetospeed(&now), (speed_t)B4800);
    EXPECT_EQ(now.c_cflag & CSIZE, (tcflag_t)CS8);
    EXPECT_EQ(now.c_lflag & (ICANON | ISIG | ECHO), 0u);
    close(fd);
}

TEST_F(TtyDriver, DeviceSettingsArePutBackAtRelease)
{
    SimProcess sim({"--link", port(0)});
    ASSERT_FALSE(sim.device().empty());
    // Another holder of the device with settings of its own, which it must find again.
    const int fd = open(sim.device().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    set_own_settings(fd);
    termios before{};
    ASSERT_EQ(tcgetattr(fd, &before), 0);

    ASSERT_EQ(open_driver(), 0);
    termios during{};
    ASSERT_EQ(tcgetattr(fd, &during), 0);
    EXPECT_EQ(cfgetospeed(&during), (speed_t)B4800);
    EXPECT_EQ(during.c_cflag & CSIZE, (tcflag_t)CS8);
    EXPECT_EQ(during.c_cflag & (PARENB | CSTOPB), 0u);
    EXPECT_EQ(during.c_lflag & (ICANON | ISIG | ECHO), 0u);
    EXPECT_EQ(during.c_iflag & (ICRNL | IXON), 0u);
    EXPECT_EQ(during.c_oflag & OPOST, 0u);

    uart_shutdown();
    uart_shutdown();  // a second call (the exit handler after a normal end) changes nothing
    termios after{};
    ASSERT_EQ(tcgetattr(fd, &after), 0);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    EXPECT_EQ(after.c_oflag, before.c_oflag);
    EXPECT_EQ(after.c_cflag, before.c_cflag);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(cfgetospeed(&after), cfgetospeed(&before));
    EXPECT_EQ(cfgetispeed(&after), cfgetispeed(&before));
    EXPECT_EQ(0, memcmp(after.c_cc, before.c_cc, sizeof after.c_cc));
    EXPECT_EQ(tty::io_thread_id(), 0);
    EXPECT_FALSE(tty::device_open(0));
    close(fd);
}

// The port is released on the way out of the program too: a child that opens it and ends with
// exit(1), as a fatal error does, leaves the device as it found it.
TEST_F(TtyDriver, FatalExitReleasesThePort)
{
    SimProcess sim({"--link", port(0)});
    ASSERT_FALSE(sim.device().empty());
    const int fd = open(sim.device().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    set_own_settings(fd);
    termios before{};
    ASSERT_EQ(tcgetattr(fd, &before), 0);
    EXPECT_EXIT(
        {
            if (open_driver() != 0) _exit(3);
            termios during{};
            tcgetattr(fd, &during);
            if (cfgetospeed(&during) != B4800) _exit(4);
            std::exit(1);
        },
        ::testing::ExitedWithCode(1), "");
    termios after{};
    ASSERT_EQ(tcgetattr(fd, &after), 0);
    EXPECT_EQ(cfgetospeed(&after), cfgetospeed(&before));
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    close(fd);
}

}  // namespace
