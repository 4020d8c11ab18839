// Shared set-up of the tests that talk to the simulated unit: a fresh headless backend, the unit
// behind the first port of the simulated UART, the link globals at their start, and the serial
// driver opened exactly as start-up opens it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "comuni/headers/comuni.h"
#include "library/seriale.h"
#include "platform/graphics.h"
#include "platform/headless/headless.h"
#include "platform/simuart/simuart.h"
#include "sim/sim.h"

// The driver opened as start-up opens it: buffers (25 bytes each unless told), both interrupts,
// 8 data bits, 4800 baud, then the port search. Returns the search's result, 0 when found.
inline uint8_t ApriComeAllAvvio(int16_t dimt = 25, int16_t dimr = 25)
{
    EXPECT_EQ(InitBuf(dimt, dimr), 0);
    SetRcIntEnable();
    SetTxIntEnable();
    EXPECT_EQ(LunghezzaDati(8), 0);
    EXPECT_EQ(SetBaudRate(4800), 0);
    return InitPorta();
}

// A unit behind the first port, the second empty, both on the virtual clock; the port is opened
// by the test (open_port) or by the program's own start-up.
class UnitOnPort : public ::testing::Test {
protected:
    std::unique_ptr<sim::Unit> unit;

    void SetUp() override
    {
        headless::reset();
        simuart_reset();
        start_unit(sim::Config());
        recived_byte = 0;
        recived_byte_l = 0;
        num_timeout = 0;
        pressed = 0;
        hw_ver = 0;
        TrattieniTasti(0);
        TimeOutSuTesto(0);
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
        int gd = VGA, gm = VGAHI;
        initgraph(&gd, &gm, "");
        ASSERT_EQ(graphresult(), grOk) << "fonts or display missing";
        setbkcolor(BLUE);
        cleardevice();
    }
};
