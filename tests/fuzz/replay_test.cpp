// The inputs kept from the fuzzers (the ones that once failed, and seeds of each kind of entry)
// run through the same checkers in the ordinary build.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "tests/fuzz/fuzz_inputs.h"

namespace {

namespace fs = std::filesystem;

struct Target {
    const char* name;
    const char* corpus;  // folder below the kept corpus
    std::string (*checker)(const uint8_t*, size_t);
};

// Failure messages name the target, not its bytes.
void PrintTo(const Target& t, std::ostream* os) { *os << t.name; }

class Replay : public ::testing::TestWithParam<Target> {};

TEST_P(Replay, EveryKeptInputPasses)
{
    const fs::path dir = fs::path(OVI27_FUZZ_CORPUS) / GetParam().corpus;
    std::vector<fs::path> inputs;
    for (const auto& e : fs::directory_iterator(dir)) inputs.push_back(e.path());
    std::sort(inputs.begin(), inputs.end());
    ASSERT_FALSE(inputs.empty()) << "no kept inputs in " << dir;
    for (const auto& path : inputs) {
        std::ifstream f(path, std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)),
                                         std::istreambuf_iterator<char>());
        EXPECT_EQ(
            fuzz::InScratch(OVI27_FUZZ_SCRATCH, GetParam().checker, bytes.data(), bytes.size()), "")
            << path.filename();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Corpus, Replay,
    ::testing::Values(Target{"PasswordFile", "password_file", fuzz::PasswordFile},
                      Target{"ParameterFile", "parameter_file", fuzz::ParameterFile},
                      Target{"Browser", "browser", fuzz::Browser},
                      Target{"Recording", "recording", fuzz::Recording}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
