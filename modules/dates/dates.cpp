// Day numbers, day of the year and day of the week.
//
// The arithmetic is 32-bit two's complement throughout: sums and products wrap
// (done on the unsigned pattern, so no overflow is undefined), division and
// remainder truncate toward zero as C++ does, and shr is a logical shift of the
// 32-bit pattern. The wrapped results only matter outside the exact range, but
// there they are the same on every build.
#include <textmodes/modules/dates/dates.h>

namespace textmodes {

namespace {

constexpr std::int32_t kMarchYearZero = 1721119;  // the day before 1 March of year 0

constexpr std::uint32_t bits(std::int32_t v) { return static_cast<std::uint32_t>(v); }
constexpr std::int32_t add(std::int32_t a, std::int32_t b) { return static_cast<std::int32_t>(bits(a) + bits(b)); }
constexpr std::int32_t sub(std::int32_t a, std::int32_t b) { return static_cast<std::int32_t>(bits(a) - bits(b)); }
constexpr std::int32_t mul(std::int32_t a, std::int32_t b) { return static_cast<std::int32_t>(bits(a) * bits(b)); }
constexpr std::int32_t shr(std::int32_t a, int n) { return static_cast<std::int32_t>(bits(a) >> n); }

constexpr DateRec firstOfYear(std::int32_t year) { return {year, 1, 1}; }

}  // namespace

// Counts from 1 March, so that the leap day falls at the end of the counted
// year: January and February belong to the year before, as months 13 and 14.
std::int32_t Date2JDN(DateRec D) {
    std::int32_t y = D.Year;
    std::uint8_t m = D.Month;
    if (m <= 2) {
        y = add(y, -1);
        m = static_cast<std::uint8_t>(m + 12);
    }
    m = static_cast<std::uint8_t>(m - 3);  // 0 March .. 11 February
    std::int32_t c = y / 100;
    std::int32_t a = y % 100;
    // Days before the month, in 16 bits (only months far beyond 14 wrap).
    auto daysBefore = static_cast<std::int16_t>(static_cast<std::int16_t>(153 * m + 2) / 5);
    std::int32_t j = add(daysBefore, D.Day);
    j = add(j, kMarchYearZero);
    j = add(j, shr(mul(a, 1461), 2));
    return add(j, shr(mul(c, 146097), 2));
}

void JDN2Date(std::int32_t J, DateRec& D) {
    std::int32_t j = add(mul(4, add(J, -kMarchYearZero)), -1);
    std::int32_t c = j / 146097;          // centuries
    std::int32_t r = (j % 146097) | 3;
    auto y = static_cast<std::int16_t>(r / 1461);  // year of the century
    std::int32_t e = add(mul(5, shr(r % 1461 + 4, 2)), -3);
    auto m = static_cast<std::int16_t>(e / 153);   // 0 March .. 11 February
    std::int32_t d = (e % 153 + 5) / 5;
    if (m >= 10) {
        y = static_cast<std::int16_t>(y + 1);
        m = static_cast<std::int16_t>(m - 12);
    }
    m = static_cast<std::int16_t>(m + 3);
    D.Year = add(mul(100, c), y);
    D.Month = static_cast<std::uint8_t>(m);
    D.Day = static_cast<std::uint8_t>(d);
}

std::int16_t Date2DOY(DateRec D) {
    return static_cast<std::int16_t>(add(sub(Date2JDN(D), Date2JDN(firstOfYear(D.Year))), 1));
}

// Reads only D.Year; D.Month and D.Day on entry are ignored.
void DOY2Date(std::int16_t N, DateRec& D) {
    JDN2Date(add(add(Date2JDN(firstOfYear(D.Year)), N), -1), D);
}

// Day 0 of the count was a Monday. Negative day numbers (far outside the exact
// range) keep the truncating remainder's sign, in its low 8 bits.
std::uint8_t Date2DOW(DateRec D) { return static_cast<std::uint8_t>(add(Date2JDN(D), 1) % 7); }

}  // namespace textmodes
