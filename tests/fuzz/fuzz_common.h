// Shared by the fuzz checkers: the kinds of directory entry an input asks for, and making them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "tests/fuzz/fuzz_inputs.h"

namespace fuzz {

enum class Kind { file, directory, dangling_link, link_loop, link_to_file, link_to_directory };
constexpr int kKinds = 6;

// Makes the entry `name` in the current directory; false when it could not be made (a name
// already taken, say). Files and the files linked to hold `content`.
bool MakeEntry(Kind kind, const std::string& name, const uint8_t* content, size_t size);

// Whether the entry reads as a file: a regular file, or a link to one.
inline bool ReadsAsFile(Kind kind) { return kind == Kind::file || kind == Kind::link_to_file; }

}  // namespace fuzz
