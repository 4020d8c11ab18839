// ovi27-log report: the page of one connection, from a job log and recordings the program itself
// wrote, and from a log made by hand (texts from outside escaped, restore points, the recordings
// of that connection only, nothing fetched from outside the page); the input it refuses; the page
// printed and pictured by headless Chromium.
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/records.h"
#include "tests/giornale/giornale_fixture.h"
#include "tests/support/tool_run.h"

using namespace regolazione_test;
using namespace giornale_test;

namespace {

namespace fs = std::filesystem;

ToolRun Tool(const std::string& args) { return RunTool(OVI27_LOG_TOOL, args); }

const std::string kHeader =
    "time,edition,port,unit,action,setting,address,old,new,old_value,new_value,outcome\n";

size_t Count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
    return n;
}

// The part of the page from the heading `h2` to the end of its section.
std::string Section(const std::string& page, const std::string& h2)
{
    const size_t a = page.find("<h2>" + h2);
    if (a == std::string::npos) return "";
    const size_t b = page.find("</section>", a);
    return page.substr(a, b == std::string::npos ? std::string::npos : b - a);
}

// The table row of `html` that holds `what`, or "".
std::string RowWith(const std::string& html, const std::string& what)
{
    const size_t p = html.find(what);
    if (p == std::string::npos) return "";
    const size_t a = html.rfind("<tr>", p), b = html.find("</tr>", p);
    if (a == std::string::npos || b == std::string::npos) return "";
    return html.substr(a, b - a);
}

// What the page must never hold: anything fetched from outside it.
void ExpectSelfContained(const std::string& page)
{
    for (const char* outside : {"http://", "https://", "src=", "<link", "@import", "<script"})
        EXPECT_EQ(page.find(outside), std::string::npos) << outside;
    for (size_t p = page.find("url("); p != std::string::npos; p = page.find("url(", p + 1))
        EXPECT_EQ(page.compare(p, 5, "url(#"), 0) << page.substr(p, 40);
}

class OviLogReportRun : public ProgrammaConGiornale {};

// A setting edited, a save, the load of it, a visit of the live data screen and a reset, on the
// program itself: the page of that connection names the unit, shows the change with its values,
// both files, and the recording with its summary and plot.
TEST_F(OviLogReportRun, PageOfAProgramRun)
{
    const std::string E = kEnter;
    records_folder_set((cartella->Dir() / "recordings").string().c_str());
    unit->set_par(219, 60);
    Programma("2" + Giu(1) + E + "3000" + E + kEsc);
    Programma("31car" + E + "2" + E + kEsc + "1x4yq");
    ASSERT_EQ(ovi27_main(), 0);
    GiornaleChiudi();

    ToolRun r = Tool("report -o job.html");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "job.html\n");
    const std::string page = FileText("job.html");
    EXPECT_NE(page.find("hardware version " + std::to_string(hw_ver) + ", customer code 39"),
              std::string::npos);
    EXPECT_NE(page.find(cartella->Dir().string()), std::string::npos);  // the workshop folder
    const std::string changes = Section(page, "Changes");
    EXPECT_NE(RowWith(changes, "RPM CHANGEOVER VALUE").find("1900 RPM &rarr; 3000 RPM"),
              std::string::npos)
        << changes;
    EXPECT_NE(changes.find("Reset to the standard parameters"), std::string::npos);
    const std::string files = Section(page, "Parameter files");
    EXPECT_NE(RowWith(files, "<td>saved</td>").find("car.ovi"), std::string::npos) << files;
    // Every byte of the file but the one at the default's address.
    EXPECT_NE(RowWith(files, "<td>loaded</td>").find("<td>59 parameters</td>"), std::string::npos)
        << files;
    EXPECT_NE(Section(page, "Restore points").find("No restore point was taken."),
              std::string::npos);
    // The one visit of the live data screen, with its summary and plot.
    const std::string recording = Section(page, "Live data recording 1 of 1");
    EXPECT_NE(recording.find("recordings/20000101-"), std::string::npos) << recording;
    EXPECT_NE(recording.find("frames/s"), std::string::npos);
    EXPECT_EQ(Count(recording, "<svg"), 1u);
    // The plot: its four panels' lines and axes, text as glyphs.
    EXPECT_NE(recording.find("viewBox=\"0 0 1400 1000\""), std::string::npos);
    EXPECT_GT(Count(recording, "<path"), 50u);
    ExpectSelfContained(page);
}

