// The few strings of a terminal's terminfo entry that the console sends: the
// keypad's transmit mode and the terminal's line-drawing set; private to the
// platform, not for modules or programs.
//
// The entry is read from its compiled file (the directories the terminfo
// library searches: $TERMINFO, ~/.terminfo, $TERMINFO_DIRS, /etc/terminfo,
// /lib/terminfo, /usr/share/terminfo), in either of its two formats; only the
// standard strings are read, and padding ($<5>) is left out.
#pragma once

// Private to the textmodes library: its own build defines TEXTMODES_BUILDING_LIBRARY.
#ifndef TEXTMODES_BUILDING_LIBRARY
#error "platform/terminal/private/terminfo.h is private to the textmodes library; include the public headers instead"
#endif

#include <string>
#include <string_view>

namespace pf::internal {

struct TermStrings {
    std::string keypadOn, keypadOff;   // smkx, rmkx: the keypad's transmit mode
    std::string acsOn, acsOff;         // smacs, rmacs: into and out of the line-drawing set
    std::string acsChars;              // acsc: pairs of a VT100 line-drawing name and the terminal's character for it
    std::string acsEnable;             // enacs: sent once before the line-drawing set is used
};

// The strings of the entry for `term`; false (all strings empty) where there
// is no readable entry.
bool readTermStrings(std::string_view term, TermStrings& out);

// The strings for the console's terminal: the entry of TERM, read once.
const TermStrings& consoleTermStrings();

// The same from a compiled entry's bytes.
bool parseTermStrings(std::string_view file, TermStrings& out);

}  // namespace pf::internal
