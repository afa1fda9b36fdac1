// The run time: start-up order, exit steps, halt and the fatal run-time error.
#pragma once

#include <string_view>

#include <textmodes/platform/runtime/callsite.h>
#include <textmodes/platform/runtime/export.h>

namespace pf {

// Start-up, the first statement of every program's main: the platform's own
// services, then every start-up step that the linked modules registered, in
// their order (the utility module before the LongString and complex modules).
// A fatal error in a step names the line of this call.
//
// What needs it ends the program with a one-line message on standard error
// and exit code 1 when it has not run (pf::misuseError): the complex module,
// and on a terminal the screen kit and the console's raw mode (startUp
// installs the handlers that give the terminal back on every way out).
//
// The library is single-threaded: every call comes from the thread that
// called startUp. A heap request, a console read or the screen kit's
// take-over from another thread ends the program the same way, naming the
// call; the rest is not checked.
TEXTMODES_API void startUp(int argc, char** argv, pf::CallSite where = pf::CallSite::current());

// A module's start-up step: a static object of this type in the module's
// source registers `step` to run from startUp in the given order. A step that
// can raise a fatal run-time error takes a place, and gets startUp's caller's.
inline constexpr int kStartUtility = 10;
inline constexpr int kStartModule = 20;
struct TEXTMODES_API StartupStep {
    StartupStep(int order, void (*step)());
    StartupStep(int order, void (*step)(pf::CallSite));
};

// A step run on the ways out that are not signals (normal end, halt, fatal
// error, Ctrl-C read as a key, a console read that fails), in the reverse
// order of registration. Used to flush files and restore the terminal; what
// a signal's way out must undo too goes in the exit table (cleanup.h).
TEXTMODES_API void onExit(void (*step)());

// Ends the program with an exit code after the exit steps.
[[noreturn]] TEXTMODES_API void halt(int code);

// A call the library cannot carry out (a heap size out of range, a module used
// before startUp): after the exit steps, `message` as one line on standard
// error, then the end of the program with exit code 1.
[[noreturn]] TEXTMODES_API void misuseError(std::string_view message);

// The fatal run-time error: pending output flushed, then the line
// "Runtime error NNN at <file>:<line>." on standard output, exit code N.
[[noreturn]] TEXTMODES_API void runError(int code, pf::CallSite where = pf::CallSite::current());

}  // namespace pf
