// Scratch directories of tests and benchmarks (see scratch.h).
#include "tests/support/scratch.h"

#include <unistd.h>

#include <system_error>

#include "tests/support/names.h"

namespace fs = std::filesystem;

ScratchDirectory::ScratchDirectory(const std::string& area)
    : ScratchDirectory(fs::path(OVI27_TEST_OUTPUT_DIR) / area /
                           (TestName(true) + "-" + std::to_string(::getpid())),
                       false)
{}

ScratchDirectory::ScratchDirectory(const fs::path& dir, bool keep) : dir_(dir), keep_(keep)
{
    // Each call resets ec, so entered_ reflects only whether changing into dir_ worked; a failed
    // creation shows up as that change failing.
    std::error_code ec;
    old_ = fs::current_path(ec);
    // Removing first leaves the directory empty even when an earlier run left files in it.
    fs::remove_all(dir_, ec);
    fs::create_directories(dir_, ec);
    fs::current_path(dir_, ec);
    entered_ = !ec;
}

ScratchDirectory::~ScratchDirectory()
{
    std::error_code ec;
    // Going back first means the process is not left inside the directory about to be removed.
    fs::current_path(old_, ec);
    if (keep_) return;
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir_, ec);
}
