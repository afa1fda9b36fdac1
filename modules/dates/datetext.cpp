// Today's date from the clock, and the date texts.
#include <textmodes/modules/dates/dates.h>
#include <textmodes/modules/utility/utility.h>
#include <textmodes/platform/runtime/clock.h>
#include <textmodes/platform/text/numtext.h>
#include "private/texts.h"

namespace textmodes {

using dates_detail::cut;
using dates_detail::delimiterOf;
using dates_detail::zeroFilled;

void Today2Date(DateRec& D) {
    pf::ClockDate today = pf::getDate();
    D.Year = today.year;
    D.Month = static_cast<std::uint8_t>(today.month);
    D.Day = static_cast<std::uint8_t>(today.day);
}

std::int32_t Today2JDN() {
    DateRec today;
    Today2Date(today);
    return Date2JDN(today);
}

// Month and day keep all their digits; the year is cut to its first four
// characters (12345 shows as 1234, -5 as 00-5).
ShortString Date2Str(DateRec D, const ShortString& Delim) {
    char delim = delimiterOf(Delim);
    ShortString s = pf::intStr(D.Month, 2);
    s += delim;
    s += pf::intStr(D.Day, 2);
    s += delim;
    s += cut(pf::intStr(D.Year, 4), 4);
    return zeroFilled(s);
}

ShortString JDN2Str(std::int32_t J, const ShortString& Delim) {
    DateRec D;
    JDN2Date(J, D);
    return Date2Str(D, Delim);
}

ShortString TodayStr(const ShortString& Delim) {
    DateRec today;
    Today2Date(today);
    return Date2Str(today, Delim);
}

ShortString Date2ANSI(DateRec D) {
    ShortString s = pf::intStr(D.Year, 4);
    s += pf::intStr(D.Month, 2);
    s += pf::intStr(D.Day, 2);
    return RepAllF(s, " ", "0");
}

ShortString JDN2ANSI(std::int32_t J) {
    DateRec D;
    JDN2Date(J, D);
    return Date2ANSI(D);
}

ShortString TodayANSI() { return JDN2ANSI(Today2JDN()); }

}  // namespace textmodes
