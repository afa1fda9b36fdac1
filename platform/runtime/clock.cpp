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

int weekday(int y, int m, int d) {
    std::tm t{};
    t.tm_year = y - 1900;
    t.tm_mon = m - 1;
    t.tm_mday = d;
    t.tm_hour = 12;
    std::mktime(&t);
    return t.tm_wday;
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
