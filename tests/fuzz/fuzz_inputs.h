// The loaders of outside data fed with arbitrary bytes: the password file, a parameter file, the
// browser's directory scan and the live-data recordings' reader. Each checker builds what the bytes describe in the current
// directory, runs the loader and returns "" when the loader behaved, or what went wrong. The
// libFuzzer targets abort on a non-empty answer; the replay test runs the kept inputs through the
// same checkers in the ordinary build.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// First byte: what "bm.chr" is (a file holding the rest, a directory, a dangling link, a link
// loop, a link to a file holding the rest). UncriptaPas must end with a password it can give
// back: the file's, when the file is a sound password file, else the default.
std::string PasswordFile(const uint8_t* data, size_t size);

// First byte: what the parameter file is, as above; the rest its bytes. LeggiFile against the
// simulated unit must send the file whole when it is a readable file of exactly the block's
// length, and nothing at all otherwise.
std::string ParameterFile(const uint8_t* data, size_t size);

// Records (kind, name length, name bytes) make directory entries: files, directories, dangling
// links, link loops, links to files and to directories, under any byte names of up to 255
// bytes; the bytes left are keys for the browser (Esc is added). The browser must list exactly
// the regular parameter files whose names fit, sorted, and pick only one of them.
std::string Browser(const uint8_t* data, size_t size);

// First byte: what the recording is, as above; the rest its bytes, and after a byte 0xFF the
// constants' JSON beside it. The reader must refuse it with one line, or make a row of every
// complete line after the header, in time order, and say a last line without its end.
std::string Recording(const uint8_t* data, size_t size);

// Runs one checker in a fresh scratch directory (made below `base`, removed afterwards); the
// current directory is put back.
std::string InScratch(const std::string& base, std::string (*checker)(const uint8_t*, size_t),
                      const uint8_t* data, size_t size);

}  // namespace fuzz
