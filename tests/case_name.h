// Names of parametrised test cases: the case's own description made fit for a test name (letters,
// digits and single underscores), so that the list of tests reads like the tables of cases.
#pragma once

#include <cctype>
#include <string>

inline std::string CaseName(const std::string& description)
{
    std::string out;
    for (unsigned char c : description) {
        if (std::isalnum(c))
            out += static_cast<char>(c);
        else if (!out.empty() && out.back() != '_')
            out += '_';
    }
    while (!out.empty() && out.back() == '_') out.pop_back();
    return out.empty() ? "empty" : out;
}

// A number in a test name: a minus sign is spelt out.
inline std::string CaseNumber(long long n)
{
    return n < 0 ? "minus_" + std::to_string(-n) : std::to_string(n);
}