// A log made by hand: two connections, the first with texts that are HTML, restore points of each
// outcome, a load's two lines; recordings in and out of the connections.
const std::string kLog =
    kHeader +
    "2026-03-01T10:00:00Z,en,/dev/ttyUSB0,27,connect,,,,39,,,ok\n"
    "2026-03-01T10:01:00Z,en,/dev/ttyUSB0,27,write,\"<script>alert(1)</script> & co\",Par "
    "219,60,39,1900 RPM,3000 RPM,ok\n"
    "2026-03-01T10:01:30Z,en,/dev/ttyUSB0,27,write,TPS TYPE,Cfg 3,,5,,NO TPS,given up\n"
    "2026-03-01T10:02:00Z,en,/dev/ttyUSB0,27,restore,restore/20260301-100200-39-before-load.ovi,,,,"
    ",,ok\n"
    "2026-03-01T10:02:01Z,en,/dev/ttyUSB0,27,load,\"<b>car & \"\"van\"\".ovi\",,,,,,started\n"
    "2026-03-01T10:02:08Z,en,/dev/ttyUSB0,27,load,\"<b>car & \"\"van\"\".ovi\",,,60,,,ok\n"
    "2026-03-01T10:03:00Z,en,/dev/ttyUSB0,27,restore,restore/20260301-100300-39-before-reset.ovi,,,"
    ",,,not written\n"
    "2026-03-01T10:03:30Z,en,/dev/ttyUSB0,27,restore,restore/20260301-100330-39-before-reset.ovi,,,"
    ",,,given up\n"
    "2026-03-01T10:04:00Z,en,/dev/ttyUSB0,27,restore,restore/20260301-100400-39-before-erase.ovi,,,"
    ",,,stopped by a key\n"
    "2026-03-01T10:05:00Z,en,/dev/ttyUSB0,27,save,golf.ovi,,,,,,ok\n"
    "2026-03-01T10:09:00Z,en,/dev/ttyUSB0,27,disconnect,,,,,,,ok\n"
    "2026-03-01T11:00:00Z,it,/dev/ttyS0,31,connect,,,,40,,,ok\n"
    "2026-03-01T11:05:00Z,it,/dev/ttyS0,31,reset,,,,,,,ok\n";

// A recording of a few seconds named and started at `hhmmss` on the log's day, by this edition on
// this port.
void WriteRecording(const std::string& hhmmss, const std::string& edition, const std::string& port)
{
    std::string csv =
        "time_ms,b0,b1,b2,b3,b4,b5,b6,rpm,changeover_rpm,lambda_v,tps_v,actuator,default,"
        "lambda_band,tps_condition,retries\n";
    for (int i = 0; i <= 40; ++i)
        csv += std::to_string(i * 100) + ",60,100,41,64,7,90,80," + std::to_string(1000 + 50 * i) +
               ",1200," + ((i / 5) % 2 ? "0.8" : "0.1") + ",1.2,90,80," +
               ((i / 5) % 2 ? "2" : "0") + ",0,0\n";
    const std::string name = "recordings/20260301-" + hhmmss;
    fs::create_directories("recordings");
    WriteFileText(name + ".csv", csv);
    WriteFileText(name + ".json", "{\n  \"edition\": \"" + edition + "\",\n  \"port\": \"" + port +
                                      "\",\n  \"hardware_version\": 27,\n  \"customer_code\": 39,\n"
                                      "  \"oxygen_sensor_type\": 0,\n  \"start\": \"2026-03-01T" +
                                      hhmmss.substr(0, 2) + ":" + hhmmss.substr(2, 2) + ":" +
                                      hhmmss.substr(4) + "Z\"\n}\n");
}

class OviLogReport : public ::testing::Test {
protected:
    Cartella cartella;
    void SetUp() override
    {
        WriteFileText(GIORNALE_FILE, kLog);
        WriteRecording("100600", "en", "/dev/ttyUSB0");  // during the first connection
        WriteRecording("100630", "en", "/dev/ttyUSB0");  // and a second visit
        WriteRecording("100700", "fr", "/dev/ttyS1");    // then, by another edition
        WriteRecording("103000", "en", "/dev/ttyUSB0");  // between the connections
    }
};

