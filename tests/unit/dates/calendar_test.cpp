// Day numbers, day of the year and day of the week, against the calendar of
// the C++ standard library.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <random>

#include <textmodes/modules/dates/dates.h>

// Found by argument lookup from the assertions, so beside DateRec itself.
namespace textmodes {

bool operator==(const DateRec& a, const DateRec& b) {
    return a.Year == b.Year && a.Month == b.Month && a.Day == b.Day;
}

std::ostream& operator<<(std::ostream& os, const DateRec& d) {
    return os << d.Year << "-" << int(d.Month) << "-" << int(d.Day);
}

}  // namespace textmodes

namespace {

using namespace std::chrono;

constexpr std::int32_t kFirstJdn = 1721120;   // 1 March of year 0
constexpr std::int32_t kLastJdn = 538592031;  // 18 October of year 1469902
constexpr std::int64_t kJdnOfEpoch = 2440588; // 1 January 1970
constexpr std::int32_t kDaysPer400Years = 146097;

DateRec fromChrono(const year_month_day& ymd, std::int32_t extraYears = 0) {
    return {int(ymd.year()) + extraYears, static_cast<std::uint8_t>(unsigned(ymd.month())),
            static_cast<std::uint8_t>(unsigned(ymd.day()))};
}

std::int32_t jdnOf(sys_days t) { return static_cast<std::int32_t>(t.time_since_epoch().count() + kJdnOfEpoch); }
sys_days dayOf(std::int64_t jdn) { return sys_days{days{jdn - kJdnOfEpoch}}; }

// The date of any day of the exact range. The standard library's years end at
// 32767, so later days are moved back by whole 400-year cycles (146097 days,
// a whole number of weeks) and the cycles added to the year again.
DateRec referenceDate(std::int32_t jdn) {
    std::int32_t cycles = (jdn - kFirstJdn) / kDaysPer400Years;
    return fromChrono(year_month_day{dayOf(jdn - std::int64_t(cycles) * kDaysPer400Years)}, 400 * cycles);
}

unsigned referenceWeekday(std::int32_t jdn) {
    return weekday{dayOf(jdn - std::int64_t((jdn - kFirstJdn) / kDaysPer400Years) * kDaysPer400Years)}.c_encoding();
}

DateRec jdn2Date(std::int32_t j) {
    DateRec d{-1, 99, 99};
    JDN2Date(j, d);
    return d;
}

DateRec doy2Date(std::int16_t n, std::int32_t year) {
    DateRec d{year, 99, 99};  // month and day on entry are ignored
    DOY2Date(n, d);
    return d;
}

// Every day from 1 March of year 0 to the end of the year 10000: the day
// number both ways, the day of the week, and (from the year 1, whose 1 January
// lies in the exact range) the day of the year both ways.
TEST(Calendar, EveryDayFromYearZeroToTenThousand) {
    int failures = 0;
    const sys_days last = sys_days{year{10000} / December / 31};
    for (sys_days t = sys_days{year{0} / March / 1}; t <= last && failures < 5; t += days{1}) {
        year_month_day ymd{t};
        DateRec d = fromChrono(ymd);
        std::int32_t j = jdnOf(t);
        if (Date2JDN(d) != j || !(jdn2Date(j) == d) || Date2DOW(d) != weekday{t}.c_encoding()) {
            ++failures;
            ADD_FAILURE() << d << ": JDN " << Date2JDN(d) << " (want " << j << "), back " << jdn2Date(j)
                          << ", weekday " << int(Date2DOW(d)) << " (want " << weekday{t}.c_encoding() << ")";
        }
        if (d.Year >= 1) {
            auto n = static_cast<std::int16_t>((t - sys_days{ymd.year() / January / 1}).count() + 1);
            if (Date2DOY(d) != n || !(doy2Date(n, d.Year) == d)) {
                ++failures;
                ADD_FAILURE() << d << ": day of year " << Date2DOY(d) << " (want " << n << "), back "
                              << doy2Date(n, d.Year);
            }
        }
    }
    EXPECT_EQ(failures, 0);
}

TEST(Calendar, RandomDaysUpToTheEndOfTheExactRange) {
    std::mt19937 gen(20240229);
    std::uniform_int_distribution<std::int32_t> pick(kFirstJdn, kLastJdn);
    int failures = 0;
    for (int i = 0; i < 200000 && failures < 5; ++i) {
        std::int32_t j = i == 0 ? kLastJdn : pick(gen);
        DateRec want = referenceDate(j);
        if (!(jdn2Date(j) == want) || Date2JDN(want) != j || Date2DOW(want) != referenceWeekday(j)) {
            ++failures;
            ADD_FAILURE() << "day " << j << ": " << jdn2Date(j) << " (want " << want << "), back "
                          << Date2JDN(want) << ", weekday " << int(Date2DOW(want));
        }
    }
    EXPECT_EQ(failures, 0);
}

TEST(Calendar, KnownDays) {
    struct Case {
        DateRec date;
        std::int32_t jdn;
        int weekday;
    } cases[] = {
        {{2000, 1, 1}, 2451545, 6},      {{1991, 12, 3}, 2448594, 2}, {{1582, 10, 15}, 2299161, 5},
        {{0, 3, 1}, kFirstJdn, 3},       {{1, 1, 1}, 1721426, 1},     {{2000, 2, 29}, 2451604, 2},
        {{1469902, 10, 18}, kLastJdn, 6},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Date2JDN(c.date), c.jdn) << c.date;
        EXPECT_EQ(jdn2Date(c.jdn), c.date) << c.jdn;
        EXPECT_EQ(Date2DOW(c.date), c.weekday) << c.date;
    }
    EXPECT_EQ(Date2DOY({1991, 12, 3}), 337);
    EXPECT_EQ(Date2DOY({2000, 12, 31}), 366);
    EXPECT_EQ(Date2DOY({1900, 12, 31}), 365);  // 1900 is no leap year
}

