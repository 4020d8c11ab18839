// A scratch directory as the current directory for the length of a test (or of a run of a
// benchmark or a fuzz input): made empty, entered, then left and removed at the end.
#pragma once

#include <filesystem>
#include <string>

class ScratchDirectory {
public:
    // OVI27_TEST_OUTPUT_DIR/<area>/<suite>-<test>-<pid>: one of its own for each test, even when
    // several test binaries run at once.
    explicit ScratchDirectory(const std::string& area);
    // `dir` itself; kept at the end when `keep` (its files are there to be looked at).
    ScratchDirectory(const std::filesystem::path& dir, bool keep);
    // Back to the directory current before; the scratch directory removed (made writable first,
    // for the tests that take its permissions away) unless kept.
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    const std::filesystem::path& path() const { return dir_; }
    // False when it could not be made or entered.
    bool entered() const { return entered_; }

private:
    std::filesystem::path old_, dir_;
    bool keep_ = false;
    bool entered_ = false;
};
