// Tests of what only POSIX systems have (permission bits, other users' files, a folder that
// refuses new files, descriptors counted in /proc), skipped in the Windows build, where a file's
// only permission is its read-only attribute and a folder's read-only attribute stops nothing.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>

#ifdef _WIN32
#define POSIX_ONLY(why) GTEST_SKIP() << "not on Windows: " << (why)
#else
#define POSIX_ONLY(why) static_cast<void>(0)
#endif

// Whether the running case's name is one of `names` (for the cases of a table that test only
// what POSIX has).
inline bool CaseIsOneOf(const char* name, std::initializer_list<const char*> names)
{
    for (const char* n : names)
        if (std::strcmp(name, n) == 0) return true;
    return false;
}
