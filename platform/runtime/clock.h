// The clock: today's date and the time of day.
#pragma once

#include <cstdint>

#include <textmodes/platform/runtime/export.h>

namespace pf {

struct ClockDate {
    int year, month, day;
    int dayOfWeek;  // 0 Sunday .. 6 Saturday
};
struct ClockTime {
    int hour, minute, second, hundredths;
};

TEXTMODES_API ClockDate getDate();
TEXTMODES_API ClockTime getTime();

// Test hook: a fixed clock. The environment setting TEXTMODES_FIXED_CLOCK, in
// the form "YYYY-MM-DD HH:MM:SS.hh", fixes it for a whole program run;
// clockFix does the same from a test, clockRelease lets the clock run again.
TEXTMODES_API void clockFix(ClockDate date, ClockTime time);
TEXTMODES_API void clockRelease();

}  // namespace pf
