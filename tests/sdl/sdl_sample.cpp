// Driven by run_xvfb.sh under a virtual X server: shows the text screen, echoes the keys it is
// sent, then shows the sample graphics screen, echoes keys again and waits to be stopped by a
// signal. Progress marks
// go to stderr, one line each, for the script to wait on.
#include <cstdio>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/lifecycle.h"
#include "tests/support/sample_screen.h"
#include "tests/support/screen.h"

static void mark(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::fflush(stderr);
}

int main()
{
    platform_init(nullptr);

    clrscr();
    gotoxy(1, 1);
    cprintf("OVI 27 text screen: cprintf at 1,1");
    gotoxy(30, 12);
    cprintf("CONNECTING TO CONTROL UNIT, WAIT PLEASE ....");
    gotoxy(1, 24);
    dos_printf("standard output \x82\x8a\x88\x85 at the cursor\n");
    gotoxy(1, 25);
    cprintf("Esc ends the keys");
    delay(300);  // the window is presented while the program waits
    mark("text-ready");

    // Keys until Esc, as the program received them.
    std::fprintf(stderr, "keys:");
    for (;;) {
        const int k = getch();
        std::fprintf(stderr, " %d", k);
        if (k == 27) break;
    }
    std::fprintf(stderr, "\n");

    if (!StartGraphics()) {
        mark("graphics-failed");
        return 1;
    }
    draw_sample_screen();
    delay(300);
    mark("graphics-ready");
    for (;;) std::fprintf(stderr, "graphics-key %d\n", getch());  // until SIGTERM: status 143
}
