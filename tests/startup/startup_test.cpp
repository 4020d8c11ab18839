// The program from its start-up: the frames the unit receives up to the main menu, the start-up
// globals, keys typed meanwhile, a start-up read given up, the fatal ways out and their statuses.
#include <gtest/gtest.h>

#include <cstdlib>

#include "ovi27/ovi27.h"
#include "platform/farheap.h"
#include "platform/graphics.h"
#include "tests/link/scenario.h"

using namespace scenario;

namespace {

// Each frame ends with the sum of the bytes before it, for example 0x07 + 0xBD = 0xC4. The reads
// "04 03", "04 04" and "07 BD" supply the TPS type, the ignition type and the hysteresis.
const std::vector<std::string> kStartFrames = {"0A 0A",    "01 01",    "04 03 07",
                                               "04 04 08", "07 BD C4", "02 02"};

class Startup : public UnitOnPort {
protected:
    void SetUp() override
    {
        UnitOnPort::SetUp();
        // 0xEE is never what the unit answers, so any other value proves the start-up wrote the
        // global.
        tipo_tps = tipo_accensione = isteresi_bosch = 0xEE;
        set_unit_bytes();
    }
    // Bytes the start-up reads, distinct from one another and from the standard ones.
    void set_unit_bytes()
    {
        // Configuration 3 becomes tipo_tps, configuration 4 becomes tipo_accensione, and parameter
        // 0xBD becomes isteresi_bosch.
        unit->set_cfg(3, 2);
        unit->set_cfg(4, 5);
        unit->set_par(0xBD, 0x33);
    }
    std::string log_path(const char* name)
    {
        // Removed first so that frames from an earlier run cannot satisfy a search. Sent frames
        // appear in the log prefixed with "> ".
        std::string path = output_path(std::string("startup_") + name + ".log");
        std::remove(path.c_str());
        EXPECT_TRUE(unit->set_log_file(path));
        return path;
    }
};

// The checkpoint at the first key read marks the main menu. By then all six start-up frames have
// gone out and graphics are on. The 'q' adds only the disconnection.
TEST_F(Startup, FramesUpToTheMainMenuThenDisconnection)
{
    size_t at_menu = 0;
    bool graphics_at_menu = false;
    headless::checkpoint([&] {
        at_menu = requests(*unit).size();
        graphics_at_menu = core::graphics_mode();
    });
    headless::key('q');

    EXPECT_EQ(ovi27_main(), 0);

    auto expected = kStartFrames;
    EXPECT_EQ(at_menu, expected.size());
    EXPECT_TRUE(graphics_at_menu);
    expected.push_back("09 09");
    EXPECT_EQ(requests(*unit), expected);
    EXPECT_EQ(tipo_tps, 2);
    EXPECT_EQ(tipo_accensione, 5);
    EXPECT_EQ(isteresi_bosch, 0x33);
    EXPECT_EQ(hw_ver, 3u);

    const core::TextDraw* wait = drawn("CONNECTING TO CONTROL UNIT, WAIT PLEASE ....");
    ASSERT_NE(wait, nullptr);
    EXPECT_TRUE(wait->console);
    EXPECT_EQ(wait->column, 20);
    EXPECT_EQ(wait->row, 12);
    // Shutdown: back on a cleared text screen.
    EXPECT_FALSE(core::graphics_mode());
    // The wait text began at column 20, row 12, which is cell (12 - 1) * kColumns + (20 - 1)
    // counted from zero. That cell is blank after shutdown.
    EXPECT_EQ(core::text_cells()[11 * core::kColumns + 19].ch, ' ');
}

struct VersionCase {
    uint8_t hw;
    const char* line;
    // Hardware version 12 gives a line one character longer, which starts 8 pixels further left
    // (415 instead of 423).
    int x;
};
class VersionLine : public Startup, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(VersionLine, TextAndPosition)
{
    sim::Config cfg;
    cfg.hw_version = GetParam().hw;
    // Replaces the unit on the port with one reporting this hardware version.
    start_unit(cfg);
    headless::key('q');
    EXPECT_EQ(ovi27_main(), 0);
    EXPECT_EQ(hw_ver, GetParam().hw);
    const core::TextDraw* t = drawn(GetParam().line);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->x, GetParam().x);
    EXPECT_EQ(t->y, 463);
    EXPECT_EQ(t->font, DEFAULT_FONT);
    EXPECT_EQ(t->color, WHITE);
    EXPECT_EQ(t->hjust, LEFT_TEXT);
    EXPECT_EQ(t->vjust, TOP_TEXT);
}
INSTANTIATE_TEST_SUITE_P(Versions, VersionLine,
                         ::testing::Values(VersionCase{3, "HW V. 3.00    SW V. 2.01", 423},
                                           VersionCase{12, "HW V. 12.00    SW V. 2.01", 415},
                                           VersionCase{0, "HW V. 0.00    SW V. 2.01", 423}),
                         [](const auto& info) { return "hw_" + std::to_string(info.param.hw); });

