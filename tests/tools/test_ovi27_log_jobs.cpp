// ovi27-log jobs on a job log the program wrote (the table, the connection's summary, the lines
// passed through with --csv) and on logs made by hand: date selection, order, refused input.

#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/giornale/giornale_fixture.h"
#include "tests/link/scenario.h"
#include "tests/support/tool_run.h"

using namespace regolazione_test;
using namespace giornale_test;

namespace {

// ovi27-log with these arguments, in the current (scratch) folder.
ToolRun Tool(const std::string& args) { return RunTool(OVI27_LOG_TOOL, args); }

const std::string kHeader =
    "time,edition,port,unit,action,setting,address,old,new,old_value,new_value,outcome\n";

class OviLogJobs : public ProgrammaConGiornale {};

// Two settings edited, a save, the load of it and a reset, on the program itself: the table shows
// the six lines between the connection's and the disconnection's, under the connection's summary.
TEST_F(OviLogJobs, TableOfAProgramRun)
{
    const std::string E = kEnter;
    unit->set_cfg(14, 0);
    unit->set_par(219, 60);
    Programma("2" + Giu(1) + E + "3000" + E + Giu(1) + E + Giu(1) + E + kEsc);
    Programma("31car" + E + "2" + E + kEsc + "4yq");
    ASSERT_EQ(ovi27_main(), 0);
    GiornaleChiudi();

    ToolRun r = Tool("jobs");
    EXPECT_EQ(r.status, 0) << r.err;
    auto l = Lines(r.out);
    ASSERT_EQ(l.size(), 10u) << r.out;
    EXPECT_EQ(l[0].substr(0, 4), "time");
    EXPECT_NE(l[0].find("setting"), std::string::npos);
    EXPECT_EQ(l[1].rfind("== connection ", 0), 0u);
    EXPECT_NE(
        l[1].find("simulated unit, first port, edition en, unit HW " + std::to_string(hw_ver) +
                  ", customer code 39: 2 writes (2 ok, 0 given "
                  "up, 0 stopped by a key), 1 load, 1 save, 1 reset, 0 password changes; "
                  "disconnected "),
        std::string::npos)
        << l[1];
    const char* azioni[] = {"connect", "write", "write", "save",
                            "load",    "load",  "reset", "disconnect"};
    for (int i = 0; i < 8; ++i) EXPECT_NE(l[2 + i].find(azioni[i]), std::string::npos) << l[2 + i];
    EXPECT_NE(l[6].find("started"), std::string::npos) << l[6];
    for (const char* cella :
         {"RPM CHANGEOVER VALUE", "Par 219", "60 -> 39", "1900 RPM -> 3000 RPM"})
        EXPECT_NE(l[3].find(cella), std::string::npos) << l[3];
    EXPECT_NE(l[4].find("ACCELERATION"), std::string::npos);
    // Aligned: the action column starts at the same place on every line.
    const size_t col = l[0].find("action");
    for (int i = 2; i < 10; ++i) EXPECT_EQ(l[i].find(azioni[i - 2]), col) << l[i];

    // --csv: the header and the lines exactly as the log holds them.
    ToolRun c = Tool("jobs --csv " + std::string(GIORNALE_FILE));
    EXPECT_EQ(c.status, 0);
    EXPECT_EQ(c.out, FileText(cartella->Log()));
}

const std::string kLog =
    kHeader +
    "2026-03-01T10:00:00+01:00,en,/dev/ttyUSB0,27,connect,,,,39,,,ok\n"
    "2026-03-01T10:05:00+01:00,en,/dev/ttyUSB0,27,save,\"a, \"\"b\"\"\nc.ovi\",,,,,,ok\n"
    "2026-03-02T09:00:00Z,it,/dev/ttyS0,27,write,TPS TYPE,Cfg 3,0,5,0-5 V LINEAR,NO TPS,ok\n"
    "2026-03-01T23:30:00-01:00,fr,/dev/ttyS0,27,reset,,,,,,,given up\n";

struct Selezione {
    const char* name;
    std::string args;
    std::vector<std::string> azioni;  // the actions printed, in order
};
void PrintTo(const Selezione& s, std::ostream* os) { *os << s.name; }

class Select : public ::testing::TestWithParam<Selezione> {};

// Times are compared as instants whatever their offsets; newest last.
TEST_P(Select, LinesInTimeOrder)
{
    Cartella cartella;
    WriteFileText("log.csv", kLog);
    const Selezione& s = GetParam();
    ToolRun r = Tool("jobs log.csv --csv " + s.args);
    ASSERT_EQ(r.status, 0) << r.err;
    auto recs = Records(r.out);
    ASSERT_FALSE(recs.empty());
    std::vector<std::string> azioni;
    for (size_t i = 1; i < recs.size(); ++i) azioni.push_back(recs[i][4]);
    EXPECT_EQ(azioni, s.azioni);
}

INSTANTIATE_TEST_SUITE_P(
    Jobs, Select,
    ::testing::Values(
        // 09:00 on the 1st UTC, 09:05, 00:30 on the 2nd UTC (the reset), 09:00 on the 2nd.
        Selezione{"All", "", {"connect", "save", "reset", "write"}},
        Selezione{"SinceAnInstant", "--since 2026-03-01T23:00:00Z", {"reset", "write"}},
        Selezione{
            "UntilAnInstantWithOffset", "--until 2026-03-01T10:05:00+01:00", {"connect", "save"}},
        Selezione{
            "Between", "--since 2026-03-01T09:01Z --until 2026-03-02T01:00Z", {"save", "reset"}}),
    [](const ::testing::TestParamInfo<Selezione>& i) { return std::string(i.param.name); });

TEST(OviLogDates, ADateAloneIsTheLocalDayWhole)
{
    Cartella cartella;
    WriteFileText("log.csv", kLog);
    const std::string tool = std::string("TZ=UTC '") + OVI27_LOG_TOOL + "'";
    auto conta = [&](const std::string& args) {
        FILE* p = popen((tool + " jobs log.csv --csv " + args).c_str(), "r");
        std::string out;
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        pclose(p);
        return Records(out).size() - 1;
    };
    EXPECT_EQ(conta("--until 2026-03-01"), 2u);
    EXPECT_EQ(conta("--since 2026-03-02"), 2u);
    EXPECT_EQ(conta("--since 2026-03-02 --until 2026-03-02"), 2u);
    EXPECT_EQ(conta("--since 2026-03-03"), 0u);
}

struct Rifiuto {
    const char* name;
    std::string file;  // the text of log.csv; empty for no file
    std::string args;
    int status;
    std::string err;  // a part of what is said on standard error
};
void PrintTo(const Rifiuto& s, std::ostream* os) { *os << s.name; }

class Refused : public ::testing::TestWithParam<Rifiuto> {};

TEST_P(Refused, StatusAndMessage)
{
    Cartella cartella;
    const Rifiuto& c = GetParam();
    if (!c.file.empty()) WriteFileText("log.csv", c.file);
    ToolRun r = Tool(c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
}

INSTANTIATE_TEST_SUITE_P(
    Jobs, Refused,
    ::testing::Values(Rifiuto{"NoFile", "", "jobs log.csv", 1, "log.csv: cannot be opened"},
                      Rifiuto{"NoLogHere", "", "jobs", 1, "ovi27-jobs.csv: cannot be opened"},
                      Rifiuto{"NotALog", "a,b\n1,2\n", "jobs log.csv", 2, "not a job log"},
                      Rifiuto{"BadSince", kLog, "jobs log.csv --since 2026-13-01", 2, "not a date"},
                      Rifiuto{"NoSuchDay", kLog, "jobs log.csv --since 2026-02-30", 2,
                              "not a date"},
                      Rifiuto{"NoSuchOffset", kLog, "jobs log.csv --until 2026-03-01T10:00+25:00",
                              2, "not a date"},
                      Rifiuto{"NoSuchMinute", kLog, "jobs log.csv --until 2026-03-01T10:00+01:60",
                              2, "not a date"},
                      Rifiuto{"NoSubcommand", kLog, "", 2, "subcommand"},
                      Rifiuto{"UnknownOption", kLog, "jobs log.csv --newest", 2, "--newest"}),
    [](const ::testing::TestParamInfo<Rifiuto>& i) { return std::string(i.param.name); });

TEST(OviLogHelp, HelpAndVersion)
{
    Cartella cartella;
    ToolRun h = Tool("--help");
    EXPECT_EQ(h.status, 0);
    EXPECT_NE(h.out.find("jobs"), std::string::npos);
    ToolRun j = Tool("jobs --help");
    EXPECT_EQ(j.status, 0);
    EXPECT_NE(j.out.find("--since"), std::string::npos);
    ToolRun v = Tool("--version");
    EXPECT_EQ(v.status, 0);
    EXPECT_EQ(v.out, "ovi27-log 2.01\n");
}

// A field holding a line end is shown on one line in the table and passed through whole.
TEST(OviLogTable, FieldWithALineEndStaysOnOneLine)
{
    Cartella cartella;
    WriteFileText("log.csv", kLog);
    ToolRun r = Tool("jobs log.csv");
    ASSERT_EQ(r.status, 0);
    auto l = Lines(r.out);
    // The header, the summary of the one connection, and four lines.
    ASSERT_EQ(l.size(), 6u) << r.out;
    EXPECT_NE(l[3].find("a, \"b\" c.ovi"), std::string::npos) << l[3];
}

// A last line that a program killed while appending left cut short (without its end, or inside a
// quoted field) is left out and said; the lines before it are shown.
TEST(OviLogTable, LastLineCutShortIsLeftOutAndSaid)
{
    for (const std::string& tail : {std::string("2026-03-01T10:00:05Z,en,p,1,save,\"x,,,,,,ok\n"),
                                    std::string("2026-03-01T10:00:05Z,en,p,1,res")}) {
        Cartella cartella;
        WriteFileText("log.csv", kHeader + "2026-03-01T10:00:00Z,en,p,1,reset,,,,,,,ok\n" + tail);
        ToolRun r = Tool("jobs log.csv --csv");
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, kHeader + "2026-03-01T10:00:00Z,en,p,1,reset,,,,,,,ok\n");
        EXPECT_NE(r.err.find("line 3 cut short"), std::string::npos) << r.err;
    }
}

// A bad line in the middle of a log is left out and said with its line number; the lines after
// it are still shown, and the status says the log had a bad line.
struct RigaSbagliata {
    const char* name;
    std::string riga;
    std::string err;  // what is said after "log.csv: line 3"
};
void PrintTo(const RigaSbagliata& c, std::ostream* os) { *os << c.name; }

class BadLine : public ::testing::TestWithParam<RigaSbagliata> {};

TEST_P(BadLine, LeftOutAndTheRestShown)
{
    Cartella cartella;
    const RigaSbagliata& c = GetParam();
    const std::string prima = "2026-03-01T10:00:00Z,en,p,1,reset,,,,,,,ok\n";
    const std::string dopo =
        "2026-03-01T10:00:10Z,en,p,1,save,\"x, y.ovi\",,,,,,ok\n"
        "2026-03-01T10:00:20Z,en,p,1,password,,,,,,,ok\n";
    WriteFileText("log.csv", kHeader + prima + c.riga + dopo);
    ToolRun r = Tool("jobs log.csv --csv");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, kHeader + prima + dopo);
    EXPECT_EQ(r.err, "ovi27-log: log.csv: line 3" + c.err + "\n");
    EXPECT_EQ(r.err.find("cut short"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Jobs, BadLine,
    ::testing::Values(RigaSbagliata{"UnterminatedQuote",
                                    "2026-03-01T10:00:05Z,en,p,1,save,\"x.ovi,,,,,,ok\n",
                                    ": a quote left open, 12 fields expected: left out"},
                      RigaSbagliata{"TooFewFields", "2026-03-01T10:00:05Z,en,p,1,connect\n",
                                    ": 12 fields expected: left out"},
                      RigaSbagliata{"BadTime", "yesterday,en,p,1,reset,,,,,,,ok\n",
                                    ": bad time 'yesterday': left out"},
                      RigaSbagliata{"NoSuchDay", "2026-02-30T10:00:05Z,en,p,1,reset,,,,,,,ok\n",
                                    ": bad time '2026-02-30T10:00:05Z': left out"},
                      RigaSbagliata{"NoSuchOffset",
                                    "2026-03-01T10:00:05+25:00,en,p,1,reset,,,,,,,ok\n",
                                    ": bad time '2026-03-01T10:00:05+25:00': left out"}),
    [](const ::testing::TestParamInfo<RigaSbagliata>& i) { return std::string(i.param.name); });

// Lines the program could not write (a full disk) show in the connection's summary as a gap.
TEST(OviLogTable, LostLinesShowInTheSummary)
{
    Cartella cartella;
    WriteFileText("log.csv", kHeader +
                                 "2026-03-01T10:00:00Z,en,p,27,connect,,,,39,,,ok\n"
                                 "2026-03-01T10:30:00Z,en,p,27,lost,no space left on the disk,,,4,"
                                 "2026-03-01T10:01:00Z,2026-03-01T10:20:00Z,not written\n"
                                 "2026-03-01T10:31:00Z,en,p,27,disconnect,,,,,,,ok\n");
    ToolRun r = Tool("jobs log.csv");
    ASSERT_EQ(r.status, 0) << r.err;
    auto l = Lines(r.out);
    ASSERT_EQ(l.size(), 5u) << r.out;
    EXPECT_NE(l[1].find("; 4 lines lost from 2026-03-01T10:01:00Z to 2026-03-01T10:20:00Z "
                        "(no space left on the disk); disconnected"),
              std::string::npos)
        << l[1];
}

// Each connection's summary carries its number, counted from the log's first connection whatever
// --since and --until leave out (the number `report --connection` takes), and sums the
// connection up whole.
TEST(OviLogTable, ConnectionsAreNumberedFromTheLogsFirst)
{
    Cartella cartella;
    WriteFileText("log.csv", kHeader +
                                 "2026-03-01T10:00:00Z,en,p,27,connect,,,,39,,,ok\n"
                                 "2026-03-01T10:01:00Z,en,p,27,disconnect,,,,,,,ok\n"
                                 "2026-03-02T10:00:00Z,en,p,27,connect,,,,40,,,ok\n"
                                 "2026-03-02T10:01:00Z,en,p,27,reset,,,,,,,ok\n"
                                 "2026-03-02T10:02:00Z,en,p,27,disconnect,,,,,,,ok\n");
    ToolRun all = Tool("jobs log.csv");
    ASSERT_EQ(all.status, 0) << all.err;
    auto l = Lines(all.out);
    ASSERT_EQ(l.size(), 8u) << all.out;
    EXPECT_EQ(l[1].rfind("== connection 1, 2026-03-01T10:00:00Z: p, ", 0), 0u) << l[1];
    EXPECT_EQ(l[4].rfind("== connection 2, 2026-03-02T10:00:00Z: p, ", 0), 0u) << l[4];
    ToolRun part = Tool("jobs log.csv --since 2026-03-02T00:00Z --until 2026-03-02T10:00:30Z");
    ASSERT_EQ(part.status, 0) << part.err;
    l = Lines(part.out);
    ASSERT_EQ(l.size(), 3u) << part.out;
    EXPECT_EQ(l[1].rfind("== connection 2, 2026-03-02T10:00:00Z: p, ", 0), 0u) << l[1];
    EXPECT_NE(l[1].find("1 reset, "), std::string::npos) << l[1];
    EXPECT_NE(l[1].find("disconnected 2026-03-02T10:02:00Z"), std::string::npos) << l[1];
}

// Restore points are lines of the table like the others, with their file under the setting, and
// the connection's summary counts them, those that were not taken apart.
TEST(OviLogTable, RestorePointsShowInTheTableAndTheSummary)
{
    Cartella cartella;
    WriteFileText("log.csv", kHeader +
                                 "2026-03-01T10:00:00Z,en,p,27,connect,,,,39,,,ok\n"
                                 "2026-03-01T10:01:00Z,en,p,27,restore,"
                                 "restore/20260301-100100-39-before-load.ovi,,,,,,ok\n"
                                 "2026-03-01T10:01:02Z,en,p,27,load,car.ovi,,,,,,started\n"
                                 "2026-03-01T10:01:05Z,en,p,27,load,car.ovi,,,59,,,ok\n"
                                 "2026-03-01T10:02:00Z,en,p,27,restore,"
                                 "restore/20260301-100200-39-before-reset.ovi,,,,,,given up\n"
                                 "2026-03-01T10:31:00Z,en,p,27,disconnect,,,,,,,ok\n");
    ToolRun r = Tool("jobs log.csv");
    ASSERT_EQ(r.status, 0) << r.err;
    auto l = Lines(r.out);
    ASSERT_EQ(l.size(), 8u) << r.out;
    EXPECT_NE(l[1].find("1 load, 0 saves, 0 resets, 0 password changes, 1 restore point (1 not "
                        "taken); disconnected"),
              std::string::npos)
        << l[1];
    EXPECT_TRUE(std::regex_search(
        l[3], std::regex("  restore +restore/20260301-100100-39-before-load\\.ovi +ok$")))
        << l[3];
    EXPECT_NE(l[6].find("before-reset.ovi"), std::string::npos) << l[6];
    EXPECT_EQ(l[6].substr(l[6].size() - 8), "given up") << l[6];
}

}  // namespace
