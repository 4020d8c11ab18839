// Drawing benchmark: a full clear, the main menu, a setup screen and the sample screen on the
// headless backend, in microseconds per screen.
#include <chrono>
#include <cstdio>
#include <functional>

#include "platform/core/core.h"
#include "platform/graphics.h"
#include "platform/headless/headless.h"
#include "tests/support/sample_screen.h"
#include "tests/support/screen.h"

namespace {

const char* const kItems[5] = {"PARAMETERS DISPLAY", "VEHICLE SETUP MENU", "FILE MANAGEMENT",
                               "STANDARD PARAMETERS SETTING", "SOFTWARE CONFIGURATION"};

// Draws the main menu: a boxed title, a border around the whole screen, five numbered items, an
// exit line and a version line. The background is set before the clear so that the clear fills the
// screen with blue.
void main_menu() {
    setbkcolor(BLUE);
    cleardevice();
    setcolor(WHITE);
    settextstyle(TRIPLEX_FONT, HORIZ_DIR, 0);
    settextjustify(CENTER_TEXT, TOP_TEXT);
    outtextxy(319, 50, "OVI 27 SELF-TUNING SYSTEM");
    rectangle(32, 40, 607, 100);
    setcolor(YELLOW);
    settextstyle(COMPLEX_FONT, HORIZ_DIR, 2);
    settextjustify(LEFT_TEXT, TOP_TEXT);
    rectangle(0, 0, 639, 479);
    for (int n = 0; n < 5; n++) {
        // Builds the digit, a dot and a space, then the terminator. For example, n = 2 gives "3. "
        // drawn at y = 240, with its item text at x = 88.
        char label[4] = {static_cast<char>('1' + n), '.', ' ', 0};
        outtextxy(40, 130 + 55 * n, label);
        outtextxy(88, 130 + 55 * n, kItems[n]);
    }
    setcolor(WHITE);
    outtextxy(40, 420, "Q. EXIT");
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
    outtextxy(423, 463, "HW V. 3.00    SW V. 2.01");
}

// Sets no background colour, so the clear uses whichever background colour is current.
void setup_screen() {
    cleardevice();
    setcolor(WHITE);
    settextjustify(LEFT_TEXT, 1);
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
    outtextxy(30, 470, "<ESC> = exit   <ENTER> = option modify   \x18 or \x19 = option change");
    settextjustify(CENTER_TEXT, 1);
    settextstyle(COMPLEX_FONT, HORIZ_DIR, 2);
    outtextxy(319, 30, "VEHICLE SETUP MENU");
    setcolor(YELLOW);
    rectangle(0, 0, 639, 479);
    outtextxy(319, 110, "ACTUATOR POSITION DURING COLD-O2");
    outtextxy(319, 150, "SENSOR CONDITION (DEFAULT +/-)");
    for (int i = 0; i < 6; i++) {
        // Row 0 is highlighted with a cyan bar and light green text in another font. The other
        // five rows are blue with white text.
        setfillstyle(SOLID_FILL, i == 0 ? CYAN : BLUE);
        // Row i spans y from 222 + 30i to 244 + 30i. For i = 1 that is 252 to 274, and its text
        // sits at 260.
        bar(10, 222 + 30 * i, 629, 244 + 30 * i);
        setcolor(i == 0 ? LIGHTGREEN : WHITE);
        settextstyle(i == 0 ? TRIPLEX_SCR_FONT : COMPLEX_FONT, HORIZ_DIR, 2);
        outtextxy(319, 230 + 30 * i, i == 0 ? "+ 12 STEPS" : "SINGLE POINT INJECTION");
    }
}

// After one untimed call, the draw runs in batches of 20 until at least 300 000 us have passed in
// total. The elapsed time is divided by every timed call, so the last batch's overshoot is
// averaged in.
void measure(const char* name, const std::function<void()>& draw) {
    draw();  // warm up (fonts loaded, caches)
    int runs = 0;
    auto start = std::chrono::steady_clock::now();
    std::chrono::duration<double, std::micro> spent{};
    do {
        for (int i = 0; i < 20; i++) draw();
        runs += 20;
        spent = std::chrono::steady_clock::now() - start;
    } while (spent.count() < 300000.0);
    std::printf("%-28s %10.1f us/screen  (%d runs)\n", name, spent.count() / runs, runs);
}

}  // namespace

int main() {
    headless::reset();
    if (!StartGraphics()) {
        std::fprintf(stderr, "bench_drawing: graphics could not start (fonts missing?)\n");
        return 1;
    }
    core::set_text_log(false);  // measure drawing, not the log's growth
    measure("cleardevice", [] { cleardevice(); });
    measure("main menu (clear + text)", main_menu);
    measure("setup screen (clear + text)", setup_screen);
    measure("sample screen", draw_sample_screen);
    // The cleared screen has no white pixels, so the fill from (5, 5) covers the whole screen.
    measure("clear + floodfill of it all", [] {
        cleardevice();
        setfillstyle(SOLID_FILL, CYAN);
        floodfill(5, 5, WHITE);
    });
    return 0;
}
