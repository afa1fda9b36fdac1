// The clock: today's date and the time of day.
#pragma once

#include <cstdint>

namespace pf {

struct ClockDate {
    int year, month, day;
    int dayOfWeek;  // 0 Sunday .. 6 Saturday
};
struct ClockTime {
    int hour, minute, second, hundredths;
};

ClockDate getDate();
ClockTime getTime();

// Test hook: a fixed clock. The environment setting TEXTMODES_FIXED_CLOCK, in
// the form "YYYY-MM-DD HH:MM:SS.hh", fixes it for a whole program run;
// clockFix does the same from a test, clockRelease lets the clock run again.
void clockFix(ClockDate date, ClockTime time);
void clockRelease();

}  // namespace pf