TEST_F(OviLogReport, TheTextsOfTheLogAreEscaped)
{
    ToolRun r = Tool("report --connection 1 -o job.html");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::string page = FileText("job.html");
    EXPECT_NE(page.find("&lt;script&gt;alert(1)&lt;/script&gt; &amp; co"), std::string::npos);
    EXPECT_NE(page.find("&lt;b&gt;car &amp; &quot;van&quot;.ovi"), std::string::npos);
    EXPECT_EQ(page.find("<b>car"), std::string::npos);
    ExpectSelfContained(page);
}

TEST_F(OviLogReport, PageOfTheFirstConnection)
{
    ToolRun r = Tool("report --connection 1 -o job.html");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string page = FileText("job.html");
    EXPECT_NE(page.find("2026-03-01 10:00:00 Z"), std::string::npos);
    EXPECT_NE(page.find("hardware version 27, customer code 39"), std::string::npos);
    EXPECT_NE(page.find("2026-03-01 10:09:00 Z"), std::string::npos);  // its disconnection

    const std::string changes = Section(page, "Changes");
    const std::string rpm = RowWith(changes, "&lt;script&gt;");
    EXPECT_NE(rpm.find("1900 RPM &rarr; 3000 RPM"), std::string::npos) << rpm;
    EXPECT_NE(rpm.find("Par 219: 60 &rarr; 39"), std::string::npos) << rpm;
    const std::string tps = RowWith(changes, "TPS TYPE");
    EXPECT_NE(tps.find("? &rarr; NO TPS"), std::string::npos) << tps;
    EXPECT_NE(tps.find("given up"), std::string::npos) << tps;

    // The load's two lines are one row, with the count of its end.
    const std::string files = Section(page, "Parameter files");
    EXPECT_EQ(Count(files, "<td>loaded</td>"), 1u) << files;
    EXPECT_NE(RowWith(files, "<td>loaded</td>").find("<td>60 parameters</td>"), std::string::npos)
        << files;
    EXPECT_NE(RowWith(files, "<td>saved</td>").find("golf.ovi"), std::string::npos) << files;

    const std::string restore = Section(page, "Restore points");
    for (const auto& [file, outcome] : std::vector<std::pair<std::string, std::string>>{
             {"100200-39-before-load", "ok"},
             {"100300-39-before-reset", "not written"},
             {"100330-39-before-reset", "given up"},
             {"100400-39-before-erase", "stopped by a key"}})
        EXPECT_NE(RowWith(restore, "restore/20260301-" + file + ".ovi").find(outcome),
                  std::string::npos)
            << file << "\n"
            << restore;

    // Only the recordings made by this edition on this port during the connection, each with its
    // plot; the two plots' ids (their glyphs, their clips) never the same.
    EXPECT_EQ(Count(page, "<svg"), 2u);
    EXPECT_NE(page.find("Live data recording 1 of 2: 20260301-100600.csv"), std::string::npos);
    EXPECT_NE(page.find("Live data recording 2 of 2: 20260301-100630.csv"), std::string::npos);
    EXPECT_EQ(page.find("20260301-100700"), std::string::npos);
    EXPECT_EQ(page.find("20260301-103000"), std::string::npos);
    std::vector<std::string> ids;
    for (size_t p = page.find(" id=\""); p != std::string::npos; p = page.find(" id=\"", p + 1))
        ids.push_back(page.substr(p + 5, page.find('"', p + 5) - p - 5));
    EXPECT_GT(ids.size(), 20u);
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());
    EXPECT_NE(page.find("frames          41"), std::string::npos);
}

// `last` by default: a connection never disconnected in the log, with nothing but a reset.
TEST_F(OviLogReport, TheLastConnectionByDefault)
{
    ToolRun r = Tool("report");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "report-20260301-110000.html\n");
    const std::string page = FileText("report-20260301-110000.html");
    EXPECT_NE(page.find("hardware version 31, customer code 40"), std::string::npos);
    EXPECT_NE(page.find("/dev/ttyS0, edition it"), std::string::npos);
    EXPECT_NE(page.find("not in the job log"), std::string::npos);
    EXPECT_NE(Section(page, "Changes").find("Reset to the standard parameters"), std::string::npos);
    EXPECT_NE(page.find("No parameter file was loaded or saved."), std::string::npos);
    EXPECT_NE(page.find("No restore point was taken."), std::string::npos);
    EXPECT_NE(page.find("No live data was recorded."), std::string::npos);
    EXPECT_EQ(page.find("<svg"), std::string::npos);
    EXPECT_EQ(page.find("script"), std::string::npos);  // the first connection's texts
}

