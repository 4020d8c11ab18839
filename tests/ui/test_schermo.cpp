// Saving and restoring the whole screen, and the way out when the heap cannot hold it.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/console.h"
#include "texts/texts.h"
#include "ui_fixture.h"

namespace {

class SchermoTest : public UiTest {
protected:
    // A picture where every row and column differs from its neighbours, so that a strip put back
    // at the wrong row or a missing row shows.
    static void Paint(int seed)
    {
        for (int y = 0; y < 480; y++)
            for (int x = 0; x < 640; x++) putpixel(x, y, (x * 7 + y * 3 + seed) % 16);
    }
    static std::vector<uint8_t> Snapshot()
    {
        const uint8_t* fb = core::framebuffer();
        return std::vector<uint8_t>(fb, fb + core::kWidth * core::kHeight);
    }
};

TEST_F(SchermoTest, SaveThenRestoreLeavesEveryPixel)
{
    Paint(0);
    const std::vector<uint8_t> before = Snapshot();
    void* buf[4] = {};
    save_screen(buf);
    for (void* b : buf) EXPECT_NE(b, nullptr);
    EXPECT_EQ(Snapshot(), before) << "saving changed the screen";

    // A window over the screen, as the file screens draw one, and more.
    Paint(5);
    setfillstyle(SOLID_FILL, RED);
    bar(100, 100, 540, 380);
    ASSERT_NE(Snapshot(), before);

    restore_screen(buf);
    const std::vector<uint8_t> after = Snapshot();
    ASSERT_EQ(after.size(), before.size());
    size_t wrong = 0, first = 0;
    for (size_t i = 0; i < after.size(); i++)
        if (after[i] != before[i] && wrong++ == 0) first = i;
    EXPECT_EQ(wrong, 0u) << "first wrong pixel at (" << first % 640 << ", " << first / 640 << ")";
    // The rows around the strip joins and the bottom row, named for the record.
    for (int y : {0, 120, 121, 241, 242, 362, 363, 479})
        for (int x : {0, 319, 639})
            EXPECT_EQ(headless::pixel(x, y), (x * 7u + y * 3u) % 16) << x << "," << y;
    for (void* b : buf) EXPECT_EQ(b, nullptr);
}

TEST_F(SchermoTest, PairCanBeRepeatedOnTheSameArray)
{
    void* buf[4] = {};
    for (int round = 0; round < 3; round++) {
        Paint(round);
        const std::vector<uint8_t> before = Snapshot();
        save_screen(buf);
        cleardevice();
        restore_screen(buf);
        EXPECT_EQ(Snapshot(), before) << "round " << round;
    }
}

TEST_F(SchermoTest, FourBlocksExactly)
{
    // One block per strip and none on restore: with exactly four allowed the pair goes through
    // and leaves the heap's allowance used up.
    void* buf[4] = {};
    farheap_fail_after(4);
    save_screen(buf);
    restore_screen(buf);
    EXPECT_EQ(farmalloc(1), nullptr);
}

// Run in the dying process: what the text screen and the log say when it exits.
void ReportOnExit()
{
    fflush(stdout);
    const auto& log = headless::texts();
    for (const auto& t : log)
        if (t.console)
            fprintf(stderr, "\n[console %s at %d,%d stdout=%d graphics=%d]\n", t.text.c_str(),
                    t.column, t.row, t.from_stdout ? 1 : 0, core::graphics_mode() ? 1 : 0);
}

class SchermoOutOfMemory : public SchermoTest, public ::testing::WithParamInterface<long> {};

TEST_P(SchermoOutOfMemory, TextScreenMessageAndStatusOne)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Paint(0);
    void* buf[4] = {};
    // Standard output goes to the pipe the death test reads. No key is scripted: a key wait
    // would end the scenario with an exception instead of status 1.
    EXPECT_EXIT(
        {
            dup2(2, 1);
            atexit(ReportOnExit);
            farheap_fail_after(GetParam());
            save_screen(buf);
            fprintf(stderr, "save_screen returned\n");
        },
        ::testing::ExitedWithCode(1),
#ifdef _WIN32  // GoogleTest's own regex there: its . takes no line end
        "Error: Out of Memory\n\n\\[console Error: Out of Memory at 5,12 stdout=1 graphics=0\\]");
#else
        "Error: Out of Memory.*\\[console Error: Out of Memory at 5,12 stdout=1 graphics=0\\]");
#endif
}

INSTANTIATE_TEST_SUITE_P(Blocks, SchermoOutOfMemory, ::testing::Values(0L, 1L, 3L),
                         [](const auto& info) {
                             return "blocks_before_failure_" + std::to_string(info.param);
                         });

}  // namespace
