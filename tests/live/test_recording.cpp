// Recordings of the live data screen on the virtual clock: rows equal to the frames the unit
// sent and to the values the screen drew, retries, the folder's faults, no overwriting, rows on
// the disk within a second, and the unit replaying a recording.
#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "live_fixture.h"
#include "platform/records.h"
#include "sim/recording.h"
#include "tests/support/tool_run.h"
#include "workshop/registrazione.h"
#include "workshop/sessione.h"

namespace {

using namespace live_test;
using sim::Fault;
using sim::LiveBytes;
namespace fs = std::filesystem;

constexpr LiveBytes kSteady = {60, 100, 41, 64, 7, 90, 80};

// The live-data replies the unit sent that carried a good frame, in order.
std::vector<LiveBytes> GoodFrames(const sim::Unit& unit)
{
    std::vector<LiveBytes> frames;
    bool asked = false;
    for (const auto& e : unit.log()) {
        if (e.from_tool) {
            asked = e.bytes == std::vector<uint8_t>{0x0B, 0x0B};
            continue;
        }
        if (!asked || e.bytes.size() != 9 || e.bytes[0] != 0x82 || !e.note.empty()) continue;
        LiveBytes b;
        std::copy(e.bytes.begin() + 1, e.bytes.begin() + 8, b.begin());
        frames.push_back(b);
    }
    return frames;
}

class RecordingTest : public LiveTest {
protected:
    std::string folder;
    void SetUp() override
    {
        LiveTest::SetUp();
        folder = std::string(OVI27_TEST_OUTPUT_DIR) + "/recordings/" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(folder);
        records_folder_set(folder.c_str());
    }
    sim::Recording Read(const std::string& path)
    {
        sim::Recording r;
        EXPECT_EQ(sim::read_recording(path, r), "") << path;
        EXPECT_FALSE(r.cut_short);
        return r;
    }
    std::vector<std::string> Files()
    {
        std::vector<std::string> names;
        if (fs::exists(folder))
            for (const auto& e : fs::directory_iterator(folder))
                names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(RecordingTest, RowsAreTheFramesReceivedWithTheValuesDrawn)
{
    unit->set_cfg(2, 3);  // a 5-0 V sensor: the voltage shown is the inverted one
    unit->set_par(53, 2);
    unit->set_par(52, 1);
    unit->freeze_live(kSteady);
    SessioneUnita("a port, \"quoted\"", 3, 39);
    EXPECT_EQ(RunUntilKey(400), 'x');

    const std::string csv = RegistrazioneFile();
    ASSERT_NE(csv, "");
    const std::string text = FileText(csv);
    EXPECT_EQ(text.substr(0, text.find('\n')), REGISTRAZIONE_COLONNE);
    sim::Recording r = Read(csv);
    const std::vector<LiveBytes> frames = GoodFrames(*unit);
    // The reply to the request that the key cut short was never taken: at most that one is missing.
    ASSERT_LE(r.rows.size(), frames.size());
    ASSERT_LE(frames.size() - r.rows.size(), 1u);
    ASSERT_GT(r.rows.size(), 5u);
    for (size_t i = 0; i < r.rows.size(); ++i) EXPECT_EQ(r.rows[i].bytes, frames[i]) << i;
    EXPECT_EQ(r.rows[0].time_ms, 0u);
    // The values are the texts the screen drew, without their units.
    const std::string second_row = text.substr(text.find('\n') + 1);
    EXPECT_EQ(second_row.substr(0, second_row.find('\n')),
              "0,60,100,41,64,7,90,80,1900,1200,4.2,1.2,90,80,2,1,0");
    EXPECT_EQ(ValueAt(510, 325), "1900 RPM");
    EXPECT_EQ(ValueAt(510, 135), "4.2 V");
    // The constants beside it.
    sim::RecordingConstants c;
    EXPECT_EQ(sim::parse_constants(FileText(sim::constants_path(csv)), c), "");
    EXPECT_EQ(c.port, "a port, \"quoted\"");
    EXPECT_EQ(c.hardware_version, 3);
    EXPECT_EQ(c.customer_code, 39);
    EXPECT_EQ(c.oxygen_sensor_type, 3);
    EXPECT_EQ(c.ignition_type, 0);
    EXPECT_EQ(c.start, "2000-01-01T00:00:00+00:00");
}

// The start is local time with its offset from UTC, as the job log writes its times.
TEST_F(RecordingTest, TheStartCarriesItsOffsetFromUtc)
{
    const char* old = std::getenv("TZ");
    const std::string saved = old ? old : "";
    setenv("TZ", "CET-1", 1);
    tzset();
    unit->freeze_live(kSteady);
    EXPECT_EQ(RunUntilKey(300), 'x');
    old ? setenv("TZ", saved.c_str(), 1) : unsetenv("TZ");
    tzset();
    sim::RecordingConstants c;
    EXPECT_EQ(sim::parse_constants(FileText(sim::constants_path(RegistrazioneFile())), c), "");
    EXPECT_EQ(c.start, "2000-01-01T01:00:00+01:00");
    EXPECT_EQ(fs::path(RegistrazioneFile()).filename(), "20000101-010000.csv");
}

// A visit that never gets a good frame (a unit that does not answer, or answers only busy)
// leaves no file at all; the next visit that gets frames is recorded as usual.
TEST_F(RecordingTest, AVisitWithoutAGoodFrameLeavesNoFile)
{
    for (const Fault fault : {Fault::Silence, Fault::Busy}) {
        unit->inject_rate(fault, 1.0, sim::CMD_LIVE_DATA);
        EXPECT_EQ(RunUntilKey(headless::now_us() / 1000 + 1500), 'x');
        EXPECT_GT(LiveRequests(), 3);
        EXPECT_EQ(RegistrazioneFile(), std::string());
        EXPECT_EQ(Files(), std::vector<std::string>{});
        unit->inject_rate(fault, 0.0, sim::CMD_LIVE_DATA);
    }
    unit->freeze_live(kSteady);
    EXPECT_EQ(RunUntilKey(headless::now_us() / 1000 + 500), 'x');
    EXPECT_EQ(Files().size(), 2u);
    EXPECT_GT(Read(RegistrazioneFile()).rows.size(), 2u);
}

TEST_F(RecordingTest, RetriesCountTheRequestsWithoutAGoodFrame)
{
    unit->freeze_live(kSteady);
    // The first live-data requests: busy, a bad checksum, a short reply, silence.
    std::vector<uint8_t> bad = LiveReply(kSteady);
    bad.back()++;
    unit->script_reply({0x7C, 0x7C}, sim::CMD_LIVE_DATA);
    unit->script_reply(bad, sim::CMD_LIVE_DATA);
    unit->script_reply({0x82, 1, 2}, sim::CMD_LIVE_DATA);
    unit->script_reply({}, sim::CMD_LIVE_DATA);
    EXPECT_EQ(RunUntilKey(800), 'x');
    sim::Recording r = Read(RegistrazioneFile());
    ASSERT_GT(r.rows.size(), 2u);
    EXPECT_EQ(r.rows[0].retries, 4u);
    unsigned long total = 0;
    for (const auto& row : r.rows) total += row.retries;
    EXPECT_EQ(total, 4u);
    // Every request is a row or a retry, but the last one, which the key may have cut short.
    EXPECT_LE(static_cast<size_t>(LiveRequests()) - r.rows.size() - total, 1u);
}

TEST_F(RecordingTest, AVisitEndedByTheTimeOutScreenKeepsItsRows)
{
    unit->freeze_live(kSteady);
    unit->silent_after(30);
    headless::key('x', 60000);
    VisualizzazioneParametri();
    EXPECT_TRUE(Drew("TIMEOUT ERROR !"));
    sim::Recording r = Read(RegistrazioneFile());
    EXPECT_EQ(r.rows.size(), GoodFrames(*unit).size());
    EXPECT_GT(r.rows.size(), 5u);
}

TEST_F(RecordingTest, ASecondVisitInTheSameSecondGetsANameOfItsOwn)
{
    unit->freeze_live(kSteady);
    EXPECT_EQ(RunUntilKey(100), 'x');
    const std::string first = RegistrazioneFile();
    const std::string first_text = FileText(first);
    for (int visit = 2; visit <= 3; ++visit) {
        // Back to the first visit's second on the calendar.
        headless::set_calendar_origin(946684800 -
                                      static_cast<int32_t>(headless::now_us() / 1000000));
        EXPECT_EQ(RunUntilKey(headless::now_us() / 1000 + 100), 'x');
    }
    EXPECT_EQ(FileText(first), first_text);
    EXPECT_EQ(Files(), (std::vector<std::string>{"20000101-000000-2.csv", "20000101-000000-2.json",
                                                 "20000101-000000-3.csv", "20000101-000000-3.json",
                                                 "20000101-000000.csv", "20000101-000000.json"}));
}

TEST_F(RecordingTest, AFolderThatCannotBeMadeStopsTheRecordingNotTheScreen)
{
    fs::create_directories(fs::path(folder).parent_path());
    std::ofstream(folder) << "a file where the folder should be";
    records_folder_set((folder + "/sub").c_str());
    unit->freeze_live(kSteady);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(RunUntilKey(300), 'x');
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("not recorded"), std::string::npos) << err;
    EXPECT_EQ(ValueAt(510, 325), "1900 RPM");
    EXPECT_GT(LiveRequests(), 5);
    fs::remove(folder);
}

TEST_F(RecordingTest, AFullDiskStopsTheRecordingWithWholeLinesKept)
{
    unit->freeze_live(kSteady);
    // A file size limit stands for the full disk: writes past it fail as on one.
    struct rlimit old;
    getrlimit(RLIMIT_FSIZE, &old);
    struct rlimit small = old;
    small.rlim_cur = 3000;
    signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(RunUntilKey(3000), 'x');
    const std::string err = ::testing::internal::GetCapturedStderr();
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    sim::Recording r = Read(RegistrazioneFile());  // whole lines only: it parses, nothing cut
    EXPECT_GT(r.rows.size(), 0u);
    EXPECT_LT(r.rows.size(), GoodFrames(*unit).size());
    EXPECT_LE(fs::file_size(RegistrazioneFile()), 3000u);
    EXPECT_GT(LiveRequests(), 50);  // the screen went on
}

TEST_F(RecordingTest, RowsReachTheDiskWithinASecond)
{
    uint8_t buffer[20] = {60, 100, 41, 64, 7, 90, 80, 0, 0, 0};
    RegistrazioneInizia(0, 0, 0);
    std::string csv;
    std::vector<uint32_t> times;
    for (int i = 0; i < 200; ++i) {
        RegistraRichiesta();
        times.push_back(clock_ms());
        RegistraFotogramma(buffer);
        csv = RegistrazioneFile();  // made at the first frame
        delay(30);
        // Every row older than a second (and the next request) is in the file, in whole lines.
        sim::Recording r;
        ASSERT_EQ(sim::parse_recording(FileText(csv), r), "");
        EXPECT_FALSE(r.cut_short);
        size_t older = 0;
        while (older < times.size() && clock_ms() - times[older] > 1000 + 30) older++;
        EXPECT_GE(r.rows.size(), older) << "at " << clock_ms() << " ms";
        EXPECT_LT(r.rows.size(), times.size());  // but buffered, not a write per row
    }
    RegistrazioneFine();
    sim::Recording r;
    ASSERT_EQ(sim::parse_recording(FileText(csv), r), "");
    EXPECT_EQ(r.rows.size(), 200u);
}

// A program killed in the middle of a visit: what is on the disk parses, in whole lines, and holds
// the rows of all but the last second.
TEST_F(RecordingTest, AProgramKilledMidVisitLeavesOnlyWholeLines)
{
    unit->freeze_live(kSteady);
    EXPECT_EXIT(
        {
            headless::every(2500, [] { raise(SIGKILL); });
            RunUntilKey(10000);
        },
        ::testing::KilledBySignal(SIGKILL), "");
    const std::vector<std::string> files = Files();
    ASSERT_EQ(files.size(), 2u);  // the recording and its constants
    sim::Recording r = Read(folder + "/" + files[0]);
    ASSERT_FALSE(r.rows.empty());
    EXPECT_GE(r.rows.back().time_ms, 1300u);  // killed at 2.5 s, the visit polling from ~0.1 s
}

// The start-up tells the recordings the edition, the port the unit was found on, its hardware
// version and the customer code it answered.
TEST_F(RecordingTest, TheConstantsNameTheEditionPortAndUnit)
{
    Close();
    UnitOnPort::SetUp();
    records_folder_set(folder.c_str());
    headless::keys("1");
    headless::key('x', 3000);
    headless::key('q', 3100);
    EXPECT_EQ(ovi27_main(), 0);
    const std::vector<std::string> files = Files();
    ASSERT_EQ(files.size(), 2u);
    sim::RecordingConstants c;
    EXPECT_EQ(sim::parse_constants(FileText(folder + "/" + files[1]), c), "");
    EXPECT_EQ(c.edition, "en");
    EXPECT_EQ(c.port, "simulated unit, first port");
    EXPECT_EQ(c.hardware_version, 3);
    EXPECT_EQ(c.customer_code, 39);
    EXPECT_STREQ(SessionePorta(), "");  // disconnected at the end
    EXPECT_GT(Read(folder + "/" + files[0]).rows.size(), 20u);
}

// The recording of one visit played back by a fresh unit into a second visit: every live-data
// reply is the recorded row of its moment, and the rows come in order and all of them.
TEST_F(RecordingTest, AReplayServesTheRecordedRowsAtTheirPace)
{
    unit->set_cfg(4, 3);
    EXPECT_EQ(RunUntilKey(3000), 'x');  // the engine model, moving
    sim::Recording rec = Read(RegistrazioneFile());
    ASSERT_GT(rec.rows.size(), 20u);

    Close();
    Open();
    records_folder_set("");
    sim::replay_recording(*unit, rec);
    EXPECT_EQ(unit->cfg(4), 3);
    EXPECT_EQ(RunUntilKey(2500), 'x');
    uint64_t start = 0;
    bool started = false;
    size_t last_row = 0, served = 0;
    std::vector<bool> seen(rec.rows.size());
    for (const auto& e : unit->log()) {
        if (!e.from_tool || e.bytes != std::vector<uint8_t>{0x0B, 0x0B}) continue;
        if (!started) start = e.at_us;
        started = true;
        const uint64_t t = e.at_us - start;
        size_t row = 0;
        while (row + 1 < rec.rows.size() && rec.rows[row + 1].time_ms * 1000ull <= t) row++;
        EXPECT_GE(row, last_row);
        last_row = row;
        seen[row] = true;
        served++;
    }
    const std::vector<LiveBytes> frames = GoodFrames(*unit);
    ASSERT_EQ(frames.size(), served);
    // Replies follow requests one for one: compare each with the row of its request's moment.
    size_t k = 0;
    started = false;
    for (const auto& e : unit->log()) {
        if (!e.from_tool || e.bytes != std::vector<uint8_t>{0x0B, 0x0B}) continue;
        if (!started) start = e.at_us;
        started = true;
        size_t row = 0;
        while (row + 1 < rec.rows.size() && rec.rows[row + 1].time_ms * 1000ull <= e.at_us - start)
            row++;
        EXPECT_EQ(frames[k], rec.rows[row].bytes) << "request " << k;
        k++;
    }
    // The recorded pace is the screen's: in 2.5 s nearly every row of the first 2.4 s is served.
    size_t rows_in_time = 0, rows_seen = 0;
    for (size_t i = 0; i < rec.rows.size(); ++i)
        if (rec.rows[i].time_ms < 2400) {
            rows_in_time++;
            rows_seen += seen[i];
        }
    EXPECT_GE(rows_seen * 10, rows_in_time * 9);
}

}  // namespace
