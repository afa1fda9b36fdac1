// almanac: shows today's date and the current time through every routine of
// the dates module, then asks for dates, one after another, and shows what the
// module makes of each, until the user breaks the program off (Ctrl-C, or the
// end of input).
#include <cstdint>
#include <string_view>

#include <textmodes/modules/dates/dates.h>
#include <textmodes/modules/utility/utility.h>  // its start-up step records the screen state
#include <textmodes/platform/runtime/runtime.h>
#include <textmodes/platform/terminal/console.h>
#include <textmodes/platform/text/numtext.h>

namespace {

ShortString num(long long v) { return pf::intStr(v); }

// The names of the tables, or a plain "Month 13" / "Weekday 250" for a value the
// table has no entry for: a typed month of 0 or 13 and up, or a weekday of a
// day number far outside the calendar's range.
ShortString monthName(std::uint8_t month) {
    if (month >= 1 && month <= 12) return MonthNames[month];
    return ShortString("Month ") + num(month);
}

ShortString dayName(std::uint8_t weekday) {
    if (weekday < DayNames.size()) return DayNames[weekday];
    return ShortString("Weekday ") + num(weekday);
}

// Each clock reading below is a fresh one, so the times may differ by a second.
void showToday() {
    DateRec T;
    TimeRec R;
    JDN2Date(Today2JDN(), T);
    pf::conWriteLn(ShortString("Today is day number ") + num(Today2JDN()) + ", a " + DayNames[Date2DOW(T)]);
    pf::conWriteLn(ShortString("Today's date (TodayStr) is ") + TodayStr("="));
    pf::conWriteLn(ShortString("Today's date (JDN2Str) is ") + JDN2Str(Today2JDN(), "/"));
    pf::conWriteLn(ShortString("   as an ANSI string (YYYYMMDD) ") + TodayANSI());
    pf::conWriteLn();
    pf::conWriteLn(ShortString("The time in seconds since midnight is ") + num(Now2SSM()));
    pf::conWriteLn(ShortString("    the a.m./p.m. time is ") + NowTimeStr(":", false));
    pf::conWriteLn(ShortString("    the undelimited time is ") + NowTimeStr("", false));
    pf::conWriteLn();
    pf::conWriteLn(ShortString("    the military time is ") + NowTimeStr("", true));
    pf::conWriteLn(ShortString("    the 24-hour time is ") + NowTimeStr(":", true));
    SSM2Time(Now2SSM(), R);
    pf::conWriteLn(ShortString("    the 24-hour time (SSM2Time, Time2TimeStr) is ") + Time2TimeStr(R, ":", true));
    Now2Time(R);
    pf::conWriteLn(ShortString("    the 24-hour time (Now2Time, Time2TimeStr) is ") + Time2TimeStr(R, ":", true));
    pf::conWriteLn(ShortString("    the 24-hour time (Time2SSM, SSM2TimeStr) is ") + SSM2TimeStr(Time2SSM(R), ".", true));
    pf::conWriteLn();
    pf::conWriteLn("The remainder of this testing program will allow you to");
    pf::conWriteLn("  experiment with dates of your own choosing, entered as");
    pf::conWriteLn("  year, month, day in response to the prompts. ");
    pf::conWriteLn();
    pf::conWriteLn("\a  Note that the YEAR does not default to the 20th century.");
    pf::conWriteLn("<Ctrl-Break> out of this program.");
    pf::conWriteLn();
}

// A prompt is nine characters wide, ending in the character 175 and a blank.
// A reply that is not a decimal integer is the fatal run-time error 106; the
// end of input ends the program.
std::int32_t ask(std::string_view prompt) {
    pf::conWrite(prompt);
    pf::conWrite("\xAF ");
    return pf::conReadInt();
}

ShortString slashed(const DateRec& d) {
    return num(d.Month) + "/" + num(d.Day) + "/" + num(d.Year);
}

void showEntry() {
    DateRec D;
    D.Year = ask("Year   ");
    D.Month = static_cast<std::uint8_t>(ask("Month  "));
    D.Day = static_cast<std::uint8_t>(ask("Day    "));

    pf::conWriteLn();
    pf::conWriteLn("You entered:");
    pf::conWriteLn(ShortString("     ") + dayName(Date2DOW(D)) + ", " + monthName(D.Month) + " " + num(D.Day) + ", " +
         num(D.Year));
    pf::conWriteLn();

    // The entry, then its form normalised by the round trip through the day
    // number. D3 takes its year from the normalised D2, so that an entry carried
    // across a year end (2024-12-32) names the same day on both later lines.
    DateRec D2, D3;
    std::int32_t J = Date2JDN(D);
    JDN2Date(J, D2);
    std::int16_t N = Date2DOY(D2);
    D3.Year = D2.Year;
    DOY2Date(N, D3);
    std::uint8_t W = Date2DOW(D3);

    pf::conWriteLn(slashed(D) + " is day number " + num(J));
    pf::conWriteLn(slashed(D2) + " is day " + num(N) + " of the year.");
    pf::conWriteLn(monthName(D3.Month) + " " + num(D3.Day) + ", " + num(D3.Year) + " is a " + dayName(W));
    pf::conWriteLn();
    pf::conWriteLn();
}

}  // namespace

int main(int argc, char** argv) {
    pf::startUp(argc, argv);
    showToday();
    for (;;) showEntry();
}
