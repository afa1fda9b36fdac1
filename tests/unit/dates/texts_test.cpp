// Date and time texts, and the routines that read the clock.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include <textmodes/modules/dates/dates.h>
#include <textmodes/platform/runtime/clock.h>

namespace {

// Passed as a delimiter, this asks for no separator at all. In the 24-hour form of Time2TimeStr it
// also drops the seconds, so 14:05:09 becomes 1405.
const ShortString kEmpty;

// Month and day take at least two digits and the year at least four, with zeros filling on the
// left, even ahead of a minus sign: year -5 gives 00-5. Wider values of month and day are not cut,
// as 123/255/2000 shows.
TEST(DateTexts, Date2StrAndDate2ANSI) {
    struct Case {
        DateRec date;
        ShortString delim;
        std::string_view text, ansi;
    } cases[] = {
        {{1991, 12, 3}, "/", "12/03/1991", "19911203"},
        {{1991, 12, 3}, "=", "12=03=1991", "19911203"},
        {{1991, 12, 3}, kEmpty, "12031991", "19911203"},
        {{1991, 12, 3}, " ", "1200301991", "19911203"},   // a blank delimiter becomes '0' too
        {{1991, 12, 3}, "-/", "12-03-1991", "19911203"},  // only the first character counts
        {{91, 12, 3}, "/", "12/03/0091", "00911203"},
        {{12345, 1, 2}, "/", "01/02/1234", "123450102"},  // the year cut to 4 only in Date2Str
        {{-5, 1, 2}, "/", "01/02/00-5", "00-50102"},
        {{0, 3, 1}, "/", "03/01/0000", "00000301"},
        {{1992, 2, 31}, ".", "02.31.1992", "19920231"},   // as given: the texts carry nothing
        {{2000, 123, 255}, "/", "123/255/2000", "2000123255"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Date2Str(c.date, c.delim).view(), c.text) << c.text;
        EXPECT_EQ(Date2ANSI(c.date).view(), c.ansi) << c.ansi;
    }
}

TEST(DateTexts, ADelimiterOfCodeZeroIsDroppedAsAnEmptyOne) {
    // The explicit length 2 keeps the zero byte and the slash after it; a plain C string would end
    // at the zero and test only the empty delimiter. The slash must not be taken in its place.
    ShortString nul(std::string_view("\0/", 2));
    EXPECT_EQ(Date2Str({1991, 12, 3}, nul).view(), "12031991");
}

TEST(DateTexts, FromDayNumbers) {
    EXPECT_EQ(JDN2Str(2451545, "/").view(), "01/01/2000");
    EXPECT_EQ(JDN2Str(2448594, kEmpty).view(), "12031991");
    EXPECT_EQ(JDN2ANSI(2451545).view(), "20000101");
    // The year is not cut to four digits here: 1469902 followed by 10 and 18 makes eleven
    // characters.
    EXPECT_EQ(JDN2ANSI(538592031).view(), "14699021018");
}

TEST(DateTexts, Names) {
    const char* days[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    const char* months[] = {"January", "February", "March",     "April",   "May",      "June",
                            "July",    "August",   "September", "October", "November", "December"};
    for (unsigned w = 0; w < 7; ++w) EXPECT_EQ(DayNames[w].view(), days[w]);
    // MonthNames is indexed by the month number from 1, while DayNames starts at 0 with Sunday,
    // hence the m - 1 on the expected side only.
    for (unsigned m = 1; m <= 12; ++m) EXPECT_EQ(MonthNames[m].view(), months[m - 1]);
}

// In the 12-hour form the hour is taken modulo 24 to choose am or pm and modulo 12 for the digits,
// with 0 written as 12. Hour 255 leaves 15 after ten whole days, so it reads 03 pm; hour 36 leaves
// 12, so it reads 12 pm.
TEST(TimeTexts, Time2TimeStr) {
    struct Case {
        TimeRec time;
        ShortString delim;
        bool military;
        std::string_view text;
    } cases[] = {
        {{14, 5, 9}, ":", false, "02:05:09pm"},
        {{14, 5, 9}, kEmpty, false, "020509pm"},
        {{14, 5, 9}, kEmpty, true, "1405"},
        {{14, 5, 9}, ":", true, "14:05:09"},
        {{14, 5, 9}, ".", true, "14.05.09"},
        {{14, 5, 9}, " ", true, "14005009"},
        {{14, 5, 9}, " ", false, "02005009pm"},
        {{14, 5, 9}, ":-", true, "14:05:09"},
        {{0, 0, 0}, ":", false, "12:00:00am"},
        {{12, 0, 0}, ":", false, "12:00:00pm"},
        {{23, 59, 59}, ":", false, "11:59:59pm"},
        {{1, 0, 0}, ":", false, "01:00:00am"},
        {{11, 59, 59}, ":", false, "11:59:59am"},
        {{13, 0, 0}, ":", false, "01:00:00pm"},
        {{0, 0, 0}, kEmpty, true, "0000"},
        {{24, 0, 0}, ":", true, "24:00:00"},
        {{100, 5, 9}, ":", true, "100:05:09"},  // the hour keeps all its digits
        {{14, 100, 123}, ":", true, "14:10:12"}, // minute and second cut to two
        {{14, 5, 123}, kEmpty, true, "1405"},
        // Hours past the day in the 12-hour form: the hour of the days that follow.
        {{24, 0, 0}, ":", false, "12:00:00am"},
        {{25, 30, 0}, ":", false, "01:30:00am"},
        {{36, 0, 0}, ":", false, "12:00:00pm"},
        {{255, 0, 0}, ":", false, "03:00:00pm"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Time2TimeStr(c.time, c.delim, c.military).view(), c.text) << c.text;
}

// Every second of the day both ways, against the standard library's split.
TEST(Times, EverySecondOfTheDay) {
    int failures = 0;
    for (std::int32_t s = 0; s < 86400 && failures < 5; ++s) {
        std::chrono::hh_mm_ss hms{std::chrono::seconds{s}};
        // No second of the day has 99 in a field, so a field that SSM2Time failed to write would
        // show up as a mismatch.
        TimeRec t{99, 99, 99};
        SSM2Time(s, t);
        if (t.Hour != hms.hours().count() || t.Minute != hms.minutes().count() ||
            t.Second != hms.seconds().count() || Time2SSM(t) != s) {
            ++failures;
            ADD_FAILURE() << s << " gives " << int(t.Hour) << ":" << int(t.Minute) << ":" << int(t.Second);
        }
    }
    EXPECT_EQ(failures, 0);
}

TEST(Times, BeyondTheDay) {
    TimeRec t{};
    SSM2Time(86400, t);  // the hour is not reduced modulo 24
    EXPECT_EQ(t.Hour, 24);
    EXPECT_EQ(t.Minute, 0);
    EXPECT_EQ(t.Second, 0);
    EXPECT_EQ(SSM2TimeStr(86400, ":", true).view(), "24:00:00");
    EXPECT_EQ(SSM2TimeStr(0, kEmpty, true).view(), "0000");
    EXPECT_EQ(SSM2TimeStr(86399, ":", false).view(), "11:59:59pm");
    // 255 is the largest hour that fits the 8-bit field, so this is the last hour before the wrap
    // tested next.
    SSM2Time(255 * 3600 + 59 * 60 + 59, t);
    EXPECT_EQ(t.Hour, 255);
    SSM2Time(256 * 3600 + 60 + 2, t);  // each field keeps its low 8 bits
    EXPECT_EQ(t.Hour, 0);
    EXPECT_EQ(t.Minute, 1);
    EXPECT_EQ(t.Second, 2);
    // Division toward zero gives hour 0 with -61 left over, then minute -1 and second -1; in 8
    // bits each -1 is stored as 255.
    SSM2Time(-61, t);  // truncating: minus one minute and minus one second
    EXPECT_EQ(t.Hour, 0);
    EXPECT_EQ(t.Minute, 255);
    EXPECT_EQ(t.Second, 255);
    EXPECT_EQ(Time2SSM({23, 59, 59}), 86399);
    // Out-of-range fields are weighted and added as they stand, giving 933555, so the sum needs
    // more than 16 bits.
    EXPECT_EQ(Time2SSM({255, 255, 255}), 255 * 3600 + 255 * 60 + 255);
}

class Clock : public ::testing::Test {
protected:
    // This runs after each test of the fixture, even when an assertion has failed, so every
    // clockFix is followed by a release before another test starts.
    void TearDown() override { pf::clockRelease(); }
    static void fix(int y, int mo, int d, int h, int mi, int s, int hs) { pf::clockFix({y, mo, d, 0}, {h, mi, s, hs}); }
};

TEST_F(Clock, TodayAndNow) {
    // With 99 hundredths, rounding would give 36001 seconds instead of 10 x 3600 = 36000. The date
    // is a leap day, so the day number and both texts have to handle 29 February.
    fix(2024, 2, 29, 10, 0, 0, 99);
    DateRec d{};
    Today2Date(d);
    EXPECT_EQ(d.Year, 2024);
    EXPECT_EQ(d.Month, 2);
    EXPECT_EQ(d.Day, 29);
    EXPECT_EQ(Today2JDN(), 2460370);
    EXPECT_EQ(TodayStr("=").view(), "02=29=2024");
    EXPECT_EQ(TodayANSI().view(), "20240229");
    EXPECT_EQ(Now2SSM(), 36000);  // the hundredths are dropped, not rounded
    TimeRec t{};
    Now2Time(t);
    EXPECT_EQ(Time2TimeStr(t, ":", true).view(), "10:00:00");
    EXPECT_EQ(NowTimeStr(":", false).view(), "10:00:00am");
    EXPECT_EQ(NowTimeStr(kEmpty, true).view(), "1000");
}

TEST_F(Clock, EachCallReadsTheClockAfresh) {
    fix(1991, 12, 3, 23, 59, 59, 50);
    EXPECT_EQ(Today2JDN(), 2448594);
    EXPECT_EQ(Now2SSM(), 86399);
    // Moving the clock half a second across midnight raises the day number by one and drops the
    // seconds from 86399 to 0. A date or time kept from the earlier calls would fail here.
    fix(1991, 12, 4, 0, 0, 0, 0);
    EXPECT_EQ(Today2JDN(), 2448595);
    EXPECT_EQ(TodayStr("/").view(), "12/04/1991");
    EXPECT_EQ(Now2SSM(), 0);
    EXPECT_EQ(NowTimeStr(":", false).view(), "12:00:00am");
}

}  // namespace
