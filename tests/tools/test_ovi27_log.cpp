// ovi27-log on recordings written here row by row: what list and summary say of them, the plot's
// picture, and the input it refuses (a clear line and status 2, never a crash).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/scratch.h"
#include "tests/support/tool_run.h"

namespace {

namespace fs = std::filesystem;

// The exact header a recording must start with, 17 columns. A header in any other order is refused
// as an unknown column order.
const char kHeader[] =
    "time_ms,b0,b1,b2,b3,b4,b5,b6,rpm,changeover_rpm,lambda_v,tps_v,actuator,default,lambda_band,"
    "tps_condition,retries\n";

class OviLog : public ::testing::Test {
protected:
    // Built in SetUp rather than as a member, so a failure to enter the folder can be reported
    // with ASSERT.
    std::optional<ScratchDirectory> scratch;
    fs::path dir;
    void SetUp() override
    {
        // The tests write with relative paths such as "recordings/...", which must land in this
        // folder.
        scratch.emplace("ovi27_log");
        ASSERT_TRUE(scratch->entered()) << scratch->path();
        dir = scratch->path();
        fs::create_directories(dir / "recordings");
    }
    // ovi27-log with these arguments, run in the scratch folder.
    ToolRun Tool(const std::string& args) { return RunTool(OVI27_LOG_TOOL, args, dir); }
};

// b0 to b6, the changeover rpm, actuator and default are fixed; only time, rpm, sensor voltages,
// band, condition and retries vary. %g prints 1000 as "1000" and 0.1 as "0.1".
std::string Row(unsigned t, double rpm, double lambda, double tps, int band, int cond,
                unsigned retries)
{
    char s[160];
    std::snprintf(s, sizeof s, "%u,60,100,41,64,7,90,80,%g,1200,%g,%g,90,80,%d,%d,%u\n", t, rpm,
                  lambda, tps, band, cond, retries);
    return s;
}

// One minute at ten rows a second: the 0-1 V sensor crosses 0.45 V each second, the first 15 s at
// idle (condition 0), the rest at part load (1); a retry every tenth row.
std::string Minute()
{
    std::string text = kHeader;
    // 601 rows at 100 ms each, 0 to 60000 ms: 60.0 s, and 600 intervals in 60 s make 10.0
    // frames/s. The sensor switches at i = 10, 20, ..., 600, which is 60 crossings.
    for (unsigned i = 0; i <= 600; ++i) {
        const double lambda = (i / 10) % 2 ? 0.8 : 0.1;
        // Rows 0..299 at 1000 rpm and 300..600 at 3000 give a mean of 1203000 / 601 = 2001.7,
        // shown as 2002. Rows 0..149 idle are 150 / 601 = 25.0%. Retries on i = 9, 19, ..., 599
        // make 60, in 601 + 60 = 661 requests, 9.08 per 100.
        text += Row(i * 100, i < 300 ? 1000 : 3000, lambda, 1.2, (i / 10) % 2 ? 2 : 1,
                    i < 150 ? 0 : 1, i % 10 == 9 ? 1 : 0);
    }
    return text;
}

// The constants file beside the recording. Its start field is what the summary's start line shows,
// with the T as a space.
const char kConstants[] =
    "{\n  \"edition\": \"it\",\n  \"port\": \"/dev/ttyUSB0\",\n  \"hardware_version\": 3,\n"
    "  \"customer_code\": 39,\n  \"ignition_type\": 0,\n  \"tps_type\": 0,\n"
    "  \"oxygen_sensor_type\": 0,\n  \"start\": \"2026-05-04T10:15:00\"\n}\n";

TEST_F(OviLog, SummaryGivesTheFiguresOfARecording)
{
    WriteFileText("recordings/20260504-101500.csv", Minute());
    WriteFileText("recordings/20260504-101500.json", kConstants);
    const ToolRun r = Tool("summary last");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_NE(r.out.find("start           2026-05-04 10:15:00"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("duration        60.0 s"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("frames          601"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("frames/s        10.0"), std::string::npos) << r.out;
    // rpm: 300 rows at 1000, 301 at 3000.
    EXPECT_NE(r.out.find("rpm                   1000       2002       3000  rpm"),
              std::string::npos)
        << r.out;
    // 60 crossings of 0.45 V in a minute.
    EXPECT_NE(r.out.find("lambda switching  60.0 crossings/min of 0.45 V"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("0 idle 25.0%, 1 part load 75.0%, 2 high load 0.0%, 3 W.O.T. 0.0%"),
              std::string::npos)
        << r.out;
    // 60 retries for 601 frames.
    EXPECT_NE(r.out.find("9.08 retries per 100 requests (60 retries in 661 requests)"),
              std::string::npos)
        << r.out;
}

TEST_F(OviLog, ListShowsTheRecordingsNewestLast)
{
    const std::string one =
        std::string(kHeader) + Row(0, 900, 0.1, 0.5, 0, 0, 0) + Row(2000, 900, 0.1, 0.5, 0, 0, 3);
    WriteFileText("recordings/20260504-101500-2.csv", one);
    WriteFileText("recordings/20260504-101500.csv",
                  std::string(kHeader) + Row(0, 900, 0.1, 0.5, 0, 0, 0));
    // A third row at 4000 ms with one more retry: 4.0 s, 3 frames, 0 + 3 + 1 = 4 retries.
    WriteFileText("recordings/20260503-090000.csv", one + Row(4000, 900, 0.1, 0.5, 0, 0, 1));
    // Not a .csv, so it takes no line in the list.
    WriteFileText("recordings/notes.txt", "not a recording");
    const ToolRun r = Tool("list");
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> lines;
    std::istringstream in(r.out);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    // A heading line and one line per recording.
    ASSERT_EQ(lines.size(), 4u) << r.out;
    EXPECT_NE(lines[1].find("4.0        3     0.5        4  20260503-090000.csv"),
              std::string::npos)
        << lines[1];
    EXPECT_NE(lines[2].find("20260504-101500.csv"), std::string::npos) << lines[2];
    EXPECT_NE(lines[3].find("2.0        2     0.5        3  20260504-101500-2.csv"),
              std::string::npos)
        << lines[3];
    // `last` is the newest: the second visit of that second.
    EXPECT_NE(Tool("summary last").out.find("20260504-101500-2.csv"), std::string::npos);
}

TEST_F(OviLog, PlotDrawsAPictureOfTheTimeAsked)
{
    // The same minute as the summary test, with its constants.
    WriteFileText("recordings/20260504-101500.csv", Minute());
    WriteFileText("recordings/20260504-101500.json", kConstants);
    ToolRun r = Tool("plot last");
    ASSERT_EQ(r.status, 0) << r.err;
    // "plot last" with no -o writes the picture beside the recording, under its stem with .png.
    const fs::path png = dir / "recordings/20260504-101500.png";
    ASSERT_TRUE(fs::exists(png));
    std::ifstream f(png, std::ios::binary);
    char head[24];
    f.read(head, sizeof head);
    // A PNG starts with one non-ASCII byte and then "PNG".
    EXPECT_EQ(std::string(head + 1, 3), "PNG");
    // Width and height, big-endian, in the header chunk.
    auto be = [&](int at) {
        return (unsigned char)head[at] << 24 | (unsigned char)head[at + 1] << 16 |
               (unsigned char)head[at + 2] << 8 | (unsigned char)head[at + 3];
    };
    EXPECT_EQ(be(16), 1400);
    EXPECT_EQ(be(20), 1000);

    // The extension after -o chooses SVG, and the window 10..20 s must fall inside the 60 s
    // recording.
    r = Tool("plot recordings/20260504-101500.csv -o part.svg --from 10 --to 20");
    ASSERT_EQ(r.status, 0) << r.err;
    std::ifstream s(dir / "part.svg");
    std::ostringstream svg;
    svg << s.rdbuf();
    EXPECT_NE(svg.str().find("<svg"), std::string::npos);
}

struct Bad {
    const char* name;
    const char* text;  // the file's content; null for no file at all
    const char* args;
    const char* says;
};

class OviLogBad : public OviLog, public ::testing::WithParamInterface<Bad> {};

TEST_P(OviLogBad, ClearLineAndStatus2)
{
    const Bad& b = GetParam();
    // A null text writes no r.csv, so the case exercises a missing file or fails before any file
    // is read.
    if (b.text) WriteFileText("r.csv", b.text);
    const ToolRun r = Tool(b.args);
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find(b.says), std::string::npos) << r.err;
    // The refusal must be exactly one line on stderr.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}

const std::string kHeaderOnly = kHeader;
const std::string kOneRow = std::string(kHeader) + Row(0, 900, 0.1, 0.5, 0, 0, 0);
// A header that differs from kHeader right after time_ms, so it must be refused by its column
// order.
const std::string kSwapped = std::string("time_ms,b1,b0") + (kHeader + 11);
// Rows at 0 and 2000 ms: a recording ending at 2.0 s, as the --from and --to cases quote.
const std::string kTwoSeconds = kOneRow + Row(2000, 900, 0.1, 0.5, 0, 0, 0);

// FromAfterTo gives no file yet expects the order error, so option values are checked before the
// file is opened. nan, inf and a word are all refused as seconds.
INSTANTIATE_TEST_SUITE_P(
    Input, OviLogBad,
    ::testing::Values(
        Bad{"NotARecording", "name,value\nx,1\n", "summary r.csv", "not a live-data recording"},
        Bad{"EmptyFile", "", "summary r.csv", "empty file"},
        Bad{"EmptyRecording", kHeaderOnly.c_str(), "plot r.csv", "empty recording"},
        Bad{"UnknownColumnOrder", kSwapped.c_str(), "summary r.csv", "unknown column order"},
        Bad{"NoSuchFile", nullptr, "summary r.csv", "no such file"},
        Bad{"ADirectory", nullptr, "summary recordings", "not a file"},
        Bad{"LastWithNoRecording", nullptr, "plot last", "no recording in recordings"},
        Bad{"PictureOfAnotherKind", kOneRow.c_str(), "plot r.csv -o r.gif",
            "must be a .png or a .svg"},
        Bad{"UnknownCommand", nullptr, "frobnicate", "unknown command 'frobnicate'"},
        Bad{"NoCommand", nullptr, "", "A subcommand is required"},
        Bad{"SummaryWithoutFile", nullptr, "summary", "FILE is required"},
        Bad{"FromAfterTo", nullptr, "plot r.csv --from 5 --to 2", "--from must be before --to"},
        Bad{"FromNotANumber", kOneRow.c_str(), "plot r.csv --from nan",
            "--from nan: not a number of seconds"},
        Bad{"ToInfinite", kOneRow.c_str(), "plot r.csv --to inf",
            "--to inf: not a number of seconds"},
        Bad{"FromAWord", kOneRow.c_str(), "plot r.csv --from soon", "--from"},
        Bad{"FromAfterTheEnd", kTwoSeconds.c_str(), "plot r.csv --from 100",
            "--from 100 s is after the recording's end (2.0 s)"},
        Bad{"ToBeforeTheStart", kTwoSeconds.c_str(), "plot r.csv --to -1",
            "--to -1 s is before the recording's start"},
        Bad{"UnknownOptionOfACommand", kOneRow.c_str(), "summary r.csv --colour",
            "unknown option '--colour' of summary (ovi27-log summary --help lists its options)"},
        Bad{"UnknownOptionBeforeTheCommand", nullptr, "--colour list",
            "unknown option '--colour' (ovi27-log --help lists the commands)"},
        Bad{"UnknownOptionAlone", nullptr, "--colour", "unknown option '--colour'"},
        Bad{"UnknownOptionBeforeAWord", nullptr, "jobs --sice 2026-01-01",
            "unknown option '--sice' of jobs"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OviLog, APictureThatCannotBeWrittenSaysWhy)
{
    WriteFileText("r.csv", kTwoSeconds);
    // A picture that cannot be written exits with 1, not the 2 of bad input, and names the path
    // and the system's reason.
    const ToolRun r = Tool("plot r.csv -o no-such-folder/r.png");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err,
              "ovi27-log: no-such-folder/r.png: cannot be written: No such file or directory\n");
}

// `list` where there is no recording says so, whether the folder is missing or holds none.
TEST_F(OviLog, ListSaysWhenThereIsNoRecording)
{
    // The first case has no folder at all; the second has a folder holding only a file that is not
    // a recording.
    fs::remove_all(dir / "recordings");
    ToolRun r = Tool("list");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "(no recording here: no folder recordings)\n");
    fs::create_directories(dir / "recordings");
    WriteFileText("recordings/stray.csv", "name,value\nx,1\n");
    r = Tool("list");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("stray.csv (not a live-data recording"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("(no recording in recordings)"), std::string::npos) << r.out;
}

// `last` is the newest recording by the start its constants give, among the recorder's own files
// that hold a row; each case adds one file to two recordings of the 3rd and the 4th of May.
struct Last {
    const char* name;
    // A name the recorder itself would not choose, or one that is, depending on the case.
    const char* file;  // added to recordings/
    std::string text;
    // A null start writes no constants file beside it.
    const char* start;  // its constants' start, null for no constants
    const char* last;   // the file `last` stands for
};
void PrintTo(const Last& c, std::ostream* os) { *os << c.name; }

class OviLogLast : public OviLog, public ::testing::WithParamInterface<Last> {};

std::string Constants(const char* start)
{
    // Only edition and start, enough for `last` to order recordings by start.
    return std::string("{\"edition\": \"en\", \"start\": \"") + start + "\"}\n";
}

TEST_P(OviLogLast, IsTheNewestRecording)
{
    const Last& c = GetParam();
    // The two base recordings have offset +02:00. The later one has three rows, so no case wins
    // only by holding more rows.
    WriteFileText("recordings/20260503-090000.csv", kTwoSeconds);
    WriteFileText("recordings/20260503-090000.json", Constants("2026-05-03T09:00:00+02:00"));
    WriteFileText("recordings/20260504-101500.csv",
                  kTwoSeconds + Row(3000, 900, 0.1, 0.5, 0, 0, 0));
    WriteFileText("recordings/20260504-101500.json", Constants("2026-05-04T10:15:00+02:00"));
    WriteFileText(std::string("recordings/") + c.file, c.text);
    if (c.start)
        WriteFileText(std::string("recordings/") + fs::path(c.file).stem().string() + ".json",
                      Constants(c.start));
    const ToolRun r = Tool("summary last");
    ASSERT_EQ(r.status, 0) << r.err;
    // The summary names the recording it read on its "recording" line, so this shows which file
    // `last` chose.
    EXPECT_NE(r.out.find(std::string("recording       recordings/") + c.last + "\n"),
              std::string::npos)
        << r.out;
}

INSTANTIATE_TEST_SUITE_P(
    Folder, OviLogLast,
    ::testing::Values(
        Last{"RenamedCopy", "zz-road-test.csv", kTwoSeconds, nullptr, "20260504-101500.csv"},
        Last{"RenamedCopyWithItsConstants", "road test.csv", kTwoSeconds,
             "2026-05-03T09:00:00+02:00", "20260504-101500.csv"},
        Last{"StrayCsv", "stray.csv", "name,value\nx,1\n", nullptr, "20260504-101500.csv"},
        Last{"EmptyFile", "20260505-080000.csv", "", nullptr, "20260504-101500.csv"},
        Last{"RecordingWithoutRows", "20260505-080000.csv", kHeader, "2026-05-05T08:00:00+02:00",
             "20260504-101500.csv"},
        Last{"NotARecordingUnderARecordingsName", "20260505-080000.csv", "name,value\nx,1\n",
             nullptr, "20260504-101500.csv"},
        // Made in UTC an hour after the other's 08:15 UTC, though its name's hour is earlier.
        Last{"NewerByItsStartThanByItsName", "20260504-091500.csv", kOneRow,
             "2026-05-04T09:15:00+00:00", "20260504-091500.csv"},
        Last{"SecondVisitOfTheSameSecond", "20260504-101500-2.csv", kOneRow,
             "2026-05-04T10:15:00+02:00", "20260504-101500-2.csv"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OviLog, ABadRowIsNamedByItsLine)
{
    WriteFileText("r.csv", std::string(kHeader) + Row(0, 900, 0.1, 0.5, 0, 0, 0) +
                               "100,60,100,41,64,7,90,300,900,1200,0.1,0.5,90,80,0,0,0\n");
    const ToolRun r = Tool("summary r.csv");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "ovi27-log: r.csv: line 3: b6 is not a byte\n");
}

TEST_F(OviLog, ALastLineCutShortIsLeftOutAndSaid)
{
    WriteFileText("r.csv", std::string(kHeader) + Row(0, 900, 0.1, 0.5, 0, 0, 0) +
                               Row(100, 900, 0.1, 0.5, 0, 0, 0) + "200,60,10");
    const ToolRun r = Tool("summary r.csv");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "ovi27-log: r.csv: the last line is cut short and was left out\n");
    // Only the two whole rows are counted; the cut line is warned about without failing the run.
    EXPECT_NE(r.out.find("frames          2"), std::string::npos) << r.out;
}

TEST_F(OviLog, HelpAndVersion)
{
    ToolRun r = Tool("--help");
    EXPECT_EQ(r.status, 0);
    for (const char* c : {"list", "summary", "plot"})
        EXPECT_NE(r.out.find(c), std::string::npos) << r.out;
    r = Tool("--version");
    EXPECT_EQ(r.status, 0);
    // The version line starts with the program's name and a space.
    EXPECT_EQ(r.out.rfind("ovi27-log ", 0), 0u) << r.out;
}

// --help wins over what is wrong before it, as in the other programs: a command's help when the
// command is named, else the list of commands.
TEST_F(OviLog, HelpWinsOverAnUnknownOptionOrCommand)
{
    // The unknown --colour comes before --help, and the help still wins with status 0 and nothing
    // on stderr.
    ToolRun r = Tool("summary r.csv --colour --help");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Usage: ovi27-log summary [OPTIONS] FILE\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.err, "");
    // An unknown command with --help gets the general usage rather than an error.
    r = Tool("frobnicate --help");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Usage: ovi27-log [OPTIONS] SUBCOMMAND\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.err, "");
}

}  // namespace
