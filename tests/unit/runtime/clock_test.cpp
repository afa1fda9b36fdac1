// The fixed clock's weekday, against the C++ library's calendar, for dates
// far from the time_t range of any target.
#include <textmodes/platform/runtime/clock.h>

#include <gtest/gtest.h>

#include <chrono>

namespace {

// The list takes in leap days, century years with and without one, and both ends of the four-digit
// years. c_encoding counts from Sunday as 0.
TEST(FixedClock, TheWeekdayOfAnyDate) {
    struct Date { int year, month, day; } dates[] = {
        {2024, 2, 29}, {1970, 1, 1}, {1969, 12, 31}, {2000, 1, 1}, {2038, 1, 19}, {2038, 1, 20},
        {2040, 1, 2}, {2100, 3, 1}, {1900, 2, 28}, {1900, 3, 1}, {1800, 1, 1}, {1752, 9, 14},
        {1600, 2, 29}, {1, 1, 1}, {9999, 12, 31}, {1991, 12, 3},
    };
    for (const Date& d : dates) {
        // The -1 is no weekday, so the one getDate gives has to be worked out from the date:
        // 2024-02-29 must give 4, a Thursday.
        pf::clockFix({d.year, d.month, d.day, -1}, {12, 0, 0, 0});
        const std::chrono::year_month_day ymd{std::chrono::year{d.year}, std::chrono::month{unsigned(d.month)},
                                              std::chrono::day{unsigned(d.day)}};
        const unsigned expected = std::chrono::weekday{std::chrono::sys_days{ymd}}.c_encoding();
        EXPECT_EQ(pf::getDate().dayOfWeek, static_cast<int>(expected)) << d.year << "-" << d.month << "-" << d.day;
        EXPECT_EQ(pf::getDate().year, d.year);
    }
    // Without this the last date would stay fixed for later tests in the same process.
    pf::clockRelease();
}

}  // namespace
