// Reading live-data recordings: the header must be exactly the recorder's, every complete row must
// parse; a last line without its end is left out and said, never taken as a row.
#include "sim/recording.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <exception>
#include <fstream>
#include <iterator>
#include <streambuf>

#include "valori/colonne.h"

namespace sim {

namespace {

// Splits one line at its commas (the recorder never quotes a field of a recording).
constexpr size_t split(std::string_view line, std::string_view* fields, size_t max)
{
    size_t n = 0;
    size_t start = 0;
    for (;;) {
        const size_t comma = line.find(',', start);
        if (n < max)
            fields[n] = line.substr(
                start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        ++n;
        if (comma == std::string_view::npos) return n;
        start = comma + 1;
    }
}

constexpr std::string_view kHeader = REGISTRAZIONE_COLONNE;
constexpr size_t kColumns = static_cast<size_t>(std::ranges::count(kHeader, ',')) + 1;
// A row's fields are read by their positions below.
static_assert(kColumns == 17, "the header line has a recording's 17 columns");

constexpr std::array<std::string_view, kColumns> header_columns()
{
    std::array<std::string_view, kColumns> columns{};
    split(kHeader, columns.data(), kColumns);
    return columns;
}

}  // namespace

constinit const std::array<std::string_view, 17> kRecordingColumns = header_columns();

namespace {

bool whole(std::string_view f, uint64_t max, uint64_t& v)
{
    if (f.empty()) return false;
    const auto [end, ec] = std::from_chars(f.data(), f.data() + f.size(), v);
    return ec == std::errc() && end == f.data() + f.size() && v <= max;
}

bool real(std::string_view f, float& v)
{
    if (f.empty()) return false;
    const auto [end, ec] = std::from_chars(f.data(), f.data() + f.size(), v);
    return ec == std::errc() && end == f.data() + f.size() && std::isfinite(v);
}

// An empty field (not read yet) or a byte.
bool optional_byte(std::string_view f, int16_t& v)
{
    uint64_t n;
    if (f.empty()) {
        v = -1;
        return true;
    }
    if (!whole(f, 255, n)) return false;
    v = static_cast<int16_t>(n);
    return true;
}

std::string_view chomp(std::string_view line)
{
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

std::string header_problem(std::string_view line)
{
    std::string_view fields[kColumns + 1];
    const size_t n = split(line, fields, kColumns + 1);
    bool same = n == kColumns;
    for (size_t i = 0; same && i < kColumns; ++i) same = fields[i] == kRecordingColumns[i];
    if (same) return "";
    // The same names in another order (or some missing) is a recording this reader cannot take.
    size_t known = 0;
    for (size_t i = 0; i < n && i < kColumns + 1; ++i)
        for (std::string_view c : kRecordingColumns)
            if (fields[i] == c) {
                ++known;
                break;
            }
    if (known >= 2)
        return "unknown column order (the first line must be " + std::string(kRecordingColumns[0]) +
               ",b0,...,retries as the editions write it)";
    return "not a live-data recording (its first line is not the recording's header)";
}

std::string row_problem(std::string_view line, RecordingRow& r, uint32_t previous_ms)
{
    std::string_view f[kColumns + 1];
    const size_t n = split(line, f, kColumns + 1);
    if (n != kColumns)
        return std::to_string(n) + " fields where a row has " + std::to_string(kColumns);
    uint64_t v;
    if (!whole(f[0], UINT32_MAX, v)) return "time_ms is not a whole number of milliseconds";
    r.time_ms = static_cast<uint32_t>(v);
    if (r.time_ms < previous_ms) return "time_ms goes back";
    for (size_t i = 0; i < 7; ++i) {
        if (!whole(f[1 + i], 255, v))
            return std::string(kRecordingColumns[1 + i]) + " is not a byte";
        r.bytes[i] = static_cast<uint8_t>(v);
    }
    float* values[6] = {&r.rpm,   &r.changeover_rpm, &r.lambda_v,
                        &r.tps_v, &r.actuator,       &r.default_pos};
    for (size_t i = 0; i < 6; ++i)
        if (!real(f[8 + i], *values[i]))
            return std::string(kRecordingColumns[8 + i]) + " is not a number";
    if (!optional_byte(f[14], r.lambda_band)) return "lambda_band is neither empty nor a byte";
    if (!optional_byte(f[15], r.tps_condition)) return "tps_condition is neither empty nor a byte";
    if (!whole(f[16], UINT32_MAX, v)) return "retries is not a whole number";
    r.retries = static_cast<uint32_t>(v);
    return "";
}

}  // namespace

namespace {

constexpr size_t kLongestLine = 4096;  // far more than the header or any row the recorder writes

enum class Line { whole, cut_short, too_long, end };

// The next line of `in` into `line`, its end taken off: a whole line, the last one without its
// end, one longer than any line of a recording (reading stops there), or the end of the input.
Line next_line(std::streambuf& in, std::string& line)
{
    line.clear();
    for (;;) {
        const int c = in.sbumpc();
        if (c == std::char_traits<char>::eof()) return line.empty() ? Line::end : Line::cut_short;
        if (c == '\n') return Line::whole;
        if (line.size() == kLongestLine) return Line::too_long;
        line.push_back(static_cast<char>(c));
    }
}

// The recording line by line, so that a file that is not one is refused after its first line
// and a bad row stops the reading: at most max_rows rows are read.
std::string parse_lines(std::streambuf& in, Recording& out, size_t max_rows)
{
    out.rows.clear();
    out.cut_short = false;
    std::string line;
    const Line first = next_line(in, line);
    if (first == Line::end) return "empty file: not a live-data recording";
    if (line.find('\0') != std::string::npos)
        return "not a live-data recording (it holds binary data)";
    if (first == Line::cut_short) return "not a live-data recording (no complete first line)";
    if (first == Line::too_long)
        return "not a live-data recording (its first line is not the recording's header)";
    if (std::string p = header_problem(chomp(line)); !p.empty()) return p;
    uint32_t previous = 0;
    for (size_t line_no = 2; out.rows.size() < max_rows; ++line_no) {
        const Line kind = next_line(in, line);
        if (kind == Line::end) break;
        // A line without its end is left out: the program that wrote it was stopped in its middle.
        if (kind == Line::cut_short) {
            out.cut_short = true;
            break;
        }
        RecordingRow r;
        std::string p =
            kind == Line::too_long ? "longer than any row" : row_problem(chomp(line), r, previous);
        if (!p.empty()) {
            out.rows.clear();
            return "line " + std::to_string(line_no) + ": " + p;
        }
        previous = r.time_ms;
        out.rows.push_back(r);
    }
    return "";
}

// A text read in place as the lines of a stream.
struct TextBuffer : std::streambuf {
    explicit TextBuffer(std::string_view text)
    {
        char* p = const_cast<char*>(text.data());  // only ever read
        setg(p, p, p + text.size());
    }
};

}  // namespace

std::string parse_recording(std::string_view text, Recording& out)
{
    TextBuffer in(text);
    return parse_lines(in, out, SIZE_MAX);
}

namespace {

// A tiny reader of the flat JSON object the recorder writes: string, number and null values.
struct Json {
    std::string_view s;
    size_t i = 0;
    void space()
    {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\n' || s[i] == '\r' || s[i] == '\t')) ++i;
    }
    bool take(char c)
    {
        space();
        if (i < s.size() && s[i] == c) {
            ++i;
            return true;
        }
        return false;
    }
    bool string(std::string& v)
    {
        v.clear();
        if (!take('"')) return false;
        while (i < s.size() && s[i] != '"') {
            char c = s[i++];
            if (c == '\\') {
                if (i >= s.size()) return false;
                c = s[i++];
                switch (c) {
                case '"':
                case '\\':
                case '/': break;
                case 'n': c = '\n'; break;
                case 't': c = '\t'; break;
                case 'r': c = '\r'; break;
                case 'b': c = '\b'; break;
                case 'f': c = '\f'; break;
                case 'u': {
                    unsigned code = 0;
                    if (i + 4 > s.size()) return false;
                    const auto [e, ec] = std::from_chars(s.data() + i, s.data() + i + 4, code, 16);
                    if (ec != std::errc() || e != s.data() + i + 4) return false;
                    i += 4;
                    // Only the escapes the recorder writes (one byte each) are kept as bytes.
                    c = code <= 0xFF ? static_cast<char>(code) : '?';
                    break;
                }
                default: return false;
                }
            } else if (static_cast<unsigned char>(c) < 0x20) {
                return false;
            }
            v.push_back(c);
        }
        return take('"');
    }
    // A whole number or null (as -1); another number is refused.
    bool number(int& v)
    {
        space();
        if (s.substr(i, 4) == "null") {
            i += 4;
            v = -1;
            return true;
        }
        const auto [e, ec] = std::from_chars(s.data() + i, s.data() + s.size(), v);
        if (ec != std::errc()) return false;
        i = static_cast<size_t>(e - s.data());
        return true;
    }
};

}  // namespace

std::string parse_constants(std::string_view text, RecordingConstants& out)
{
    out = RecordingConstants();
    Json j{text};
    if (!j.take('{')) return "not a JSON object";
    bool first = true;
    while (!j.take('}')) {
        if (!first && !j.take(','))
            return "a ',' or '}' was expected at byte " + std::to_string(j.i);
        first = false;
        std::string key;
        if (!j.string(key) || !j.take(':'))
            return "a \"name\": was expected at byte " + std::to_string(j.i);
        std::string* text_value = key == "edition" ? &out.edition
                                  : key == "port"  ? &out.port
                                  : key == "start" ? &out.start
                                                   : nullptr;
        int* number_value = key == "hardware_version"     ? &out.hardware_version
                            : key == "customer_code"      ? &out.customer_code
                            : key == "ignition_type"      ? &out.ignition_type
                            : key == "tps_type"           ? &out.tps_type
                            : key == "oxygen_sensor_type" ? &out.oxygen_sensor_type
                                                          : nullptr;
        std::string ignored;
        int ignored_number;
        if (text_value || (!number_value && (j.space(), j.i < text.size() && text[j.i] == '"'))) {
            if (!j.string(text_value ? *text_value : ignored))
                return "bad text for \"" + key + "\"";
        } else if (!j.number(number_value ? *number_value : ignored_number)) {
            return "bad value for \"" + key + "\"";
        }
        if (j.i > text.size()) return "cut short";
    }
    j.space();
    if (j.i != text.size()) return "more after the object";
    out.present = true;
    return "";
}

std::string constants_path(const std::string& csv_path)
{
    const size_t dot = csv_path.rfind('.');
    const size_t slash = csv_path.rfind('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return csv_path + ".json";
    return csv_path.substr(0, dot) + ".json";
}

namespace {

constexpr size_t kLongestConstants = 65536;  // the recorder writes a few hundred bytes

// The constants' file, when it can be read and is no longer than any the recorder writes.
bool slurp(const std::string& path, std::string& text)
{
    std::ifstream f(path, std::ios::binary);
    if (!f) return false;
    text.resize(kLongestConstants + 1);
    f.read(text.data(), static_cast<std::streamsize>(text.size()));
    if (f.bad() || static_cast<size_t>(f.gcount()) > kLongestConstants) return false;
    text.resize(static_cast<size_t>(f.gcount()));
    return true;
}

}  // namespace

namespace {

std::string read_file(const std::string& path, Recording& out, std::string* note, size_t max_rows)
{
    out = Recording();
    std::filebuf f;
    if (!f.open(path, std::ios::in | std::ios::binary)) return "cannot be read";
    // The stream buffer throws when the system refuses a read (a folder in the file's place).
    std::string p;
    try {
        p = parse_lines(f, out, max_rows);
    } catch (const std::exception&) {
        out = Recording();
        return "cannot be read";
    }
    if (!p.empty()) return p;
    std::string json;
    const std::string jpath = constants_path(path);
    if (slurp(jpath, json)) {
        if (std::string p = parse_constants(json, out.constants); !p.empty() && note)
            *note = jpath + ": " + p + " (the constants are left unknown)";
    }
    return "";
}

}  // namespace

std::string read_recording(const std::string& path, Recording& out, std::string* note)
{
    return read_file(path, out, note, SIZE_MAX);
}

std::string read_recording_start(const std::string& path, Recording& out)
{
    return read_file(path, out, nullptr, 1);
}

void replay_recording(Unit& unit, const Recording& recording)
{
    std::vector<Unit::ReplayRow> rows;
    rows.reserve(recording.rows.size());
    for (const RecordingRow& r : recording.rows)
        rows.push_back({r.time_ms, r.bytes, r.lambda_band, r.tps_condition});
    uint32_t period = 0;
    const size_t n = rows.size();
    if (n >= 2)
        period =
            rows[n - 1].time_ms + std::max<uint32_t>(1, rows[n - 1].time_ms - rows[n - 2].time_ms);
    else if (n == 1)
        period = rows[0].time_ms + 100;
    const RecordingConstants& c = recording.constants;
    if (c.ignition_type >= 0 && c.ignition_type <= 255)
        unit.set_cfg(4, static_cast<uint8_t>(c.ignition_type));
    if (c.tps_type >= 0 && c.tps_type <= 255) unit.set_cfg(3, static_cast<uint8_t>(c.tps_type));
    if (c.oxygen_sensor_type >= 0 && c.oxygen_sensor_type <= 255)
        unit.set_cfg(2, static_cast<uint8_t>(c.oxygen_sensor_type));
    unit.replay(std::move(rows), period);
}

}  // namespace sim
