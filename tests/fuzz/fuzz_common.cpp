// What the fuzz checkers share: the scratch directory of one run and the kinds of entry an input
// can ask for.
#include "tests/fuzz/fuzz_common.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace fuzz {

std::string InScratch(const std::string& base, std::string (*checker)(const uint8_t*, size_t),
                      const uint8_t* data, size_t size)
{
    std::error_code ec;
    const fs::path old = fs::current_path(ec);
    const fs::path dir = fs::path(base) / ("fuzz-" + std::to_string(::getpid()));
    fs::remove_all(dir, ec);
    fs::create_directories(dir, ec);
    if (ec || ::chdir(dir.c_str()) != 0) return "no scratch directory " + dir.string();
    std::string verdict = checker(data, size);
    if (::chdir(old.c_str()) != 0) verdict += "; the old current directory is gone";
    fs::remove_all(dir, ec);
    return verdict;
}

// Makes one entry of the asked kind under `name` and returns whether it was made, so a caller can
// count only the entries that really exist; a name already taken makes the call fail rather than
// replace it.
bool MakeEntry(Kind kind, const std::string& name, const uint8_t* content, size_t size)
{
    std::error_code ec;
    switch (kind) {
    case Kind::file: {
        std::ofstream f(name, std::ios::binary);
        f.write(reinterpret_cast<const char*>(content), static_cast<std::streamsize>(size));
        // The stream tests false when the open or the write failed, for instance when `name` is
        // already a directory.
        return static_cast<bool>(f);
    }
    case Kind::directory: return fs::create_directory(name, ec);
    case Kind::dangling_link: return ::symlink("nowhere-at-all", name.c_str()) == 0;
    // The link points at itself, so anything that resolves it meets a loop instead of a target.
    case Kind::link_loop: return ::symlink(name.c_str(), name.c_str()) == 0;
    case Kind::link_to_file: {
        // The target is named from a hash of the link's name, so links with different names get
        // their own target files.
        const std::string target = ".target-" + std::to_string(std::hash<std::string>()(name));
        std::ofstream f(target, std::ios::binary);
        f.write(reinterpret_cast<const char*>(content), static_cast<std::streamsize>(size));
        f.close();
        return ::symlink(target.c_str(), name.c_str()) == 0;
    }
    case Kind::link_to_directory: {
        const std::string target = ".dir-" + std::to_string(std::hash<std::string>()(name));
        fs::create_directory(target, ec);
        return ::symlink(target.c_str(), name.c_str()) == 0;
    }
    }
    // Reached only by a kind value outside the enumerators.
    return false;
}

}  // namespace fuzz
