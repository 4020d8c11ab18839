// The times the records carry, read back: the job log's, the recordings' starts, the times given
// on the command line.
#include <cstdio>
#include <ctime>
#include <string>

#include "tools/ovi27-log/ovi27_log.h"

// "YYYY-MM-DDTHH:MM:SS+HH:MM" (or Z, or no zone: local time) to seconds since the epoch; a date
// alone is its midnight, local time. *solo_data says which form it was.
bool LeggiData(const std::string& t, long long& secondi, bool* solo_data)
{
    int a, me, g, h = 0, mi = 0, se = 0;
    int n = 0;
    if (std::sscanf(t.c_str(), "%4d-%2d-%2d%n", &a, &me, &g, &n) != 3 || n != 10) return false;
    std::string resto = t.substr(10);
    if (solo_data) *solo_data = resto.empty();
    bool zona = false;
    long scarto = 0;
    if (!resto.empty()) {
        if (resto[0] != 'T' && resto[0] != ' ') return false;
        int k = 0;
        if (std::sscanf(resto.c_str() + 1, "%2d:%2d%n", &h, &mi, &k) != 2 || k != 5) return false;
        size_t p = 6;
        if (p < resto.size() && resto[p] == ':') {
            if (std::sscanf(resto.c_str() + p + 1, "%2d%n", &se, &k) != 1 || k != 2) return false;
            p += 3;
        }
        if (p < resto.size()) {
            if (resto.substr(p) == "Z") {
                zona = true;
            } else {
                int zh, zm;
                if ((resto[p] != '+' && resto[p] != '-') ||
                    std::sscanf(resto.c_str() + p + 1, "%2d:%2d%n", &zh, &zm, &k) != 2 || k != 5 ||
                    p + 6 != resto.size() || zh > 23 || zm > 59)
                    return false;
                zona = true;
                scarto = (zh * 3600L + zm * 60L) * (resto[p] == '-' ? -1 : 1);
            }
        }
    }
    // A day the month has, and an offset a clock can show.
    static const int giorni[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (me < 1 || me > 12 || h > 23 || mi > 59 || se > 60) return false;
    const bool bisestile = (a % 4 == 0 && a % 100 != 0) || a % 400 == 0;
    if (g < 1 || g > giorni[me - 1] + (me == 2 && bisestile ? 1 : 0)) return false;
    if (scarto <= -24 * 3600L || scarto >= 24 * 3600L) return false;
    std::tm tm{};
    tm.tm_year = a - 1900;
    tm.tm_mon = me - 1;
    tm.tm_mday = g;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = se;
    if (zona) {
        secondi = static_cast<long long>(timegm(&tm)) - scarto;
    } else {
        tm.tm_isdst = -1;
        secondi = static_cast<long long>(std::mktime(&tm));
    }
    return true;
}