struct Refusal {
    const char* name;
    std::string log;  // the text of ovi27-jobs.csv; empty for none
    std::string args;
    int status;
    std::string err;  // the one line said on standard error
};
void PrintTo(const Refusal& c, std::ostream* os) { *os << c.name; }

class ReportRefused : public ::testing::TestWithParam<Refusal> {};

TEST_P(ReportRefused, OneLineAndTheStatus)
{
    Cartella cartella;
    const Refusal& c = GetParam();
    if (!c.log.empty()) WriteFileText(GIORNALE_FILE, c.log);
    ToolRun r = Tool("report " + c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.err + "\n");
    EXPECT_FALSE(fs::exists("job.html"));
}

INSTANTIATE_TEST_SUITE_P(
    Report, ReportRefused,
    ::testing::Values(
        Refusal{"NoLog", "", "-o job.html", 1,
                "ovi27-log: ovi27-jobs.csv: cannot be opened (no such file?)"},
        Refusal{"NotALog", "a,b\n", "-o job.html", 2,
                "ovi27-log: ovi27-jobs.csv: not a job log (the first line is not its header)"},
        Refusal{"NoConnection", kHeader + "2026-03-01T10:05:00Z,en,p,27,save,golf.ovi,,,,,,ok\n",
                "-o job.html", 2, "ovi27-log: ovi27-jobs.csv: no connection in the job log"},
        Refusal{"BeyondTheLast", kLog, "--connection 7 -o job.html", 2,
                "ovi27-log: --connection 7: the job log has 2 connections"},
        Refusal{"Zero", kLog, "--connection 0 -o job.html", 2,
                "ovi27-log: --connection 0: `last` or a connection's number (1, 2 ...) expected"},
        Refusal{"NotANumber", kLog, "--connection first -o job.html", 2,
                "ovi27-log: --connection first: `last` or a connection's number (1, 2 ...) "
                "expected"},
        Refusal{"OutputNotWritable", kLog, "-o no-such-folder/job.html", 1,
                "ovi27-log: no-such-folder/job.html: cannot be written: No such file or "
                "directory"}),
    [](const ::testing::TestParamInfo<Refusal>& i) { return std::string(i.param.name); });

// A program on the PATH, as the shell finds it.
bool Installed(const std::string& program)
{
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "";
    for (size_t a = 0; a <= dirs.size();) {
        size_t b = dirs.find(':', a);
        if (b == std::string::npos) b = dirs.size();
        const fs::path p = fs::path(dirs.substr(a, b - a)) / program;
        if (access(p.c_str(), X_OK) == 0) return true;
        a = b + 1;
    }
    return false;
}

// Headless Chromium run on the page `html` of the current folder with `args`, in a profile of the
// test's own.
ToolRun Chromium(const std::string& args, const std::string& html)
{
    return RunTool("timeout",
                   "120 chromium --headless --no-sandbox --disable-gpu --no-first-run "
                   "--user-data-dir=profile --hide-scrollbars " +
                       args + " 'file://" + (fs::current_path() / html).string() + "'");
}

// The page printed to job.pdf: the number of its pages, and how many of them are A4.
std::pair<size_t, size_t> PrintedPages(const std::string& html)
{
    const ToolRun pdf = Chromium("--no-pdf-header-footer --print-to-pdf=job.pdf", html);
    EXPECT_EQ(pdf.status, 0) << pdf.err;
    const ToolRun info = RunTool("pdfinfo", "-f 1 -l 100 job.pdf");
    EXPECT_EQ(info.status, 0) << info.err;
    size_t pages = 0, a4 = 0;
    for (const std::string& l : Lines(info.out)) {
        if (l.rfind("Page ", 0) != 0 || l.find(" size: ") == std::string::npos) continue;
        ++pages;
        if (l.find("(A4)") != std::string::npos) ++a4;
    }
    return {pages, a4};
}

// The text of one page of job.pdf.
std::string PageText(int page)
{
    const std::string n = std::to_string(page);
    return RunTool("pdftotext", "-f " + n + " -l " + n + " -layout job.pdf -").out;
}

