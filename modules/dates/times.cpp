// Times of day: seconds since midnight, the clock, and the time texts.
#include <textmodes/modules/dates/dates.h>
#include <textmodes/platform/runtime/clock.h>
#include <textmodes/platform/text/numtext.h>
#include "private/texts.h"

namespace textmodes {

using dates_detail::cut;
using dates_detail::delimiterOf;
using dates_detail::zeroFilled;

namespace {

TimeRec clockTime() {
    pf::ClockTime now = pf::getTime();  // the hundredths are dropped, not rounded
    return {static_cast<std::uint8_t>(now.hour), static_cast<std::uint8_t>(now.minute),
            static_cast<std::uint8_t>(now.second)};
}

}  // namespace

std::int32_t Time2SSM(TimeRec T) { return T.Hour * 3600 + T.Minute * 60 + T.Second; }

// Truncating division: a negative count gives negative parts, each kept in its low 8 bits.
void SSM2Time(std::int32_t SSM, TimeRec& T) {
    std::int32_t minutes = SSM / 60;
    T.Second = static_cast<std::uint8_t>(SSM % 60);
    T.Hour = static_cast<std::uint8_t>(minutes / 60);
    T.Minute = static_cast<std::uint8_t>(minutes % 60);
}

std::int32_t Now2SSM() { return Time2SSM(clockTime()); }

void Now2Time(TimeRec& T) { SSM2Time(Now2SSM(), T); }

// The hour keeps all its digits; minute and second are cut to their first two
// characters (a second of 123 shows as 12). An hour of 24 or more, which only
// SSM2Time of a count past the day gives, is read as that hour of the following
// days in the 12-hour form: 24 is 12am (midnight), 36 is 12pm, 25 is 01am.
ShortString Time2TimeStr(TimeRec T, const ShortString& Delim, bool Military) {
    char delim = delimiterOf(Delim);
    int hour = T.Hour;
    std::string_view suffix;
    if (!Military) {
        hour %= 24;
        suffix = hour < 12 ? "am" : "pm";
        if (hour == 0) hour = 12;
        else if (hour > 12) hour -= 12;
    }
    ShortString s = pf::intStr(hour, 2);
    s += delim;
    s += cut(pf::intStr(T.Minute, 2), 2);
    if (!Military || delim != '\0') {  // only the undelimited 24-hour form leaves the seconds out
        s += delim;
        s += cut(pf::intStr(T.Second, 2), 2);
    }
    s = zeroFilled(s);
    s += suffix;
    return s;
}

ShortString NowTimeStr(const ShortString& Delim, bool Military) { return Time2TimeStr(clockTime(), Delim, Military); }

ShortString SSM2TimeStr(std::int32_t SSM, const ShortString& Delim, bool Military) {
    TimeRec T;
    SSM2Time(SSM, T);
    return Time2TimeStr(T, Delim, Military);
}

}  // namespace textmodes
