// Shared set-up of the user-interface tests: a fresh headless screen in graphics mode, cleared
// with colour 0 showing blue as the screens after the main menu do, and the module globals reset.
#pragma once

#include <gtest/gtest.h>

#include <cstring>

#include "ovi27/ovi27.h"
#include "platform/farheap.h"
#include "platform/graphics.h"
#include "platform/headless/headless.h"
#include "tests/support/screen.h"
#include "tests/support/system_state.h"

class UiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        headless::reset();
        farheap_fail_after(-1);
        ResetMenus();
        ASSERT_TRUE(StartBlueScreen()) << "fonts or display missing";
        headless::clear_logs();
    }

    void TearDown() override
    {
        farheap_fail_after(-1);
        KeepScreenOnFailure("ui_");
        closegraph();
    }
};
