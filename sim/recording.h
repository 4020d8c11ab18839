// Live-data recordings read back (the CSV rows the editions write on every visit of the live data
// screen, and the JSON of the visit's constants beside them): for the replay of the simulated unit
// and the ovi27-log tool.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sim/sim.h"

namespace sim {

// The columns of a recording, in their order: the recorder's header line (valori/colonne.h)
// cut at its commas.
extern const std::array<std::string_view, 17> kRecordingColumns;

struct RecordingRow {
    uint32_t time_ms = 0;  // since the visit's first request
    LiveBytes bytes{};     // the seven data bytes as received
    // The values as the screen showed them.
    float rpm = 0, changeover_rpm = 0, lambda_v = 0, tps_v = 0, actuator = 0, default_pos = 0;
    int16_t lambda_band = -1;    // -1 while not read
    int16_t tps_condition = -1;  // -1 while not read
    uint32_t retries = 0;        // requests since the previous row that got no good frame
};

// The visit's constants; numbers are -1 and texts "" where the file does not give them.
struct RecordingConstants {
    bool present = false;  // the JSON file was there and read
    std::string edition, port, start;
    int hardware_version = -1, customer_code = -1;
    int ignition_type = -1, tps_type = -1, oxygen_sensor_type = -1;
};

struct Recording {
    std::vector<RecordingRow> rows;
    bool cut_short = false;  // the last line had no end (a program stopped mid-write): left out
    RecordingConstants constants;
};

// Reads the text of a recording into out: "" when it is one (with no rows, too), else one line
// saying why not (not a recording, unknown column order, a bad row and its line number).
std::string parse_recording(std::string_view text, Recording& out);
// Reads the constants' JSON text (a flat object); "" when read, else why not.
std::string parse_constants(std::string_view text, RecordingConstants& out);
// Reads the file and, when there is one, the JSON of the same name beside it (a JSON file that
// cannot be read is only noted in *note). "" or why the file is not a recording. The file is
// read line by line: one that is not a recording is refused after its first line, whatever its
// size, and the reading stops at a bad row.
std::string read_recording(const std::string& path, Recording& out, std::string* note = nullptr);
// The same for the header and the first row only (none when the recording has none), and the
// constants: enough to tell a recording and when it was made.
std::string read_recording_start(const std::string& path, Recording& out);
// Makes the unit play the recording back (Unit::replay), looping: the types recorded in the
// constants (ignition, TPS, oxygen sensor) are put in its configuration bytes 4, 3 and 2. The
// loop's period is the last row's time and one more of the last interval between rows.
void replay_recording(Unit& unit, const Recording& recording);
// The name of the constants' file of a recording: "x.csv" gives "x.json".
std::string constants_path(const std::string& csv_path);

}  // namespace sim
