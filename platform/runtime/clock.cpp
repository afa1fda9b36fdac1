#include <textmodes/platform/runtime/clock.h>

#include <sys/time.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace pf {
namespace {

struct Fixed {
    bool on = false;
    ClockDate date{};
    ClockTime time{};
};

// The weekday (0 Sunday .. 6 Saturday) of a date of the Gregorian calendar
// carried back and forth to any year, from its day number: no time zone, no
// time_t, so the same on every target whatever the year.
int weekday(int y, int m, int d) {
    // Days since 1970-01-01 (a Thursday), the year counted from March.
    const long long yy = static_cast<long long>(y) - (m <= 2 ? 1 : 0);
    const long long era = (yy >= 0 ? yy : yy - 399) / 400;
    const long long yoe = yy - era * 400;
    const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const long long days = era * 146097 + doe - 719468;
    return static_cast<int>(((days + 4) % 7 + 7) % 7);
}

Fixed& fixed() {
    static Fixed f = [] {
        Fixed r;
        const char* env = std::getenv("TEXTMODES_FIXED_CLOCK");
        if (env && std::sscanf(env, "%d-%d-%d %d:%d:%d.%d", &r.date.year, &r.date.month, &r.date.day,
                               &r.time.hour, &r.time.minute, &r.time.second, &r.time.hundredths) == 7) {
            r.on = true;
            r.date.dayOfWeek = weekday(r.date.year, r.date.month, r.date.day);
        }
        return r;
    }();
    return f;
}

void now(std::tm& t, long& usec) {
    timeval tv{};
    gettimeofday(&tv, nullptr);
    time_t secs = tv.tv_sec;
    localtime_r(&secs, &t);
    usec = tv.tv_usec;
}

}  // namespace

ClockDate getDate() {
    if (fixed().on) return fixed().date;
    std::tm t{};
    long usec;
    now(t, usec);
    return {t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_wday};
}

ClockTime getTime() {
    if (fixed().on) return fixed().time;
    std::tm t{};
    long usec;
    now(t, usec);
    return {t.tm_hour, t.tm_min, t.tm_sec, static_cast<int>(usec / 10000)};
}

void clockFix(ClockDate date, ClockTime time) {
    date.dayOfWeek = weekday(date.year, date.month, date.day);
    fixed() = {true, date, time};
}

void clockRelease() { fixed().on = false; }

}  // namespace pf