// The page as a reader sees it: headless Chromium prints it to PDF and takes its picture. The
// PDF's pages are A4, each recording starts a page of its own, and the picture shows the text and
// the plot (its lambda band's colours are drawn, so the inline SVG was read). The PDF and the
// picture are left in the test output to be looked at.
TEST_F(OviLogReport, RenderedByChromiumOnA4)
{
    if (!Installed("chromium")) GTEST_SKIP() << "chromium is not installed (make deps)";
    ASSERT_EQ(Tool("report --connection 1 -o job.html").status, 0);
    const auto [pages, a4] = PrintedPages("job.html");
    EXPECT_EQ(pages, 3u);
    EXPECT_EQ(a4, pages);
    const std::string first = PageText(1);
    EXPECT_NE(first.find("Restore points"), std::string::npos) << first;
    EXPECT_NE(first.find("restore/20260301-100400-39-before-erase.ovi"), std::string::npos);
    EXPECT_EQ(first.find("Live data recording"), std::string::npos) << first;
    EXPECT_NE(PageText(2).find("Live data recording 1 of 2"), std::string::npos) << PageText(2);
    EXPECT_NE(PageText(3).find("Live data recording 2 of 2"), std::string::npos) << PageText(3);
    const ToolRun png = Chromium("--window-size=1000,2400 --screenshot=job.png", "job.html");
    ASSERT_EQ(png.status, 0) << png.err;
    fs::copy_file("job.pdf", OutputPath("report.pdf"), fs::copy_options::overwrite_existing);
    fs::copy_file("job.png", OutputPath("report.png"), fs::copy_options::overwrite_existing);

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, "job.png")) << image.message;
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> px(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, px.data(), 0, nullptr)) << image.message;
    EXPECT_EQ(image.width, 1000u);
    size_t ink = 0, band_green = 0, band_red = 0, outcome_red = 0;
    for (size_t i = 0; i + 2 < px.size(); i += 3) {
        const int r = px[i], g = px[i + 1], b = px[i + 2];
        if (r < 200 || g < 200 || b < 200) ++ink;
        if (r == 205 && g == 240 && b == 205) ++band_green;
        if (r == 250 && g == 205 && b == 205) ++band_red;
        if (r > 140 && g < 40 && b < 40) ++outcome_red;
    }
    EXPECT_GT(ink, 20000u);         // text, rules and lines: not a blank page
    EXPECT_GT(band_green, 10000u);  // the plot's lambda band, in the band and rich
    EXPECT_GT(band_red, 10000u);
    EXPECT_GT(outcome_red, 20u);  // the outcomes other than ok
}

// A connection of a hundred writes prints on more than one page: the table of changes breaks
// between its rows, its head repeated at the top of the next page, every row whole on one page
// (a setting's long name takes more than one line in its column).
TEST_F(OviLogReport, ALongTableBreaksBetweenRowsWithItsHead)
{
    if (!Installed("chromium")) GTEST_SKIP() << "chromium is not installed (make deps)";
    std::string log = kLog + "2026-03-02T09:00:00Z,en,/dev/ttyUSB0,27,connect,,,,39,,,ok\n";
    for (int i = 10; i < 110; ++i)
        log += "2026-03-02T09:01:00Z,en,/dev/ttyUSB0,27,write,SETTING " + std::to_string(i) +
               " A NAME LONG ENOUGH TO TAKE LINES OF ITS COLUMN ENDS,Par 1,1,2,1 V,2 V,ok\n";
    WriteFileText(GIORNALE_FILE, log);
    ASSERT_EQ(Tool("report -o job.html").status, 0);
    const auto [pages, a4] = PrintedPages("job.html");
    ASSERT_GT(pages, 2u);
    EXPECT_EQ(a4, pages);
    // Each row's lines on the same page: as many rows begin on a page as end there.
    size_t rows = 0;
    for (int p = 1; p <= static_cast<int>(pages); ++p) {
        const std::string text = PageText(p);
        const size_t begun = Count(text, "SETTING "), ended = Count(text, "ENDS");
        EXPECT_EQ(begun, ended) << "page " << p << "\n" << text;
        if (begun > 0)
            EXPECT_NE(text.find("Before → after"), std::string::npos) << "page " << p << "\n"
                                                                      << text;
        rows += begun;
    }
    EXPECT_EQ(rows, 100u);
}

}  // namespace
