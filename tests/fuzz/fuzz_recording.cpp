// Fuzz checker of the live-data recordings' reader: a recording of arbitrary bytes (or a directory,
// a dangling link, a link loop in its place), with arbitrary constants beside it, read as the
// replay and ovi27-log read it. Either it is refused with one line, or every complete line after
// the header became a row, in time order, and a line without its end was left out and said.
#include <algorithm>
#include <cstring>
#include <string>

#include "sim/recording.h"
#include "tests/fuzz/fuzz_common.h"

namespace fuzz {

std::string Recording(const uint8_t* data, size_t size)
{
    if (size == 0) return "";
    const Kind kind = static_cast<Kind>(data[0] % kKinds);
    const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
    // A byte 0xFF splits the recording from the constants' JSON beside it.
    const size_t split = rest.find('\xFF');
    const std::string csv = rest.substr(0, split);
    if (!MakeEntry(kind, "r.csv", reinterpret_cast<const uint8_t*>(csv.data()), csv.size()))
        return "";
    if (split != std::string::npos) {
        const std::string json = rest.substr(split + 1);
        MakeEntry(Kind::file, "r.json", reinterpret_cast<const uint8_t*>(json.data()), json.size());
    }

    sim::Recording r;
    std::string note;
    const std::string verdict = sim::read_recording("r.csv", r, &note);
    if (verdict.find('\n') != std::string::npos || note.find('\n') != std::string::npos)
        return "a message of more than one line";
    if (!verdict.empty()) return r.rows.empty() ? "" : "refused, yet rows were kept";
    if (!ReadsAsFile(kind)) return "something that is no file was read as a recording";

    const bool ends = !csv.empty() && csv.back() == '\n';
    if (r.cut_short == ends) return "a cut-short last line not said, or said wrongly";
    const size_t complete = static_cast<size_t>(std::count(csv.begin(), csv.end(), '\n'));
    if (r.rows.size() + 1 != complete) return "a complete line neither refused nor a row";
    for (size_t i = 1; i < r.rows.size(); ++i)
        if (r.rows[i].time_ms < r.rows[i - 1].time_ms) return "rows out of time order";
    for (const auto& row : r.rows)
        if (row.lambda_band > 255 || row.tps_condition > 255 || row.lambda_band < -1 ||
            row.tps_condition < -1)
            return "a lambda band or TPS condition that is no byte";
    return "";
}

}  // namespace fuzz

#ifdef OVI27_LIBFUZZER
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string verdict = fuzz::InScratch(OVI27_FUZZ_SCRATCH, fuzz::Recording, data, size);
    if (!verdict.empty()) {
        fprintf(stderr, "recording: %s\n", verdict.c_str());
        abort();
    }
    return 0;
}
#endif
