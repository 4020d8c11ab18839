// The engine behind the simulated unit's live data, as a pure function of time and memory:
// idle and revs, a closed-loop oxygen signal, TPS following the revs, the actuator at work.
#include <algorithm>
#include <cmath>

#include "sim/sim_internal.h"

namespace sim {

namespace {

constexpr double kPi = 3.14159265358979323846;

uint8_t clamp_byte(double v) { return static_cast<uint8_t>(std::clamp(std::lround(v), 0l, 255l)); }

// The unit's speed scale: K / reference gives pulses, × 3.9 the rpm (K by ignition type).
unsigned speed_constant(uint8_t ignition)
{
    switch (ignition) {
    case 1: return 24000;
    case 2: return 20000;
    case 3: return 15000;
    default: return 30000;
    }
}

}  // namespace

EngineState engine_at(uint64_t at_us, const std::array<uint8_t, 256>& cfg,
                      const std::array<uint8_t, 256>& par)
{
    const double t = static_cast<double>(at_us) / 1e6;

    // Revs: idle for 10 s, up in 2 s, held 3 s, down in 2 s, idle again; each cycle peaks at
    // its own speed between 3000 and 4000 rpm.
    const double cycle = std::fmod(t, 20.0);
    double r = 0.0;  // 0 idle .. 1 at the peak
    if (cycle >= 10.0 && cycle < 12.0)
        r = (cycle - 10.0) / 2.0;
    else if (cycle >= 12.0 && cycle < 15.0)
        r = 1.0;
    else if (cycle >= 15.0 && cycle < 17.0)
        r = 1.0 - (cycle - 15.0) / 2.0;
    const double n = std::floor(t / 20.0);
    const double peak = 3500.0 + 500.0 * std::sin(n * 2.3);
    const double idle = 850.0 + 50.0 * std::sin(2.0 * kPi * t / 3.1);
    const double rpm = idle + r * (peak - idle);

    EngineState e{};
    e.rpm = static_cast<unsigned>(rpm);
    const double reference = speed_constant(cfg[4]) * 3.9 / rpm;
    e.live[0] = static_cast<uint8_t>(std::clamp(reference, 4.0, 254.0));
    e.live[1] = par[219];

    // Closed loop: the mixture swings lean-rich about once every 1.2 s, with the steep
    // edges of a real sensor. s is 0 fully lean .. 1 fully rich.
    const double k = 2.5;
    const double s = 0.5 + 0.5 * std::tanh(k * std::sin(2.0 * kPi * t / 1.2)) / std::tanh(k);
    double volts;
    switch (cfg[2]) {
    case 1:
    case 2: volts = 0.5 + 4.0 * s; break;  // 0-5 V sensors
    case 3:
    case 4: volts = 4.5 - 4.0 * s; break;   // 5-0 V sensors: rich reads low
    case 5: volts = 0.85 + 0.7 * s; break;  // 0.8-1.6 V
    default: volts = 0.1 + 0.7 * s; break;  // 0-1 V
    }
    e.live[2] = clamp_byte(volts * 256.0 / 5.0);
    e.lambda_band = s < 0.3 ? 1 : s > 0.7 ? 2 : 0;

    // Throttle: 0.5 V closed, 4.1 V at the peak of the rev.
    const uint8_t tps = clamp_byte(26.0 + r * (210.0 - 26.0));
    switch (cfg[3]) {
    case 1: e.live[3] = static_cast<uint8_t>(255 - tps); break;  // 5-0 V linear
    case 2: e.live[3] = r > 0 ? 255 : 0; break;                  // switch 0-12 V
    case 3: e.live[3] = r > 0 ? 0 : 255; break;                  // switch 12-0 V
    case 5: e.live[3] = 0; break;                                // no TPS
    default: e.live[3] = tps; break;
    }
    e.tps_condition = r <= 0.0 ? 0 : tps >= par[193] ? 3 : r >= 0.5 ? 2 : 1;
    e.live[4] = 0;

    // Actuator: opens when lean and closes when rich, a little more gas with the revs, kept
    // within the travel allowed around the default and the absolute limits.
    const int def = par[168];
    const double travel = std::min({double(par[206]), double(par[207]), 12.0});
    double pos = def + travel * (0.5 - s) * 2.0 + r * std::min(double(par[208]), 30.0);
    const double lo = std::min(par[205], par[204]);
    const double hi = std::max(par[205], par[204]);
    e.live[5] = clamp_byte(std::clamp(pos, lo, hi));
    e.live[6] = par[168];
    return e;
}

}  // namespace sim
