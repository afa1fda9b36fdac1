// What the library reads of a terminal's terminfo entry: the strings the
// console sends (the keypad's transmit mode, the line-drawing set), what the
// terminal shows of colours and styles, and the strings that erase, scroll,
// repeat and move for fewer bytes; private to the platform, not for modules
// or programs.
//
// The entry is read from its compiled file (the directories the terminfo
// library searches: $TERMINFO, ~/.terminfo, $TERMINFO_DIRS, /etc/terminfo,
// /lib/terminfo, /usr/share/terminfo), in either of its two formats (16-bit
// and 32-bit numbers), with its extended (user-defined) section; padding
// ($<5>) is left out of the strings. A string the entry lacks (or cancels)
// is empty, a number it lacks -1, a flag it lacks false.
//
// Parameterised strings (setaf, cup, csr, ...) are kept as the entry has them
// (%p1%d and the rest); expandCap evaluates one.
#pragma once

// Private to the textmodes library: its own build defines TEXTMODES_BUILDING_LIBRARY.
#ifndef TEXTMODES_BUILDING_LIBRARY
#error "platform/terminal/private/terminfo.h is private to the textmodes library; include the public headers instead"
#endif

#include <initializer_list>
#include <string>
#include <string_view>

namespace pf::internal {

struct TermStrings {
    // The console's strings.
    std::string keypadOn, keypadOff;   // smkx, rmkx: the keypad's transmit mode
    std::string acsOn, acsOff;         // smacs, rmacs: into and out of the line-drawing set
    std::string acsChars;              // acsc: pairs of a VT100 line-drawing name and the terminal's character for it
    std::string acsEnable;             // enacs: sent once before the line-drawing set is used

    // Colours and styles.
    int colors = -1;                   // colors: how many colours (-1: none said)
    int ncv = -1;                      // ncv: the styles that do not go with colours (bits of the standout order)
    bool rgb = false;                  // RGB (extended; a flag, a number or a string): setaf/setab take 24-bit values
    bool tc = false;                   // Tc (extended): the terminal takes 38;2;R;G;B whatever setaf says
    std::string setaf, setab;          // the foreground and background colour, by number
    std::string op;                    // the default colours back
    std::string sgr0;                  // every style off
    std::string bold, dim, sitm, smul, rev, blink, smxx;   // on: bold, dim, italic, underline, reverse, blink, strikethrough
    std::string ritm, rmul, rmxx;      // off: italic, underline, strikethrough (smxx, rmxx are extended)

    // Erasing, scrolling, repeating and moving.
    bool bce = false;                  // bce: erasing fills with the current background
    std::string el, ech, ed;           // erase to the end of the line, erase N characters, erase to the end of the screen
    std::string csr;                   // the scroll region (top and bottom rows, from 0)
    std::string ind, ri;               // scroll up one line (at the bottom), down one (at the top)
    std::string indn, rin;             // scroll up N lines, down N
    std::string il1, dl1, il, dl;      // insert and delete one line, N lines
    std::string rep;                   // repeat a character N times
    std::string cup, hpa, vpa;         // the cursor to a row and column, a column, a row (from 0)
};

// The entry for `term`; false (every field as it starts) where there is no
// readable entry.
bool readTermStrings(std::string_view term, TermStrings& out);

// The entry of the console's terminal: TERM's, read once.
const TermStrings& consoleTermStrings();

// The same from a compiled entry's bytes.
bool parseTermStrings(std::string_view file, TermStrings& out);

// A parameterised string with its parameters put in (the terminfo language:
// %p1..%p9, %d and the printf forms, %c, %s, %i, %{n}, %'c', arithmetic,
// comparisons, %? %t %e %;, the variables %Pa..%Pz and %PA..%PZ). Up to
// nine number parameters; the missing ones are 0.
std::string expandCap(std::string_view cap, std::initializer_list<int> params = {});

}  // namespace pf::internal
