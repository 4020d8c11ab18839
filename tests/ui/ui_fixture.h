// Shared set-up of the user-interface tests: a fresh headless screen in graphics mode, cleared
// with colour 0 showing blue as the screens after the main menu do, and the module globals reset.
#pragma once

#include <gtest/gtest.h>

#include <cstring>

#include "ovi27/ovi27.h"
#include "platform/farheap.h"
#include "platform/graphics.h"
#include "platform/headless/headless.h"

class UiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        headless::reset();
        farheap_fail_after(-1);
        int driver = VGA, mode = VGAHI;
        initgraph(&driver, &mode, "");
        ASSERT_EQ(graphresult(), grOk) << "fonts or display missing";
        setbkcolor(BLUE);
        cleardevice();
        headless::clear_logs();
        cont = 0;
        memset(dato, 0, sizeof dato);
        memset(buffer_stringhe, 0, sizeof buffer_stringhe);
    }

    void TearDown() override
    {
        farheap_fail_after(-1);
        if (HasFailure()) {
            std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
            for (char& c : name)
                if (c == '/') c = '_';
            headless::write_png(std::string(OVI27_TEST_OUTPUT_DIR) + "/ui_" + name + ".png");
        }
        closegraph();
    }
};
