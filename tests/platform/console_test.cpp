// Text screen tests: cursor, wrapping, scrolling, new-line handling of cprintf and of standard
// output, and the text log; and the "interrupts disabled" lock.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "platform/console.h"
#include "platform/core/core.h"
#include "platform/headless/headless.h"
#include "platform/irq.h"

namespace {

// Reads the row from the row-major text_cells array; on an all-blank row find_last_not_of gives
// npos, and npos + 1 wraps to 0, so the result is "".
std::string row_text(int row)
{  // 1-based row, trailing blanks removed
    std::string s;
    for (int c = 0; c < core::kColumns; c++)
        s += static_cast<char>(core::text_cells()[(row - 1) * core::kColumns + c].ch);
    return s.substr(0, s.find_last_not_of(' ') + 1);
}

class Console : public ::testing::Test {
protected:
    // Every test reads the cursor, cells and logs, which earlier tests change, so each one starts
    // from a reset.
    void SetUp() override { headless::reset(); }
};

TEST_F(Console, CprintfWritesAtTheCursorAndAdvances)
{
    clrscr();
    gotoxy(5, 12);
    EXPECT_EQ(cprintf("%s %d", "HW", 3), 4);
    cprintf("!");
    // gotoxy is 1-based while core reports 0-based positions: nine cells from column 5 leave the
    // cursor at index 9, and row 12 is row index 11.
    EXPECT_EQ(row_text(12), "    HW 3!");
    EXPECT_EQ(core::cursor_column(), 9);
    EXPECT_EQ(core::cursor_row(), 11);
    gotoxy(0, 1);  // outside the screen: ignored
    gotoxy(81, 1);
    EXPECT_EQ(core::cursor_column(), 9);
}

TEST_F(Console, NewLinesOfTheConsoleAndOfStandardOutputDiffer)
{
    gotoxy(5, 3);
    cprintf("ab\ncd\r\nef");
    // The console's '\n' only moves down a row and keeps the column, so "cd" starts right after
    // "ab" (column 7); "\r\n" goes back to column 1.
    EXPECT_EQ(row_text(3), "    ab");
    EXPECT_EQ(row_text(4), "      cd");
    EXPECT_EQ(row_text(5), "ef");
    gotoxy(5, 10);
    testing::internal::CaptureStdout();
    dos_printf("Connetion Impossible .....\nnext");
    testing::internal::GetCapturedStdout();
    // Standard output's '\n' both moves down and returns to column 1.
    EXPECT_EQ(row_text(10), "    Connetion Impossible .....");
    EXPECT_EQ(row_text(11), "next");
}

TEST_F(Console, LongTextWrapsAndTheBottomRowScrolls)
{
    gotoxy(79, 25);
    cprintf("XYZ");
    // X and Y fill columns 79 and 80 of the bottom row; Z wraps, which scrolls the screen up one
    // row, so X and Y end up on row 24 and Z on row 25.
    EXPECT_EQ(row_text(24).substr(78), "XY");
    EXPECT_EQ(row_text(25), "Z");
    EXPECT_EQ(core::cursor_row(), 24);
    gotoxy(1, 1);
    cprintf("top");
    gotoxy(1, 25);
    // A new line on the bottom row scrolls again: row 1 is lost and Z rises from row 25 to 24.
    cprintf("\n");
    EXPECT_EQ(row_text(1), "");  // "top" scrolled off
    EXPECT_EQ(row_text(24), "Z");
}

TEST_F(Console, ClrscrBlanksAndHomesTheCursor)
{
    cprintf("hello");
    _setcursortype(_NOCURSOR);
    clrscr();
    EXPECT_EQ(row_text(1), "");
    EXPECT_EQ(core::cursor_column(), 0);
    EXPECT_EQ(core::cursor_row(), 0);
    EXPECT_FALSE(core::cursor_visible());
    _setcursortype(_NORMALCURSOR);
    EXPECT_TRUE(core::cursor_visible());
}

TEST_F(Console, ConsoleWritesAreLoggedWithTheirCursor)
{
    gotoxy(5, 12);
    cprintf("GRAFIC %s", "MODE");
    gotoxy(5, 14);
    testing::internal::CaptureStdout();
    dos_printf("Press any key to continue");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Press any key to continue");
    ASSERT_EQ(headless::texts().size(), 2u);
    const auto& a = headless::texts()[0];
    EXPECT_TRUE(a.console);
    EXPECT_FALSE(a.from_stdout);
    EXPECT_EQ(a.column, 5);
    EXPECT_EQ(a.row, 12);
    EXPECT_EQ(a.text, "GRAFIC MODE");
    const auto& b = headless::texts()[1];
    EXPECT_TRUE(b.from_stdout);
    EXPECT_EQ(b.row, 14);
    EXPECT_EQ(b.text, "Press any key to continue");
    // Logging is turned back on at the end so that later writes in this test are logged again.
    core::set_text_log(false);
    cprintf("unlogged");
    EXPECT_EQ(headless::texts().size(), 2u);
    core::set_text_log(true);
}

TEST_F(Console, StandardOutputAlsoReachesTheProcess)
{
    testing::internal::CaptureStdout();
    dos_printf("Error: Out of Memory");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error: Out of Memory");
}

TEST_F(Console, StandardOutputIsUtf8WhileTheTextScreenKeepsCodePage437)
{
    testing::internal::CaptureStdout();
    dos_printf("Erreur: M\202moire \030");
    // Byte 0x82 becomes é and 0x18 becomes ↑ on standard output, while the log and the cells keep
    // the raw bytes.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Erreur: M\u00e9moire \u2191");
    EXPECT_EQ(headless::texts().back().text, "Erreur: M\202moire \030");
    EXPECT_EQ(core::text_cells()[9].ch, 0x82);  // row 1, column 10
}

TEST(InterruptLock, NestsAndExcludesOtherThreads)
{
    EXPECT_EQ(interrupts_disabled(), 0);
    // The lock counts nested disable calls and is freed only when the count is back at zero.
    disable();
    disable();
    EXPECT_NE(interrupts_disabled(), 0);
    std::atomic<bool> entered{false};
    std::thread other([&] {
        // Blocks here until the main thread has undone both of its disable calls.
        disable();
        entered = true;
        enable();
    });
    enable();
    EXPECT_NE(interrupts_disabled(), 0);  // still held once
    EXPECT_FALSE(entered.load());
    enable();
    other.join();
    EXPECT_TRUE(entered.load());
    EXPECT_EQ(interrupts_disabled(), 0);
    enable();  // unbalanced: ignored
    EXPECT_EQ(interrupts_disabled(), 0);
}

}  // namespace
