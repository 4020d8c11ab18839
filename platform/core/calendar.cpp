// Calendar times as the workshop's records write them: local time with its offset from UTC.
#include <cstdio>
#include <ctime>

#include "platform/clock.h"

int calendar_iso8601(int64_t seconds, char* s, int n) {
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    char zona[16];

#ifdef _WIN32
    if (!s || n < 26 || ::localtime_s(&tm, &t) != 0) return 1;
    // The local time read as if it were UTC, less the time itself: the offset.
    std::tm utc = tm;
    long off = static_cast<long>(::_mkgmtime(&utc) - t);
#else
    if (!s || n < 26 || !::localtime_r(&t, &tm)) return 1;
    long off = tm.tm_gmtoff;
#endif
    char segno = off < 0 ? '-' : '+';
    if (off < 0) off = -off;
    std::snprintf(zona, sizeof zona, "%c%02d:%02d", segno, static_cast<int>(off / 3600 % 100),
                  static_cast<int>(off / 60 % 60));
    if (std::strftime(s, static_cast<size_t>(n), "%Y-%m-%dT%H:%M:%S", &tm) == 0) return 1;
    std::snprintf(s + 19, static_cast<size_t>(n - 19), "%s", zona);
    return 0;
}
