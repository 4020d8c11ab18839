// Frames of the link as the tests spell them: bytes in hex as the unit's log shows them, and
// request frames completed with their checksum (the sum of the bytes before it, modulo 256).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// "07 BD C4".
std::string Hex(const std::vector<uint8_t>& bytes);

// The checksum of these bytes: their sum modulo 256.
uint8_t Checksum(const std::vector<uint8_t>& bytes);

// The bytes followed by their checksum.
std::vector<uint8_t> WithChecksum(std::vector<uint8_t> bytes);

// A request frame with its checksum, in hex: Frame({5, 3, 2}) is "05 03 02 0A".
std::string Frame(const std::vector<uint8_t>& bytes);
