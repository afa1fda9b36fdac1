// The command-line module: a command tail turned into a list of switches, each
// a name with a typed value (text, real or integer), kept in order in one
// module-level doubly linked list.
//
// Syntax, in short: a switch character starts a new switch only after a
// separator has been seen since the last switch start, and only the first
// separator of a switch splits its name from its value. Blanks outside quotes
// are dropped. Text between apostrophes or double quotes is kept as typed,
// blanks included, and makes the value text. The first switch needs no switch
// character; one at its front stays in its name.
#pragma once

#include <cstddef>
#include <cstdint>

#include <textmodes/modules/lists/lists.h>
#include <textmodes/platform/text/types.h>
#include <textmodes/platform/runtime/export.h>

namespace textmodes {

// ---- The switch record ----

enum SwitchType : std::uint8_t { svString = 0, svReal = 1, svInteger = 2 };

// Laid out without gaps, as the list stores it: 256 + 1 + 256 bytes. Only the
// value form that ValueType names is meaningful. RealValue and IntValue sit at
// an odd offset: read them by value (a copy), never through a reference.
#pragma pack(push, 1)
struct SwitchRec {
    ShortString Name;      // as typed, without the switch character that started it
    SwitchType ValueType;
    union {
        ShortString StrValue{};
        Extended RealValue;
        std::int16_t IntValue;
    };
};
#pragma pack(pop)
static_assert(sizeof(SwitchRec) == 513);

// ---- Module state ----

extern TEXTMODES_API dlList SwitchList;  // the switches, item size sizeof(SwitchRec)
extern TEXTMODES_API bool FirstRead;     // the next clGetNext starts at the first switch

// A sign right after a separator belongs to the value.
inline constexpr CharSet SignChars = CharSet::of("+-");

// Markers in the work text of one parse; text characters with these codes are
// taken as the markers they equal.
inline constexpr char SwitchMark = 27;  // start of a switch
inline constexpr char ValueMark = 13;   // end of a name, start of its value
inline constexpr char QuoteMark = 3;    // an opening or closing quote

// clParse error codes.
inline constexpr std::int16_t clOk = 0;
inline constexpr std::int16_t clOpenApostrophe = 1;  // ' opened and not closed: nothing added
inline constexpr std::int16_t clOpenQuote = 2;       // " opened and not closed: nothing added
inline constexpr std::int16_t clNoMemory = 3;        // the switches before it stay, the rest are dropped

// ---- Parsing (parse.cpp) ----

// Parses CmdLine (nullptr: the program's own command tail) and appends its
// switches at the end of the list, leaving where clGetNext reads as it was.
// AllStrings stores every value as text.
TEXTMODES_API void clParse(const ShortString* CmdLine, bool AllStrings, CharSet SwitchChars, CharSet Separators,
             std::int16_t& ErrorCode);

// The work text of clParse: the markers in place of the syntax characters,
// starting with a SwitchMark unless empty. QuoteState is 0, or 1 / 2 for an
// apostrophe / double quote left open.
TEXTMODES_API ShortString clTokenize(const ShortString& Text, CharSet SwitchChars, CharSet Separators, int& QuoteState);

// Whether Text as a whole is an integer literal: optional leading blanks, an
// optional sign, then decimal digits up to 2147483647 or '$' and hex digits
// whose value fits in 32 bits. Value is the signed 32-bit result.
TEXTMODES_API bool clIntLiteral(const ShortString& Text, std::int32_t& Value);
// Whether Text as a whole is a real literal: optional leading blanks, an
// optional sign, digits with an optional point and fraction, an optional
// exponent from -4999 to 4999, and a value the extended real can hold.
TEXTMODES_API bool clRealLiteral(const ShortString& Text, Extended& Value);

// ---- The switch list (switches.cpp) ----

TEXTMODES_API void clInit();                       // empty list, FirstRead true; forgets, never releases
TEXTMODES_API bool clGetNext(SwitchRec& Switch);   // in order; after the last, False once, then from the first
TEXTMODES_API bool clPop(SwitchRec& Switch);       // copies out and removes the first switch
TEXTMODES_API void clFree();                       // releases the list; FirstRead unchanged
TEXTMODES_API char clSwitchChar();                 // the system's switch character: '/'

}  // namespace textmodes

// The classic names, global as well unless the program defines
// TEXTMODES_NO_GLOBAL_NAMES before its includes (then they are textmodes::).
#ifndef TEXTMODES_NO_GLOBAL_NAMES
using namespace textmodes;
#endif
