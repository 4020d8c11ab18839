// The main menu: what is drawn where, its keys and tones, the reset to standard parameters, and
// the caption writer StampaStringa.
#include <gtest/gtest.h>

#include <cstring>

#include "ovi27/ovi27.h"
#include "platform/graphics.h"
#include "tests/link/scenario.h"
#include "tests/support/screen.h"

using namespace scenario;

namespace {

// Tone times are in microseconds, so this turns milliseconds into microseconds: the 50 ms tone is
// checked as 50 * kMs = 50000.
constexpr uint64_t kMs = 1000;

class Menu : public UnitOnPort {
protected:
    // Texts drawn and tones sounded when a checkpoint ran.
    struct Snapshot {
        size_t texts = 0, tones = 0;
    };
    // Registers a checkpoint that copies how many texts and tones have been logged so far.
    // Comparing two snapshots taken at successive key reads shows whether the key between them
    // redrew anything or sounded anything. The Snapshot must outlive the later ovi27_main() call.
    void snapshot_at_next_key(Snapshot* s)
    {
        headless::checkpoint([s] {
            s->texts = headless::texts().size();
            s->tones = headless::tones().size();
        });
    }
    // Counts exact matches over every text drawn during the run. With the menu title this gives
    // how many times the main menu was drawn.
    int count_drawn(const std::string& text)
    {
        int n = 0;
        for (const auto& t : headless::texts()) n += t.text == text;
        return n;
    }
};

// Takes the first draw of this text at this position and then checks its style. The text must be a
// graphics draw (not console) and top-justified.
void expect_text(const char* text, int x, int y, int font, int size, int color, int hjust)
{
    SCOPED_TRACE(text);
    // The same text may be drawn elsewhere too (the reset's title is also a menu item).
    const core::TextDraw* t = nullptr;
    for (const auto& d : headless::texts())
        if (d.text == text && d.x == x && d.y == y && !t) t = &d;
    // ASSERT here returns only from this helper, so later checks in the calling test still run.
    ASSERT_NE(t, nullptr) << "not drawn at (" << x << ", " << y << ")";
    EXPECT_FALSE(t->console);
    EXPECT_EQ(t->font, font);
    EXPECT_EQ(t->size, size);
    EXPECT_EQ(t->color, color);
    EXPECT_EQ(t->hjust, hjust);
    EXPECT_EQ(t->vjust, TOP_TEXT);
}

// The checkpoint runs at the first key read, with the menu on screen. The 'q' then ends the
// program with status 0. The flag proves the checks actually ran.
TEST_F(Menu, Drawing)
{
    bool checked = false;
    headless::checkpoint([&] {
        checked = true;
        expect_text("OVI 27 SELF-TUNING SYSTEM", 319, 50, TRIPLEX_FONT, 0, WHITE, CENTER_TEXT);
        const char* items[5] = {"PARAMETERS DISPLAY", "VEHICLE SETUP MENU", "FILE MANAGEMENT",
                                "STANDARD PARAMETERS SETTING", "SOFTWARE CONFIGURATION"};
        for (int n = 1; n <= 5; n++) {
            std::string label = std::to_string(n) + ". ";
            // Rows are 55 pixels apart from y 130. Item 5 is at 130 + 55 * 4 = 350. The number
            // sits at x 40 and the label at x 88.
            expect_text(label.c_str(), 40, 130 + 55 * (n - 1), COMPLEX_FONT, 2, YELLOW, LEFT_TEXT);
            expect_text(items[n - 1], 88, 130 + 55 * (n - 1), COMPLEX_FONT, 2, YELLOW, LEFT_TEXT);
        }
        expect_text("Q. EXIT", 40, 420, COMPLEX_FONT, 2, WHITE, LEFT_TEXT);
        expect_text("HW V. 3.00    SW V. 2.01", 423, 463, DEFAULT_FONT, 1, WHITE, LEFT_TEXT);

        EXPECT_EQ(core::background_color(), BLUE);
        // The screen's frame, the title's box, and the blue background between them.
        EXPECT_EQ(headless::pixel(0, 0), (unsigned)YELLOW);
        EXPECT_EQ(headless::pixel(639, 479), (unsigned)YELLOW);
        EXPECT_EQ(headless::pixel(0, 240), (unsigned)YELLOW);
        EXPECT_EQ(headless::pixel(32, 40), (unsigned)WHITE);
        EXPECT_EQ(headless::pixel(607, 100), (unsigned)WHITE);
        EXPECT_EQ(headless::pixel(320, 40), (unsigned)WHITE);
        EXPECT_EQ(headless::pixel(10, 240), 0u);
        EXPECT_EQ(headless::pixel(20, 20), 0u);
        // Saves the menu screen as an image next to the test output.
        EXPECT_TRUE(headless::write_png(output_path("main_menu.png")));
    });
    headless::key('q');
    EXPECT_EQ(ovi27_main(), 0);
    EXPECT_TRUE(checked);
}

// Snapshots are taken at the read of ESC and at the read of 'q' that follows, so they bracket only
// the ESC.
TEST_F(Menu, EscapeDoesNothing)
{
    Snapshot before, after;
    snapshot_at_next_key(&before);
    headless::key(27);
    snapshot_at_next_key(&after);
    headless::key('q');
    EXPECT_EQ(ovi27_main(), 0);
    EXPECT_EQ(after.texts, before.texts);  // no redraw
    EXPECT_EQ(after.tones, before.tones);  // no beep
    // No tone at all in the whole run, 'q' included.
    EXPECT_EQ(headless::tones().size(), 0u);
}

struct BeepCase {
    const char* name;
    std::vector<uint8_t> keys;
    unsigned frequency;
    // In the leaving cases the keys are a 0 byte followed by a scan code. Both cases sound one
    // tone of frequency 10 and then end the program without a 'q'.
    bool leaves;  // the program ends without the final 'q'
};
class Beep : public Menu, public ::testing::WithParamInterface<BeepCase> {};

TEST_P(Beep, ToneAndWhatFollows)
{
    const BeepCase& c = GetParam();
    Snapshot before, after;
    snapshot_at_next_key(&before);
    // Leaving cases take no second snapshot, because no key read follows their keys.
    for (uint8_t k : c.keys) headless::key(k);
    if (!c.leaves) {
        snapshot_at_next_key(&after);
        headless::key('q');
    }
    EXPECT_EQ(ovi27_main(), 0);
    // Every queued key was consumed: the leaving cases ended right after their two bytes.
    EXPECT_EQ(headless::keys_left(), 0u);
    ASSERT_EQ(headless::tones().size(), 1u);
    const headless::Tone& t = headless::tones()[0];
    EXPECT_EQ(t.frequency, c.frequency);
    // Each tone lasts exactly 50 ms.
    EXPECT_EQ(t.stop_us - t.start_us, 50 * kMs);
    if (!c.leaves) {
        EXPECT_EQ(after.texts, before.texts);  // the screen stays as it was
    }
    // Every run, including the ones ended by an extended key, finishes by sending "09 09".
    EXPECT_EQ(requests(*unit).back(), "09 09");
}
INSTANTIATE_TEST_SUITE_P(Keys, Beep,
                         ::testing::Values(BeepCase{"letter_a", {'a'}, 398, false},
                                           BeepCase{"byte_255", {255}, 1030, false},
                                           BeepCase{"page_down_leaves", {0, 81}, 10, true},
                                           BeepCase{"alt_f10_leaves", {0, 113}, 10, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- reset

TEST_F(Menu, ResetQuestionIgnoresOtherKeysAndSendsOneCommand)
{
    // '4' opens the reset question. The checkpoint at the next key read captures the question
    // screen.
    headless::key('4');
    headless::checkpoint(
        [] { EXPECT_TRUE(headless::write_png(output_path("reset_question.png"))); });
    headless::keys("x");
    headless::key(27);
    // An upper-case 'Y' is accepted as yes.
    headless::keys("Yq");
    EXPECT_EQ(ovi27_main(), 0);

    // The reset command goes out once, even though 'x' and ESC were read before the answer.
    EXPECT_EQ(count(requests(*unit), "05 07 00 0C"), 1);
    EXPECT_EQ(headless::tones().size(), 0u);  // 'x' and ESC are ignored silently
    // The reset screen's title uses the complex font at size 2, unlike the menu title in triplex.
    expect_text("STANDARD PARAMETERS SETTING", 319, 50, COMPLEX_FONT, 2, WHITE, CENTER_TEXT);
    expect_text("ARE YOU SURE TO RESET THE", 319, 110, COMPLEX_FONT, 2, YELLOW, CENTER_TEXT);
    expect_text("PARAMETERS ? [Y/N]", 319, 150, COMPLEX_FONT, 2, YELLOW, CENTER_TEXT);
    // The menu is drawn again after the question, then 'q' leaves.
    EXPECT_EQ(count_drawn("OVI 27 SELF-TUNING SYSTEM"), 2);
    EXPECT_EQ(requests(*unit).back(), "09 09");
}

TEST_F(Menu, ResetRestoresTheUnitsStandardParameters)
{
    // 0xBD is the parameter read at start-up. It is set to a non-standard value so the reset's
    // effect can be seen.
    unit->set_par(0xBD, 0x99);
    headless::keys("4yq");
    EXPECT_EQ(ovi27_main(), 0);
    EXPECT_EQ(unit->par(0xBD), sim::Unit::standard_par()[0xBD]);
}

TEST_F(Menu, ResetAnsweredNoSendsNothingAndTheLoopGoesOn)
{
    // 'N' and 'n' both answer no. The 'a' between them beeps at 398. The title is drawn 3 times:
    // at start and after each refused question.
    headless::keys("4Na4nq");
    EXPECT_EQ(ovi27_main(), 0);
    EXPECT_EQ(count(requests(*unit), "05 07 00 0C"), 0);
    ASSERT_EQ(headless::tones().size(), 1u);
    EXPECT_EQ(headless::tones()[0].frequency, 398u);
    EXPECT_EQ(count_drawn("OVI 27 SELF-TUNING SYSTEM"), 3);
}

TEST_F(Menu, KeyThatStopsTheResetIsTheNextMenuChoice)
{
    // The unit ignores the next 1000 configuration writes, so the reset keeps retrying.
    unit->inject(sim::Fault::Silence, 1000, sim::CMD_WRITE_CFG);
    headless::keys("4y");
    // Queued for 1000 ms, while the write is still being retried. The key ends the retries and is
    // then served by the menu, so it beeps at or after 1000 ms instead of being swallowed.
    headless::key('a', 1000);  // while the unit is being asked again and again
    headless::key('q', 1000);
    EXPECT_EQ(ovi27_main(), 0);

    int resets = count(requests(*unit), "05 07 00 0C");
    // At least 5 attempts went out before the key, but fewer than the 21 that lead to giving up,
    // so no time-out screen appears.
    EXPECT_GE(resets, 5);
    EXPECT_LT(resets, 21);
    EXPECT_FALSE(drawn_containing("TIMEOUT"));
    ASSERT_EQ(headless::tones().size(), 1u);
    EXPECT_EQ(headless::tones()[0].frequency, 398u);
    EXPECT_GE(headless::tones()[0].start_us, 1000 * kMs);
    EXPECT_EQ(count_drawn("OVI 27 SELF-TUNING SYSTEM"), 2);
}

// With no key until 10 s, the write gives up after 21 attempts. The time-out screen consumes the
// space, and the menu is then drawn again.
TEST_F(Menu, ResetGivenUpShowsTheTimeOutScreenThenTheMenu)
{
    unit->inject(sim::Fault::Silence, 1000, sim::CMD_WRITE_CFG);
    headless::keys("4y");
    headless::key(' ', 10000);  // dismisses the time-out screen
    headless::key('q', 10000);
    EXPECT_EQ(ovi27_main(), 0);
    EXPECT_EQ(count(requests(*unit), "05 07 00 0C"), 21);
    EXPECT_NE(drawn("TIMEOUT ERROR !"), nullptr);
    EXPECT_EQ(count_drawn("OVI 27 SELF-TUNING SYSTEM"), 2);
    EXPECT_EQ(headless::tones().size(), 0u);  // the key was taken by the time-out screen
}

// An extended key that ends the live data or dismisses the time-out screen is taken whole: its
// scan code does not reach the menu (PgDn's 81 would be 'Q', Alt+F10's 113 'q', Up's 72 a beep).
struct LeaveCase {
    const char* name;
    bool timeout_screen;  // the key dismisses the time-out screen of a failed reset
    uint8_t scan_code;
};
class ExtendedKeyLeaves : public Menu, public ::testing::WithParamInterface<LeaveCase> {};

// Either the parameter display is opened with '1', or a failed reset's time-out screen is waited
// on. Then an extended key is sent, followed by "4nq" at the same time. The menu must answer only
// to those three keys: no tone, and the reset question drawn once more than before.
TEST_P(ExtendedKeyLeaves, ScanCodeDoesNotReachTheMenu)
{
    const LeaveCase& c = GetParam();
    // On the display path, the extended key arrives at 2 s.
    uint64_t at_ms = 2000;
    if (c.timeout_screen) {
        unit->inject(sim::Fault::Silence, 1000, sim::CMD_WRITE_CFG);
        headless::keys("4y");
        // 21 silent attempts have passed by 10 s, so the time-out screen is showing.
        at_ms = 10000;  // the write has given up by then
    } else {
        headless::key('1');
    }
    headless::extended(c.scan_code, at_ms);
    headless::keys("4nq", at_ms);  // the menu still answers: the reset question, then leave
    EXPECT_EQ(ovi27_main(), 0);

    EXPECT_EQ(headless::keys_left(), 0u);
    EXPECT_EQ(headless::tones().size(), 0u);
    // The time-out path already asked the reset question once before the extended key.
    EXPECT_EQ(count_drawn("ARE YOU SURE TO RESET THE"), c.timeout_screen ? 2 : 1);
    EXPECT_EQ(count_drawn(c.timeout_screen ? "TIMEOUT ERROR !" : "OXIGEN SENSOR"), 1);
}

INSTANTIATE_TEST_SUITE_P(Keys, ExtendedKeyLeaves,
                         ::testing::Values(LeaveCase{"display_PgDn", false, 81},
                                           LeaveCase{"display_AltF10", false, 113},
                                           LeaveCase{"display_Up", false, 72},
                                           LeaveCase{"timeout_PgDn", true, 81},
                                           LeaveCase{"timeout_Up", true, 72}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- captions

struct CaptionCase {
    const char* text;
    size_t length;
    // The cases put the single-line limit at 34 characters: 34 stays whole, 35 breaks. Each break
    // falls at the last space that keeps the first line within 34. For example, the 44-character
    // question breaks after "THE" (25 characters), because adding " PARAMETERS" would make 36.
    std::vector<std::string> lines;  // at y 110 and 150, or only at 150
};
class Caption : public ::testing::TestWithParam<CaptionCase> {};

TEST_P(Caption, Lines)
{
    const CaptionCase& c = GetParam();
    // Guards against a length field that disagrees with its text. The length also builds the test
    // name.
    ASSERT_EQ(strlen(c.text), c.length);
    // Graphics are started and styled here directly, without the program. The logs are then
    // cleared so that only the caption's draws remain.
    headless::reset();
    ASSERT_TRUE(StartGraphics());
    setcolor(LIGHTGREEN);
    settextstyle(COMPLEX_FONT, HORIZ_DIR, 2);
    settextjustify(CENTER_TEXT, TOP_TEXT);
    headless::clear_logs();

    StampaStringa(c.text);

    const auto& t = headless::texts();
    ASSERT_EQ(t.size(), c.lines.size());
    // Two lines are drawn at y 110 and 150, 40 pixels apart. A single line goes at 150.
    int y = c.lines.size() == 2 ? 110 : 150;
    for (size_t i = 0; i < t.size(); i++, y += 40) {
        EXPECT_EQ(t[i].text, c.lines[i]);
        EXPECT_EQ(t[i].x, 319);
        EXPECT_EQ(t[i].y, y);
        // The caption keeps the colour and font already set: StampaStringa does not choose its
        // own.
        EXPECT_EQ(t[i].color, LIGHTGREEN);
        EXPECT_EQ(t[i].font, COMPLEX_FONT);
        EXPECT_EQ(t[i].hjust, CENTER_TEXT);
    }
    closegraph();
}

INSTANTIATE_TEST_SUITE_P(
    Lengths, Caption,
    ::testing::Values(
        CaptionCase{
            "OXIGEN SENSOR REFERENCE, AT W.O.T.", 34, {"OXIGEN SENSOR REFERENCE, AT W.O.T."}},
        CaptionCase{
            "OXIGEN SENSOR REFERENCE AT THE IDLE", 35, {"OXIGEN SENSOR REFERENCE AT THE", "IDLE"}},
        CaptionCase{"ARE YOU SURE TO RESET THE PARAMETERS ? [Y/N]",
                    44,
                    {"ARE YOU SURE TO RESET THE", "PARAMETERS ? [Y/N]"}},
        CaptionCase{"MAX ACTUATOR OPENING BEYOND THE DEFAULT VALUE",
                    45,
                    {"MAX ACTUATOR OPENING BEYOND THE", "DEFAULT VALUE"}},
        CaptionCase{"ACTUATOR POSITION DURING COLD-O2 SENSOR CONDITION (DEFAULT +/-)",
                    63,
                    {"ACTUATOR POSITION DURING COLD-O2", "SENSOR CONDITION (DEFAULT +/-)"}},
        // No space to break at: kept whole rather than cut anywhere.
        CaptionCase{
            "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJ", 36, {"ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJ"}}),
    [](const auto& info) {
        // Names such as length_35_two_lines keep cases of the same length apart by their line
        // count.
        return "length_" + std::to_string(info.param.length) +
               (info.param.lines.size() == 2 ? "_two_lines" : "_one_line");
    });

}  // namespace
