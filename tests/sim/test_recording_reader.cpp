// The reader of live-data recordings on input that is not one: it stops at the first line that
// shows it, so that a file of any size costs the reading of its first lines, not of the whole.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <string>
#include <thread>

#include "sim/recording.h"
#include "tests/support/scratch.h"

namespace {

const char kHeader[] =
    "time_ms,b0,b1,b2,b3,b4,b5,b6,rpm,changeover_rpm,lambda_v,tps_v,actuator,default,lambda_band,"
    "tps_condition,retries\n";

struct Garbage {
    const char* name;
    std::string start;  // what comes first; then lines of 'x' for as long as the reader reads
    const char* says;
};
void PrintTo(const Garbage& c, std::ostream* os) { *os << c.name; }

class RecordingReader : public ::testing::TestWithParam<Garbage> {};

// The file is a pipe that offers far more than a recording's first lines: what the writer got
// rid of before the reader let go shows how much was read.
TEST_P(RecordingReader, StopsAtTheFirstLineThatIsNoRecording)
{
    const Garbage& c = GetParam();
    ScratchDirectory scratch("recording_reader");
    ASSERT_TRUE(scratch.entered());
    ASSERT_EQ(mkfifo("r.csv", 0600), 0);
    signal(SIGPIPE, SIG_IGN);
    constexpr size_t kOffered = 16u << 20;
    std::atomic<size_t> written{0};
    std::thread writer([&] {
        const int fd = open("r.csv", O_WRONLY);
        std::string text = c.start;
        std::string line(1023, 'x');
        line += '\n';
        while (text.size() < 65536) text += line;
        for (size_t at = 0; written < kOffered; at = 0) {
            while (at < text.size()) {
                const ssize_t n = write(fd, text.data() + at, text.size() - at);
                if (n <= 0) {
                    close(fd);
                    return;  // the reader let go
                }
                at += static_cast<size_t>(n);
                written += static_cast<size_t>(n);
            }
            text = std::string(64, 'x') + '\n';
            while (text.size() < 65536) text += text;
        }
        close(fd);
    });
    sim::Recording r;
    EXPECT_EQ(sim::read_recording("r.csv", r), c.says);
    writer.join();
    EXPECT_TRUE(r.rows.empty());
    EXPECT_LT(written.load(), kOffered / 4) << "the reader went on to the end";
}

INSTANTIATE_TEST_SUITE_P(
    Input, RecordingReader,
    ::testing::Values(
        Garbage{"AnotherCsv", "name,value\n",
                "not a live-data recording (its first line is not the recording's header)"},
        Garbage{"NoLineEnd", std::string(8192, 'y'),
                "not a live-data recording (its first line is not the recording's header)"},
        Garbage{"HeaderThenGarbage", std::string(kHeader) + "0,1,2\n",
                "line 2: 3 fields where a row has 17"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