// Days and months out of range are carried into the neighbouring months and
// years; the standard library says where: a day counts on from the first of
// its month, a month from January of its year.
TEST(Calendar, OutOfRangeDaysAndMonthsCarry) {
    struct Case {
        DateRec entered, carried;
    } cases[] = {
        {{1991, 3, 0}, {1991, 2, 28}},   {{1992, 3, 0}, {1992, 2, 29}},  {{1992, 2, 31}, {1992, 3, 2}},
        {{1900, 2, 29}, {1900, 3, 1}},   {{1991, 0, 15}, {1990, 12, 15}}, {{1991, 13, 15}, {1992, 1, 15}},
        {{1991, 14, 29}, {1992, 2, 29}}, {{1991, 1, 0}, {1990, 12, 31}},  {{2024, 12, 32}, {2025, 1, 1}},
        {{1991, 0, 0}, {1990, 11, 30}},  {{1991, 14, 255}, {1992, 10, 12}},
    };
    for (const auto& c : cases) {
        year_month first = year{c.entered.Year} / January + months{c.entered.Month - 1};
        sys_days want = sys_days{first / 1} + days{c.entered.Day - 1};
        EXPECT_EQ(fromChrono(year_month_day{want}), c.carried) << c.entered;  // the table itself
        EXPECT_EQ(Date2JDN(c.entered), jdnOf(want)) << c.entered;
        EXPECT_EQ(jdn2Date(Date2JDN(c.entered)), c.carried) << c.entered;
    }
    EXPECT_EQ(Date2JDN({1900, 2, 29}), 2415080);
}

TEST(Calendar, DayOfYearOutsideTheYearMovesTheYear) {
    EXPECT_EQ(doy2Date(0, 1992), (DateRec{1991, 12, 31}));
    EXPECT_EQ(doy2Date(366, 1991), (DateRec{1992, 1, 1}));
    EXPECT_EQ(doy2Date(366, 1992), (DateRec{1992, 12, 31}));
    EXPECT_EQ(doy2Date(-365, 1992), (DateRec{1990, 12, 31}));  // N is sign-extended
    EXPECT_EQ(doy2Date(32767, 2000), referenceDate(Date2JDN({2000, 1, 1}) + 32766));
    EXPECT_EQ(Date2DOY({1992, 2, 31}), 62);  // 2 March
    EXPECT_EQ(Date2DOY({1992, 13, 1}), 367);
}

// Before 1 March of year 0 the results are not dates, but they are the ones of
// the 32-bit arithmetic with its logical shifts and 16-bit steps (worked by hand).
TEST(Calendar, BeforeTheRangeTheArithmeticIsThirtyTwoBit) {
    // y = -1 for January of year 0: (-1 x 1461) shr 2 reads the pattern as unsigned.
    EXPECT_EQ(Date2JDN({0, 1, 1}), 306 + 1 + 1721119 + ((0xFFFFFFFFu - 1460u) >> 2));
    // The day before 1 March of year 0 comes back as day 0 of March.
    EXPECT_EQ(jdn2Date(kFirstJdn - 1), (DateRec{0, 3, 0}));
    // j = -5: the shift makes e = 1073741816, so m = 7017920 kept in 16 bits (5568),
    // then minus 12 plus 3, in 8 bits 183; the day is (56 + 5) div 5.
    EXPECT_EQ(jdn2Date(kFirstJdn - 2), (DateRec{1, 183, 12}));
    // 16 bits of the day of the year: 1 January of year 0 lies outside, 1 March inside.
    EXPECT_EQ(Date2DOY({0, 3, 1}), 61);
    // Far out, 1 January of a year can fall on day number -2^31: the difference
    // wraps like every other step instead of overflowing.
    for (std::int32_t year : {-1002478307, -355721149, -32342570}) {
        ASSERT_EQ(Date2JDN({year, 1, 1}), INT32_MIN) << year;
        EXPECT_EQ(Date2DOY({year, 1, 1}), 1) << year;
        EXPECT_EQ(Date2DOY({year, 1, 31}), 31) << year;
    }
}

}  // namespace
