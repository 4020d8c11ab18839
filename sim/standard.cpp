// The unit's standard parameters: what a new unit holds and what the memory erase (writing 0 to
// configuration address 7) brings back. Values sit inside the ranges the setup screens enforce.
#include "sim/sim_internal.h"

namespace sim {

namespace {

std::array<uint8_t, 256> make_cfg()
{
    std::array<uint8_t, 256> c{};
    c[0] = 0;     // cut-off off
    c[1] = 1;     // emulation: standard square wave (stored as 1)
    c[2] = 0;     // oxygen sensor 0-1 V
    c[3] = 0;     // TPS 0-5 V linear
    c[4] = 0;     // 4 cylinders
    c[6] = 0;     // open-loop actuator position at W.O.T.: off
    c[8] = 200;   // W.O.T. TPS threshold, 3.9 V (mirrored in parameter 193)
    c[9] = 0;     // driving condition normal
    c[11] = 200;  // max actuator opening (mirrored in parameter 204)
    c[12] = 30;   // min actuator opening (mirrored in parameter 205)
    c[13] = 0;    // fixed TPS at idle: off
    c[14] = 0;    // changeover on deceleration
    c[15] = 0;    // Veska multivalve level sensor
    return c;
}

std::array<uint8_t, 256> make_par()
{
    std::array<uint8_t, 256> p{};
    p[52] = 0;     // TPS condition (follows the engine)
    p[53] = 0;     // lambda band (follows the engine)
    p[122] = 0;    // bit 3 clear: the default shown is the learnt one
    p[124] = 8;    // bit 3 set: the W.O.T. TPS condition is reported
    p[168] = 100;  // actuator default position (learnt; never loaded from a file)
    p[169] = 18;   // square-wave emulation: high time, 20 ms steps
    p[170] = 18;   // low time
    p[171] = 0;
    p[172] = 0;
    p[173] = 0;
    p[174] = 60;   // idle enriching step time, ms (40-120)
    p[175] = 60;   // idle leaning step time, ms
    p[177] = 40;   // cruise enriching step time, ms (20-120)
    p[178] = 40;   // cruise leaning step time, ms
    p[182] = 127;  // idle starting position offset: off
    p[183] = 127;  // out-of-idle starting position offset: off
    p[184] = 10;   // opening steps just out of idle
    p[185] = 5;    // under-default steps just out of idle (economy)
    p[189] = 10;   // Bosch single-point hysteresis, 0.2 V
    p[190] = 10;   // TPS idle hysteresis, 0.2 V
    p[191] = 100;
    p[193] = 200;  // W.O.T. TPS threshold, 3.9 V
    p[194] = 38;   // oxygen reference + 2
    p[195] = 36;   // oxygen reference at idle, 0.7 V
    p[196] = 36;   // oxygen value at cruise
    p[197] = 36;
    p[198] = 36;   // oxygen reference at W.O.T.
    p[201] = 78;   // cut-off minimum speed, 1500 rpm with 4 cylinders
    p[202] = 40;   // actuator position during cut-off (20-240)
    p[204] = 200;  // max actuator opening
    p[205] = 30;   // min actuator opening
    p[206] = 20;   // idle: max opening beyond the default
    p[207] = 20;   // idle: min opening under the default
    p[208] = 40;   // cruise: max opening beyond the default
    p[209] = 40;   // cruise: min opening under the default
    p[211] = 3;    // cruise enriching steps at first lean condition (0-10)
    p[213] = 29;   // W.O.T. speed, 4000 rpm with 4 cylinders
    p[217] = 5;    // W.O.T. enriching steps at first lean condition (0-10)
    p[219] = 65;   // changeover speed, 1800 rpm with 4 cylinders
    p[221] = 0;    // cold-sensor actuator offset: default +0
    return p;
}

}  // namespace

const std::array<uint8_t, 256>& standard_cfg_table()
{
    static const std::array<uint8_t, 256> table = make_cfg();
    return table;
}

const std::array<uint8_t, 256>& standard_par_table()
{
    static const std::array<uint8_t, 256> table = make_par();
    return table;
}

}  // namespace sim
