// The dates module on any date, day number, time and delimiter: day numbers,
// day of the week and of the year against std::chrono's calendar over the
// exact range it shares with the module (1 March of year 0 to the end of year
// 32767), day numbers back and forth over the whole exact range, and the date
// and time texts against their rules written with std::string.
#include <chrono>
#include <cstdint>
#include <string>

#include <textmodes/modules/dates/dates.h>
#include "common.h"

namespace {

constexpr std::int32_t kFirstExact = 1721120, kLastExact = 538592031;   // 1 March of year 0 .. the module's last
// Added to a count of days from 1970 to give a day number: 1 March of year 0 is -719468, so
// 1721120.
constexpr std::int32_t kUnixEpoch = 2440588;                            // 1 January 1970

// Pads on the left and never cuts; callers that need a fixed width cut the result themselves.
std::string pad(long long v, std::size_t width) {
    std::string s = std::to_string(v);
    return s.size() < width ? std::string(width - s.size(), ' ') + s : s;
}

// Code-0 characters dropped, blanks turned into '0'.
std::string zeroFilled(std::string s) {
    // This is how an absent delimiter, passed as code 0, vanishes. A blank delimiter turns into
    // '0' below like the padding.
    std::erase(s, '\0');
    for (char& c : s)
        if (c == ' ') c = '0';
    return s;
}

// The year keeps its first four characters, so 12345 reads 1234, while a month of 255 stays whole.
// 7 March 45 with '-' gives 03-07-0045.
std::string dateText(const DateRec& d, char delim) {
    return zeroFilled(pad(d.Month, 2) + delim + pad(d.Day, 2) + delim + pad(d.Year, 4).substr(0, 4));
}

// Unlike dateText, the year is not cut: 1 January 32767 gives nine digits, 327670101.
std::string ansiText(const DateRec& d) {
    std::string s = pad(d.Year, 4) + pad(d.Month, 2) + pad(d.Day, 2);
    for (char& c : s)
        if (c == ' ') c = '0';
    return s;
}

// The 24-hour form keeps the hour as it stands, even 255; the 12-hour form wraps it first, so 255
// becomes 15 and reads 03 with pm.
std::string timeText(const TimeRec& t, char delim, bool military) {
    int hour = t.Hour;
    std::string suffix;
    if (!military) {
        hour %= 24;
        suffix = hour < 12 ? "am" : "pm";
        hour = hour == 0 ? 12 : hour > 12 ? hour - 12 : hour;
    }
    std::string s = pad(hour, 2) + delim + pad(t.Minute, 2).substr(0, 2);
    // Seconds are left out in just one case, 24-hour without a delimiter: 7:05:09 gives 0705, but
    // 070509am in 12-hour form.
    if (!military || delim != '\0') s += delim + pad(t.Second, 2).substr(0, 2);
    return zeroFilled(s) + suffix;
}

std::string show(const DateRec& d) {
    return std::to_string(d.Year) + "-" + std::to_string(d.Month) + "-" + std::to_string(d.Day);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace std::chrono;
    FuzzedDataProvider in(data, size);
    // Braces fix the order of the draws, left to right. Reordering draws changes what a saved
    // input means.
    DateRec d{in.ConsumeIntegral<std::int32_t>(), in.ConsumeIntegral<std::uint8_t>(), in.ConsumeIntegral<std::uint8_t>()};
    if (in.ConsumeBool()) d.Year = in.ConsumeIntegralInRange(-2, 32767);   // mostly a year the calendars share
    const ShortString delim(in.ConsumeRandomLengthString(3));
    // The model takes the first character alone, though up to three are passed to the module.
    const char dc = delim.empty() ? '\0' : delim.ch[0];
    const bool military = in.ConsumeBool();
    const std::string context = "date " + show(d) + " delimiter " + fuzz::shown(delim.view());

    FUZZ_CHECK(Date2Str(d, delim).str() == dateText(d, dc), context + ": Date2Str " + Date2Str(d, delim).str());
    FUZZ_CHECK(Date2ANSI(d).str() == ansiText(d), context + ": Date2ANSI " + Date2ANSI(d).str());

    const year_month_day ymd{year{static_cast<int>(d.Year)}, month{d.Month}, day{d.Day}};
    // d.Year itself is tested because std::chrono::year holds an unspecified value when given a
    // number outside its range, and ok() could then accept a wrong year.
    if (d.Year >= 0 && d.Year <= 32767 && ymd.ok() && (d.Year > 0 || d.Month >= 3)) {
        const sys_days days{ymd};
        const std::int32_t j = days.time_since_epoch().count() + kUnixEpoch;
        FUZZ_CHECK(Date2JDN(d) == j, context + ": day number " + std::to_string(Date2JDN(d)));
        FUZZ_CHECK(Date2DOW(d) == weekday{days}.c_encoding(), context + ": day of the week");
        // Counted from 1 January as day 1: 1 March of the leap year 0 is day 61.
        const sys_days newYear{year_month_day{ymd.year(), January, day{1}}};
        FUZZ_CHECK(Date2DOY(d) == (days - newYear).count() + 1, context + ": day of the year");
        // Month and day start at 0, which no valid date has, so a record left unfilled fails the
        // check.
        DateRec back{d.Year, 0, 0};
        DOY2Date(Date2DOY(d), back);
        FUZZ_CHECK(back.Year == d.Year && back.Month == d.Month && back.Day == d.Day, context + ": DOY2Date");
    }

    // Any day number of the exact range back and forth; outside it, no fault.
    const std::int32_t anyJ = in.ConsumeIntegral<std::int32_t>();
    const std::int32_t j = in.ConsumeBool() ? in.ConsumeIntegralInRange(kFirstExact, kLastExact) : anyJ;
    DateRec fromJ{};
    JDN2Date(j, fromJ);
    if (j >= kFirstExact && j <= kLastExact) {
        // A round trip alone could hold for a month or day out of range, so both are bounded
        // first.
        FUZZ_CHECK(fromJ.Month >= 1 && fromJ.Month <= 12 && fromJ.Day >= 1 && fromJ.Day <= 31,
                   "day number " + std::to_string(j) + ": " + show(fromJ));
        FUZZ_CHECK(Date2JDN(fromJ) == j, "day number " + std::to_string(j) + ": " + show(fromJ));
        FUZZ_CHECK(JDN2Str(j, delim).str() == dateText(fromJ, dc), "JDN2Str " + std::to_string(j));
        FUZZ_CHECK(JDN2ANSI(j).str() == ansiText(fromJ), "JDN2ANSI " + std::to_string(j));
    }

    const TimeRec t{in.ConsumeIntegral<std::uint8_t>(), in.ConsumeIntegral<std::uint8_t>(),
                    in.ConsumeIntegral<std::uint8_t>()};
    const std::string tc = "time " + std::to_string(t.Hour) + ":" + std::to_string(t.Minute) + ":" +
                           std::to_string(t.Second) + " delimiter " + fuzz::shown(delim.view()) +
                           (military ? " 24-hour" : " 12-hour");
    FUZZ_CHECK(Time2TimeStr(t, delim, military).str() == timeText(t, dc, military),
               tc + ": " + Time2TimeStr(t, delim, military).str());
    // The upper bound is 921599 seconds, which is 255:59:59, the last time with an hour that fits
    // a byte.
    const std::int32_t ssm = in.ConsumeBool() ? in.ConsumeIntegralInRange(0, 256 * 3600 - 1) : in.ConsumeIntegral<std::int32_t>();
    TimeRec split{};
    SSM2Time(ssm, split);
    if (ssm >= 0 && ssm < 256 * 3600) {
        // The bounds make the split unique: 3661 seconds must come as 1:01:01, although 0:61:01
        // adds up to the same.
        FUZZ_CHECK(Time2SSM(split) == ssm && split.Minute < 60 && split.Second < 60, "seconds " + std::to_string(ssm));
        FUZZ_CHECK(SSM2TimeStr(ssm, delim, military).str() == timeText(split, dc, military), "seconds " + std::to_string(ssm));
    }
    return 0;
}
