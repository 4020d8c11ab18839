// Names made from tests (see names.h).
#include "tests/support/names.h"

#include <gtest/gtest.h>

#include <cctype>

std::string CaseName(const std::string& description)
{
    std::string out;
    for (unsigned char c : description) {
        // A run of characters that are not letters or digits becomes one underscore, and none is
        // put at the start: "  a, b!" builds "a_b_", and the loop below then trims it to "a_b".
        if (std::isalnum(c))
            out += static_cast<char>(c);
        else if (!out.empty() && out.back() != '_')
            out += '_';
    }
    while (!out.empty() && out.back() == '_') out.pop_back();
    // A description with no letters or digits still gives a usable name.
    return out.empty() ? "empty" : out;
}

std::string CaseNumber(long long n)
{
    // -3 gives "minus_3", so no '-' appears in the name.
    return n < 0 ? "minus_" + std::to_string(-n) : std::to_string(n);
}

std::string TestName(bool with_suite)
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    if (info == nullptr) return "";
    std::string name = info->name();
    if (with_suite) name = std::string(info->test_suite_name()) + "-" + name;
    // Parametrised names hold '/', which a path would read as a directory separator.
    for (char& c : name)
        if (c == '/') c = '_';
    return name;
}

std::string OutputPath(const std::string& name)
{
    return std::string(OVI27_TEST_OUTPUT_DIR) + "/" + name;
}
