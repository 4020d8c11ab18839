// The devices the program chose in place of the built-in pair: the backend opens the chosen one,
// searches one device alone when the second is left empty (and reports that one only), and never
// opens a file or a folder chosen by mistake, which stay as they were.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include "platform/tty/ports.h"
#include "platform/tty/tty.h"
#include "platform/uart.h"
#include "tests/tty/tty_helpers.h"

namespace fs = std::filesystem;

namespace {

const std::string kScratch = std::string(OVI27_TEST_OUTPUT_DIR) + "/tty-chosen";
constexpr char kText[] = "a plain file, to be left as it is\n";

// The port set up as InitPorta sets it, then the probe's first byte.
void program_and_probe(uint16_t base)
{
    program(base);
    io_out(base + UART_DATA, 0x0A);
}

std::string read_all(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

class TtyChosen : public ::testing::Test {
protected:
    void SetUp() override
    {
        uart_shutdown();
        fs::remove_all(kScratch);
        fs::create_directories(kScratch + "/folder");
        std::ofstream(kScratch + "/file.txt") << kText;
        master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
        char name[128];
        ASSERT_TRUE(master_ >= 0 && grantpt(master_) == 0 && unlockpt(master_) == 0 &&
                    ptsname_r(master_, name, sizeof name) == 0);
        slave_ = name;
    }
    void TearDown() override
    {
        uart_shutdown();
        tty::choose_devices(tty::built_in_device(0), tty::built_in_device(1));
        if (master_ >= 0) close(master_);
    }
    int master_ = -1;
    std::string slave_;
};

TEST_F(TtyChosen, ChosenDeviceOpenedAndEmptySecondPortSearchesNothing)
{
    tty::choose_devices(slave_, "");
    program_and_probe(UART_PORT1);
    program_and_probe(UART_PORT2);
    EXPECT_TRUE(tty::device_open(0));
    EXPECT_STREQ(tty::device_path(0), slave_.c_str());
    EXPECT_FALSE(tty::device_open(1));
    EXPECT_EQ(io_in(UART_PORT2 + UART_LSR), 0xFF);  // no device: an empty I/O address
    EXPECT_STREQ(tty::device_path(1), "");
}

// The report at exit names the one device searched, then the machine's other serial devices.
TEST_F(TtyChosen, ReportNamesTheOneDeviceSearched)
{
    tty::choose_devices(slave_, "");
    const std::string expected = "^ovi27: " + slave_ +
                                 ": opened, but no answer to the probe[^\n]*\n"
                                 "ovi27: (other serial devices on this machine:|no other serial "
                                 "device on this machine)";
    EXPECT_EXIT(
        {
            program_and_probe(UART_PORT1);
            program_and_probe(UART_PORT2);
            uart_explain_at_exit();
            std::exit(1);
        },
        ::testing::ExitedWithCode(1), expected);
}

// A file or a folder chosen by mistake is no serial device: never opened, the probe's byte never
// written, the file as it was.
TEST_F(TtyChosen, FileAndFolderAreNotSerialDevices)
{
    tty::choose_devices(kScratch + "/file.txt", kScratch + "/folder");
    program_and_probe(UART_PORT1);
    program_and_probe(UART_PORT2);
    for (int port = 0; port < 2; ++port) {
        EXPECT_FALSE(tty::device_open(port));
        EXPECT_EQ(tty::port_report(port),
                  std::string(tty::device_path(port)) + ": not a serial device");
    }
    uart_shutdown();
    EXPECT_EQ(read_all(kScratch + "/file.txt"), kText);
    EXPECT_TRUE(fs::is_empty(kScratch + "/folder"));
}

}  // namespace