TEST_F(Startup, KeysTypedDuringStartUpWaitForTheMenu)
{
    // Typed at once, while the unit is still being connected and read.
    headless::keys("4nq");
    EXPECT_EQ(ovi27_main(), 0);
    auto expected = kStartFrames;
    expected.push_back("09 09");
    EXPECT_EQ(requests(*unit), expected);
    EXPECT_EQ(tipo_tps, 2);
    EXPECT_EQ(tipo_accensione, 5);
    EXPECT_EQ(isteresi_bosch, 0x33);
    EXPECT_EQ(hw_ver, 3u);
    // The '4' reached the menu: the reset question was asked.
    EXPECT_NE(drawn("ARE YOU SURE TO RESET THE"), nullptr);
}

TEST_F(Startup, ReadGivenUpBeforeGraphicsShowsTextMessageAndGoesOn)
{
    // The first configuration read, the TPS type, gets no answer 21 times and is given up.
    // Graphics are not on yet, so the message appears on the text console. The space dismisses it.
    unit->inject(sim::Fault::Silence, 21, sim::CMD_READ_CFG);
    headless::keys(" q");
    EXPECT_EQ(ovi27_main(), 0);

    EXPECT_EQ(count(requests(*unit), "04 03 07"), 21);
    const core::TextDraw* msg = drawn("TIMEOUT ERROR !");
    ASSERT_NE(msg, nullptr);
    EXPECT_TRUE(msg->console);
    EXPECT_EQ(msg->column, 5);
    EXPECT_EQ(msg->row, 12);
    const core::TextDraw* key = drawn("Press any key to continue");
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->row, 14);
    // Nothing has arrived yet: the TPS type is 0; the other reads went on normally.
    EXPECT_EQ(tipo_tps, 0);
    EXPECT_EQ(tipo_accensione, 5);
    EXPECT_EQ(isteresi_bosch, 0x33);
    EXPECT_EQ(hw_ver, 3u);
}

// A start-up read whose reply had a bad checksum, then silence until it gives up: the global is
// 0, as when nothing came at all, never the failed byte.
struct BadReadCase {
    const char* name;
    uint8_t command;
    // The TPS and ignition types use the same command, so the ignition case first lets one TPS
    // read succeed.
    int reads_before;  // good reads of the same command before the failing one
};
class StartupReadFails : public Startup, public ::testing::WithParamInterface<BadReadCase> {};

TEST_P(StartupReadFails, GlobalIsZeroNotTheFailedByte)
{
    const BadReadCase& c = GetParam();
    if (c.reads_before) unit->script_reply({0x82, 0x02, 0x84}, c.command);  // the TPS type, 2
    // A correct checksum would be 0x82 + 0x44 = 0xC6.
    unit->script_reply({0x82, 0x44, 0xC7}, c.command);  // 0x44 with a wrong checksum
    unit->inject(sim::Fault::Silence, 21, c.command);
    headless::keys(" q");  // dismisses the time-out message, then leaves the menu
    EXPECT_EQ(ovi27_main(), 0);

    EXPECT_TRUE(drawn("TIMEOUT ERROR !"));
    const std::string name = c.name;
    EXPECT_EQ(tipo_tps, name == "tps" ? 0 : 2);
    EXPECT_EQ(tipo_accensione, name == "ignition" ? 0 : 5);
    EXPECT_EQ(isteresi_bosch, name == "hysteresis" ? 0 : 0x33);
}

