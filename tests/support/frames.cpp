// Frames of the link as the tests spell them (see frames.h).
#include "tests/support/frames.h"

#include <cstdio>

std::string Hex(const std::vector<uint8_t>& bytes)
{
    std::string s;
    char b[4];
    for (uint8_t x : bytes) {
        // The first byte is written without a leading space and every later one with one, so {7,
        // 189} gives "07 BD"; b holds a space, two digits and the terminator.
        std::snprintf(b, sizeof b, s.empty() ? "%02X" : " %02X", x);
        s += b;
    }
    return s;
}

uint8_t Checksum(const std::vector<uint8_t>& bytes)
{
    uint8_t s = 0;
    // The cast wraps the sum modulo 256 at each step: 0xFF + 0x02 leaves 0x01.
    for (uint8_t x : bytes) s = static_cast<uint8_t>(s + x);
    return s;
}

std::vector<uint8_t> WithChecksum(std::vector<uint8_t> bytes)
{
    const uint8_t s = Checksum(bytes);
    bytes.push_back(s);
    return bytes;
}

std::string Frame(const std::vector<uint8_t>& bytes) { return Hex(WithChecksum(bytes)); }
