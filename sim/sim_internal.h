// Pieces shared inside the simulated unit's library: the standard parameter tables, the engine
// model and the state file.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "sim/sim.h"

namespace sim {

const std::array<uint8_t, 256>& standard_cfg_table();
const std::array<uint8_t, 256>& standard_par_table();

// What the engine is doing at a moment, as the unit measures it.
struct EngineState {
    unsigned rpm;
    LiveBytes live;
    uint8_t lambda_band;    // parameter 53: 0 in the band, 1 lean, 2 rich
    uint8_t tps_condition;  // parameter 52: 0 idle, 1 part load, 2 high load, 3 W.O.T.
};
EngineState engine_at(uint64_t at_us, const std::array<uint8_t, 256>& cfg,
                      const std::array<uint8_t, 256>& par);

bool save_state_file(const std::string& path, const std::array<uint8_t, 256>& cfg,
                     const std::array<uint8_t, 256>& par);
bool load_state_file(const std::string& path, std::array<uint8_t, 256>& cfg,
                     std::array<uint8_t, 256>& par);

}  // namespace sim