INSTANTIATE_TEST_SUITE_P(Reads, StartupReadFails,
                         ::testing::Values(BadReadCase{"tps", sim::CMD_READ_CFG, 0},
                                           BadReadCase{"ignition", sim::CMD_READ_CFG, 1},
                                           BadReadCase{"hysteresis", sim::CMD_READ_PAR, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- fatal ways out

TEST_F(Startup, NoUnitOnEitherPort)
{
    simuart_disconnect();
    // Drawn texts are copied to stderr at the next key read, each in brackets, so the death test
    // can match them.
    texts_to_stderr_at_next_key();
    headless::key(' ');
    EXPECT_EXIT(ovi27_main(), ::testing::ExitedWithCode(1),
                "\\[Connetion Impossible \\.\\.\\.\\.\\.\n\\]\n\\[Press any key to continue\\]");
}

TEST_F(Startup, DriverBuffersUnavailable)
{
    std::string log = log_path("no_buffers");
    texts_to_stderr_at_next_key();
    headless::key(' ');
    EXPECT_EXIT(
        {
            farheap_fail_after(0);
            ovi27_main();
        },
        ::testing::ExitedWithCode(1), "\\[Connetion Impossible");
    // An empty frame log means nothing at all was sent.
    EXPECT_EQ(read_file(log), "");  // not even probed
}

TEST_F(Startup, GraphicsUnavailableExitsWithoutDisconnection)
{
    std::string log = log_path("no_graphics");
    headless::set_display_available(false);
    texts_to_stderr_at_next_key();
    headless::key(' ');
    EXPECT_EXIT(ovi27_main(), ::testing::ExitedWithCode(1),
                "\\[GRAFIC MODE NOT POSSIBLE\\]\n\\[Press any key to continue\\]");
    // The unit is read up to the hysteresis, but the program exits before "02 02" and never sends
    // the disconnection.
    std::string frames = read_file(log);
    EXPECT_NE(frames.find("> 07 BD C4"), std::string::npos) << frames;
    EXPECT_EQ(frames.find("> 09 09"), std::string::npos) << frames;
    EXPECT_EQ(frames.find("> 02 02"), std::string::npos) << frames;
}

TEST_F(Startup, GraphicsMessageGoesThroughStandardOutput)
{
    headless::set_display_available(false);
    // Failures in a death-test child do not reach this test. The result is therefore written to
    // stderr, where EXPECT_EXIT matches "placed ok".
    headless::checkpoint([] {
        const core::TextDraw* t = drawn("GRAFIC MODE NOT POSSIBLE");
        const core::TextDraw* k = drawn("Press any key to continue");
        bool ok = t && k && t->from_stdout && k->from_stdout && t->column == 5 && t->row == 12 &&
                  k->column == 5 && k->row == 14;
        fprintf(stderr, ok ? "placed ok\n" : "misplaced\n");
    });
    headless::key(' ');
    EXPECT_EXIT(ovi27_main(), ::testing::ExitedWithCode(1), "placed ok");
}

TEST_F(Startup, WindowClosedBeforeTheConnectionEndsWithStatusOne)
{
    std::string log = log_path("closed_early");
    // A quit requested before the start ends with status 1 before "01 01" is sent, and without a
    // disconnection.
    headless::request_quit();
    EXPECT_EXIT(ovi27_main(), ::testing::ExitedWithCode(1), "");
    std::string frames = read_file(log);
    EXPECT_EQ(frames.find("> 01 01"), std::string::npos) << frames;
    EXPECT_EQ(frames.find("> 09 09"), std::string::npos) << frames;
}

TEST_F(Startup, WindowClosedAtTheMenuShutsDownNormally)
{
    std::string log = log_path("closed_at_menu");
    // A quit requested at the menu's first key read still leads to the normal shutdown, which
    // sends "02 02" and "09 09" with status 0.
    headless::checkpoint([] { headless::request_quit(); });
    headless::keys("aa");
    EXPECT_EXIT(ovi27_main(), ::testing::ExitedWithCode(0), "");
    std::string frames = read_file(log);
    EXPECT_NE(frames.find("> 02 02"), std::string::npos) << frames;
    EXPECT_NE(frames.find("> 09 09"), std::string::npos) << frames;
}

}  // namespace
