// Shared set-up of the tests that talk to the simulated unit: a fresh headless backend, the unit
// behind the first port of the simulated UART, every global of the system as a fresh run finds it,
// and the serial driver opened exactly as start-up opens it.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "comuni/headers/comuni.h"
#include "library/seriale.h"
#include "platform/graphics.h"
#include "platform/headless/headless.h"
#include "platform/simuart/simuart.h"
#include "sim/sim.h"
#include "tests/support/screen.h"
#include "tests/support/startup.h"
#include "tests/support/system_state.h"

// A unit behind the first port, the second empty, both on the virtual clock; the port is opened
// by the test (open_port) or by the program's own start-up.
class UnitOnPort : public ::testing::Test {
protected:
    std::unique_ptr<sim::Unit> unit;

    void SetUp() override
    {
        headless::reset();
        simuart_reset();
        ResetSystem();
        start_unit(sim::Config());
    }
    void TearDown() override
    {
        simuart_disconnect();
        EndComunication();
    }
    // Replace the unit (before the port is opened).
    void start_unit(const sim::Config& config)
    {
        simuart_disconnect();
        unit = std::make_unique<sim::Unit>(config);
        simuart_connect(unit.get(), 0);
    }
    // Open the port as start-up does, then forget the probe.
    void open_port()
    {
        ASSERT_EQ(ApriComeAllAvvio(), 0);
        unit->clear_log();
    }
    // The port opened and graphics started as start-up leaves them: VGA high resolution, the
    // blue background, the screen cleared.
    void open_port_and_graphics()
    {
        open_port();
        ASSERT_TRUE(StartBlueScreen()) << "fonts or display missing";
    }
};
