// The graphics start of tests and benchmarks (see screen.h): on whichever screen backend the
// binary links.
#include "tests/support/screen.h"

#include "platform/graphics.h"

bool StartGraphics()
{
    int driver = VGA, mode = VGAHI;
    initgraph(&driver, &mode, "");
    return graphresult() == grOk;
}

bool StartBlueScreen()
{
    if (!StartGraphics()) return false;
    setbkcolor(BLUE);
    cleardevice();
    return true;
}
