// The headless screen kept as a PNG when a test fails (see screen.h).
#include <gtest/gtest.h>

#include "platform/headless/headless.h"
#include "tests/support/names.h"
#include "tests/support/screen.h"

void KeepScreenOnFailure(const std::string& prefix)
{
    if (!::testing::Test::HasFailure()) return;
    headless::write_png(OutputPath(prefix + TestName() + ".png"));
}
