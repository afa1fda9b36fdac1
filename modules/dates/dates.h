// The dates module: day numbers on the Gregorian calendar (extended backwards
// without a break), day of the year and of the week, date texts, and times of
// day as seconds since midnight or as 12-hour and 24-hour texts.
//
// Nothing is validated: days, months and times out of range are carried by the
// arithmetic into neighbouring months, years and hours. Day numbers are exact
// from 1 March of year 0 (1721120) to 18 October of year 1469902 (538592031).
// Years are taken literally: 91 is the year 91. No state, no start-up step.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include <textmodes/platform/text/types.h>
#include <textmodes/platform/runtime/export.h>

namespace textmodes {

struct DateRec {
    std::int32_t Year;
    std::uint8_t Month;  // 1 January .. 12 December
    std::uint8_t Day;    // day of the month
};

struct TimeRec {
    std::uint8_t Hour;  // 0..23 for a time of day
    std::uint8_t Minute;
    std::uint8_t Second;
};

// Indexed 0 Sunday .. 6 Saturday, as Date2DOW counts.
inline constexpr std::array<PString<9>, 7> DayNames{"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                    "Thursday", "Friday", "Saturday"};

// Indexed 1..12 as months are numbered; any other index is outside the table.
struct MonthTable {
    std::array<PString<9>, 12> names;
    constexpr const PString<9>& operator[](std::size_t month) const { return names[month - 1]; }
};
inline constexpr MonthTable MonthNames{{"January", "February", "March", "April", "May", "June", "July",
                                        "August", "September", "October", "November", "December"}};

// ---- Day numbers, day of the year and of the week (dates.cpp) ----

TEXTMODES_API std::int32_t Date2JDN(DateRec D);
TEXTMODES_API void JDN2Date(std::int32_t J, DateRec& D);
TEXTMODES_API std::int16_t Date2DOY(DateRec D);          // 1 = 1 January
TEXTMODES_API void DOY2Date(std::int16_t N, DateRec& D);  // day N of the year D.Year; D.Year moves when N lies outside it
TEXTMODES_API std::uint8_t Date2DOW(DateRec D);          // 0 Sunday .. 6 Saturday

// ---- Today and date texts (datetext.cpp) ----

TEXTMODES_API void Today2Date(DateRec& D);  // from the system clock, read afresh at each call
TEXTMODES_API std::int32_t Today2JDN();
// MM/DD/YYYY with the first character of Delim between the parts (none when
// Delim is empty), blanks turned into '0', the year cut to 4 characters.
TEXTMODES_API ShortString Date2Str(DateRec D, const ShortString& Delim);
TEXTMODES_API ShortString JDN2Str(std::int32_t J, const ShortString& Delim);
TEXTMODES_API ShortString TodayStr(const ShortString& Delim);
// YYYYMMDD with every digit of the year kept, blanks turned into '0'.
TEXTMODES_API ShortString Date2ANSI(DateRec D);
TEXTMODES_API ShortString JDN2ANSI(std::int32_t J);
TEXTMODES_API ShortString TodayANSI();

// ---- Times of day (times.cpp) ----

TEXTMODES_API std::int32_t Time2SSM(TimeRec T);           // seconds since midnight
TEXTMODES_API void SSM2Time(std::int32_t SSM, TimeRec& T);  // the hour is not reduced modulo 24
TEXTMODES_API std::int32_t Now2SSM();                     // the clock's hundredths dropped, not rounded
TEXTMODES_API void Now2Time(TimeRec& T);
// HH:MM:SS with the first character of Delim between the parts (none when
// Delim is empty), "am"/"pm" appended unless Military; the undelimited
// Military form is HHMM.
TEXTMODES_API ShortString Time2TimeStr(TimeRec T, const ShortString& Delim, bool Military);
TEXTMODES_API ShortString NowTimeStr(const ShortString& Delim, bool Military);
TEXTMODES_API ShortString SSM2TimeStr(std::int32_t SSM, const ShortString& Delim, bool Military);

}  // namespace textmodes

// The classic names, global as well unless the program defines
// TEXTMODES_NO_GLOBAL_NAMES before its includes (then they are textmodes::).
#ifndef TEXTMODES_NO_GLOBAL_NAMES
using namespace textmodes;
#endif
