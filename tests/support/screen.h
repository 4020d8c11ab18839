// The screen in tests and benchmarks: graphics started as the program starts them (on any screen
// backend), and the headless picture kept as a PNG when a test fails.
#pragma once

#include <string>

// initgraph in VGA high resolution, as start-up calls it; true when graphics started (false
// without the fonts or a display).
bool StartGraphics();

// Graphics started and shown as the screens after the main menu show them: colour 0 blue, the
// screen cleared.
bool StartBlueScreen();

// Headless backend only. When the running test has failed, the screen as shown goes to
// OVI27_TEST_OUTPUT_DIR/<prefix><test name>.png, to be looked at.
void KeepScreenOnFailure(const std::string& prefix);
