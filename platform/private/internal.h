// Links between the platform's own parts; not for modules or programs.
#pragma once

// Private to the textmodes library: its own build defines TEXTMODES_BUILDING_LIBRARY.
#ifndef TEXTMODES_BUILDING_LIBRARY
#error "platform/private/internal.h is private to the textmodes library; include the public headers instead"
#endif

#include <string_view>

namespace pf::internal {

void flushTextFiles();                 // textfile.cpp: every open output file
void setArguments(int argc, char** argv);  // os.cpp: the program's arguments

// Whether the last byte written to handle 1 ended a line (textfile.cpp and
// console.cpp keep it), so that the fatal error report starts a line of its own.
void noteHandle1Write(std::string_view bytes);
bool handle1AtLineStart();

// cleanup.cpp: the table's actions on the ways out, for the run time's
// handlers; all three are async-signal-safe.
void cleanupRunAll();   // every way out: all actions, the table emptied
void cleanupStop();     // a stop: the terminals given back, the records kept
void cleanupResume();   // continued: the terminals taken over again

// console.cpp: the descriptor the console writes to.
int consoleOutput();

}  // namespace pf::internal
