// The Quillet module: long strings of up to 65517 characters.
//
// A LongString is a handle (null, or a reference to one heap record); copying a
// handle never copies text. Most operations come in two forms: the procedure
// form writes a caller's destination record (given last) and cuts its result at
// that record's capacity; the function form, named with a trailing F, returns a
// ring temporary sized to hold the whole result (see the ring below).
// The destination may be the first source. `Str` in a name marks a ShortString
// argument, `UC` matching without regard to case (code page 437).
//
// Every routine that can stop the program (a heap that cannot supply a record
// or a temporary, a double release, an I/O error) takes the caller's place as
// a defaulted last argument, so that the fatal run-time error names the line
// of the program's call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <textmodes/platform/runtime/callsite.h>
#include <string>
#include <string_view>

#include <textmodes/platform/files/textfile.h>
#include <textmodes/platform/runtime/runtime.h>
#include <textmodes/platform/text/types.h>
#include <textmodes/platform/runtime/export.h>

namespace textmodes {

// ---- The record (record.cpp) ----

// One heap block of capacity + 4 bytes: the two fields, then the characters.
struct LsRecord {
    std::uint16_t length;    // characters in use, 0 to capacity
    std::uint16_t capacity;  // fixed when the record is made

    char* chars() { return reinterpret_cast<char*>(this + 1); }
    const char* chars() const { return reinterpret_cast<const char*>(this + 1); }
    std::string_view view() const { return {chars(), length}; }
};
static_assert(sizeof(LsRecord) == 4);
using LongString = LsRecord*;

inline constexpr std::uint16_t lsMaxLength = 65517;  // a record never needs more than 65521 bytes

enum lsCompResult : std::uint8_t { lsLess = 0, lsEqual = 1, lsGreater = 2 };

// ---- Module settings and state ----

inline constexpr char lsBlank = ' ';  // fill of padding and centring; plain trimming removes codes <= it
extern TEXTMODES_API CharSet lsDelimSet;            // word delimiters of lsGetNext, initially codes 0 to 32
extern TEXTMODES_API const std::uint16_t& lsAllocError;  // fatal error code of a failed heap request: 250, 251 in the ring
extern TEXTMODES_API const bool& lsIoChecking;           // set by lsIoCheckOn / lsIoCheckOff
extern TEXTMODES_API const std::uint16_t& lsIoStatus;    // latched result of the last text I/O step

// ---- Records and conversions (record.cpp) ----

// Makes a record of capacity Cap (at most 65517; above that false and H unchanged).
// A heap that cannot supply it is the fatal run-time error lsAllocError.
TEXTMODES_API bool lsInit(LongString& H, std::uint16_t Cap, pf::CallSite where = pf::CallSite::current());
// Releases the record (null does nothing); H becomes null. A handle the heap
// never gave, or one released already, is the fatal run-time error 204.
TEXTMODES_API void lsDispose(LongString& H, pf::CallSite where = pf::CallSite::current());
TEXTMODES_API std::uint16_t lsLength(LongString A);
TEXTMODES_API void lsTransfer(LongString A, LongString B);  // B := A, cut at B's capacity
TEXTMODES_API void lsStr2LongString(ShortString S, LongString A);  // a null A is ignored
TEXTMODES_API LongString lsStr2LongStringF(ShortString S, pf::CallSite where = pf::CallSite::current());
TEXTMODES_API ShortString lsLongString2Str(LongString A);  // the first 255 characters at most
TEXTMODES_API lsCompResult lsComp(LongString A, LongString B);  // unsigned codes; a prefix sorts first

// ---- The ring of temporaries (ring.cpp) ----

// Function forms take their results from a ring of RingSize slots (a build
// setting, TEXTMODES_RING_SIZE, 25 by default, at most MaxRingSize). Taking a
// temporary releases the record its slot held, so a temporary stays valid until
// RingSize further temporaries have been taken. Callers never release them.
inline constexpr std::uint8_t MaxRingSize = 100;
extern TEXTMODES_API const std::uint8_t& RingSize;
// The module's start-up step: lowers a RingSize above 100 (with two console
// lines saying so) and clears the ring. Registered below for every program.
TEXTMODES_API void lsStartUp();
// The ring as it stands, for inspection: the handle in slot i (0 to 99), and the
// slot used last (-1 before the first temporary).
TEXTMODES_API LongString lsRingSlot(int i);
TEXTMODES_API int lsRingPosition();

// ---- Search and count (search.cpp) ----
// The pattern comes first in the position routines, second in the count routines.

TEXTMODES_API std::uint16_t lsPos(LongString P, LongString A);  // first occurrence of P in A, 0 if none or P empty
TEXTMODES_API std::uint16_t lsPosStr(ShortString S, LongString A, pf::CallSite where = pf::CallSite::current());
TEXTMODES_API std::uint16_t lsPosUC(LongString P, LongString A);
TEXTMODES_API std::uint16_t lsPosStrUC(ShortString S, LongString A, pf::CallSite where = pf::CallSite::current());
TEXTMODES_API std::uint16_t lsCount(LongString A, LongString P);  // occurrences left to right, without overlap
TEXTMODES_API std::uint16_t lsCountStr(LongString A, ShortString S, pf::CallSite where = pf::CallSite::current());
TEXTMODES_API std::uint16_t lsCountUC(LongString A, LongString P);

// ---- Copy, delete, concatenate, insert (edit.cpp) ----
// A Start or Pos of 0 counts as 1; a Pos beyond A's length + 1 appends.

TEXTMODES_API void lsCopy(LongString A, std::uint16_t Start, std::uint16_t Count, LongString B);  // null B ignored
// capacity Count
TEXTMODES_API LongString lsCopyF(LongString A, std::uint16_t Start, std::uint16_t Count, pf::CallSite where = pf::CallSite::current());
TEXTMODES_API void lsDelete(LongString A, std::uint16_t Start, std::uint16_t Count, LongString B);
// null when Start > length
TEXTMODES_API LongString lsDeleteF(LongString A, std::uint16_t Start, std::uint16_t Count, pf::CallSite where = pf::CallSite::current());
TEXTMODES_API void lsConcat(LongString A, LongString B, LongString C);  // C := A + B
TEXTMODES_API LongString lsConcatF(LongString A, LongString B, pf::CallSite where = pf::CallSite::current());  // cut at 65517
// B unchanged when A + S exceeds 65517
TEXTMODES_API void lsConcatStr(LongString A, ShortString S, LongString B, pf::CallSite where = pf::CallSite::current());
TEXTMODES_API LongString lsConcatStrF(LongString A, ShortString S, pf::CallSite where = pf::CallSite::current());
TEXTMODES_API void lsInsert(LongString A, LongString B, std::uint16_t Pos, LongString C);  // B before position Pos
TEXTMODES_API LongString lsInsertF(LongString A, LongString B, std::uint16_t Pos, pf::CallSite where = pf::CallSite::current());
TEXTMODES_API void lsInsertStr(LongString A, ShortString S, std::uint16_t Pos, LongString C, pf::CallSite where = pf::CallSite::current());
TEXTMODES_API LongString lsInsertStrF(LongString A, ShortString S, std::uint16_t Pos, pf::CallSite where = pf::CallSite::current());

// ---- Replace and delete every occurrence (replace.cpp) ----
// Leftmost first, never overlapping; inserted text is not searched again.
// Function forms return null when the result would exceed 65517 characters.

TEXTMODES_API void lsRepAll(LongString A, LongString P, LongString N, LongString B, pf::CallSite where = pf::CallSite::current());
TEXTMODES_API LongString lsRepAllF(LongString A, LongString P, LongString N, pf::CallSite where = pf::CallSite::current());
TEXTMODES_API void lsRepAllStr(LongString A, ShortString S1, ShortString S2, LongString B, pf::CallSite where = pf::CallSite::current());
TEXTMODES_API LongString lsRepAllStrF(LongString A, ShortString S1, ShortString S2, pf::CallSite where = pf::CallSite::current());
TEXTMODES_API void lsRepAllUC(LongString A, LongString P, LongString N, LongString B, pf::CallSite where = pf::CallSite::current());
TEXTMODES_API LongString lsRepAllUCF(LongString A, LongString P, LongString N, pf::CallSite where = pf::CallSite::current());
TEXTMODES_API void lsRepAllStrUC(LongString A, ShortString S1, ShortString S2, LongString B, pf::CallSite where = pf::CallSite::current());
TEXTMODES_API LongString lsRepAllStrUCF(LongString A, ShortString S1, ShortString S2, pf::CallSite where = pf::CallSite::current());
TEXTMODES_API void lsDelAll(LongString A, LongString P, LongString B, pf::CallSite where = pf::CallSite::current());
TEXTMODES_API LongString lsDelAllF(LongString A, LongString P, pf::CallSite where = pf::CallSite::current());
TEXTMODES_API void lsDelAllStr(LongString A, ShortString S, LongString B, pf::CallSite where = pf::CallSite::current());
TEXTMODES_API LongString lsDelAllStrF(LongString A, ShortString S, pf::CallSite where = pf::CallSite::current());

// ---- Fill, pad and centre (pad.cpp) ----
// A width above the destination's capacity is lowered to it; a text longer than
// the width keeps its first characters.

TEXTMODES_API void lsCharStr(char Ch, std::uint16_t Len, LongString A);  // Len copies of Ch
TEXTMODES_API LongString lsCharStrF(char Ch, std::uint16_t Len, pf::CallSite where = pf::CallSite::current());
TEXTMODES_API void lsPadCh(LongString A, char Ch, std::uint16_t Len, LongString B);  // fill on the right
TEXTMODES_API void lsPad(LongString A, std::uint16_t Len, LongString B);
// fill on the left (1 temporary)
TEXTMODES_API void lsLeftPadCh(LongString A, char Ch, std::uint16_t Len, LongString B, pf::CallSite where = pf::CallSite::current());
TEXTMODES_API LongString lsLeftPadChF(LongString A, char Ch, std::uint16_t Len, pf::CallSite where = pf::CallSite::current());
TEXTMODES_API void lsLeftPad(LongString A, std::uint16_t Len, LongString B, pf::CallSite where = pf::CallSite::current());
TEXTMODES_API LongString lsLeftPadF(LongString A, std::uint16_t Len, pf::CallSite where = pf::CallSite::current());
// Centred, an odd fill character on the left; a width above B's capacity leaves a plain copy.
TEXTMODES_API void lsCenterCh(LongString A, char Ch, std::uint16_t Len, LongString B, pf::CallSite where = pf::CallSite::current());
TEXTMODES_API LongString lsCenterChF(LongString A, char Ch, std::uint16_t Len, pf::CallSite where = pf::CallSite::current());
TEXTMODES_API void lsCenter(LongString A, std::uint16_t Len, LongString B, pf::CallSite where = pf::CallSite::current());
TEXTMODES_API LongString lsCenterF(LongString A, std::uint16_t Len, pf::CallSite where = pf::CallSite::current());

// ---- Trim (trim.cpp) ----
// Plain trimming removes codes up to lsBlank's; the Set forms remove members of CS.
// A text made only of such characters keeps them under TrimLead, becomes empty otherwise.

TEXTMODES_API void lsTrimLead(LongString A, LongString B);
TEXTMODES_API LongString lsTrimLeadF(LongString A, pf::CallSite where = pf::CallSite::current());
TEXTMODES_API void lsTrimTrail(LongString A, LongString B);
TEXTMODES_API LongString lsTrimTrailF(LongString A, pf::CallSite where = pf::CallSite::current());
TEXTMODES_API void lsTrim(LongString A, LongString B, pf::CallSite where = pf::CallSite::current());  // both ends (1 temporary)
TEXTMODES_API LongString lsTrimF(LongString A, pf::CallSite where = pf::CallSite::current());
TEXTMODES_API void lsTrimLeadSet(LongString A, const CharSet& CS, LongString B);
TEXTMODES_API LongString lsTrimLeadSetF(LongString A, const CharSet& CS, pf::CallSite where = pf::CallSite::current());
TEXTMODES_API void lsTrimTrailSet(LongString A, const CharSet& CS, LongString B);
TEXTMODES_API LongString lsTrimTrailSetF(LongString A, const CharSet& CS, pf::CallSite where = pf::CallSite::current());
// both ends (1 temporary)
TEXTMODES_API void lsTrimSet(LongString A, const CharSet& CS, LongString B, pf::CallSite where = pf::CallSite::current());
TEXTMODES_API LongString lsTrimSetF(LongString A, const CharSet& CS, pf::CallSite where = pf::CallSite::current());

// ---- Case (case.cpp) ----

TEXTMODES_API void lsUpcase(LongString A, LongString B);  // code page 437 upper case
TEXTMODES_API LongString lsUpcaseF(LongString A, pf::CallSite where = pf::CallSite::current());
TEXTMODES_API void lsLocase(LongString A, LongString B);  // code page 437 lower case
TEXTMODES_API LongString lsLocaseF(LongString A, pf::CallSite where = pf::CallSite::current());

// ---- Text I/O with a latched result (textio.cpp) ----
// While checking is on (the default) an I/O error stops the program at once;
// while it is off the code waits in lsIoStatus until lsIoResult fetches it, and
// the next lsReadLn or lsWriteLn stops the program if it was never fetched.

TEXTMODES_API void lsIoCheckOn();
TEXTMODES_API void lsIoCheckOff();
TEXTMODES_API std::uint16_t lsIoResult();  // lsIoStatus, which is then cleared
// One line of any length into A (cut at its capacity; the rest of the line is skipped).
TEXTMODES_API void lsReadLn(pf::TextFile& F, LongString A, pf::CallSite where = pf::CallSite::current());
// A as one line, in chunks of 255 characters, the file flushed after each.
TEXTMODES_API void lsWriteLn(pf::TextFile& F, LongString A, pf::CallSite where = pf::CallSite::current());

// ---- Words (getnext.cpp) ----

// Removes the next word (delimiters lsDelimSet) from A and returns its first 255 characters.
TEXTMODES_API ShortString lsGetNext(LongString A, pf::CallSite where = pf::CallSite::current());

// The module's start-up step (lsStartUp), registered by every program that includes this header.
// (Not from the library's own sources, which define TEXTMODES_LIBRARY_SOURCE:
// a shared library then runs only the steps of the modules a program uses.)
#ifndef TEXTMODES_LIBRARY_SOURCE
inline const pf::StartupStep longStringStartup{pf::kStartModule, lsStartUp};
#endif

// ---- UTF-8 text (utf8.cpp) ----

// UTF-8 text into A by the rule of platform/text/utf8.h: one code page 437
// code per character, '?' for each the code page lacks and each broken
// piece, their number in *Replaced when it is given; cut at A's capacity
// (what is cut is not counted). A null A is ignored (nothing replaced).
TEXTMODES_API void lsUtf82LongString(std::string_view Utf8, LongString A, std::size_t* Replaced = nullptr);
// The same in a temporary of the text's length; null (nothing replaced) when
// the text has more than 65517 characters.
TEXTMODES_API LongString lsUtf82LongStringF(std::string_view Utf8, std::size_t* Replaced = nullptr,
                              pf::CallSite where = pf::CallSite::current());
// A's text in UTF-8 (control codes as themselves); empty for null.
TEXTMODES_API std::string lsLongString2Utf8(LongString A);
}  // namespace textmodes

// The classic names, global as well unless the program defines
// TEXTMODES_NO_GLOBAL_NAMES before its includes (then they are textmodes::).
#ifndef TEXTMODES_NO_GLOBAL_NAMES
using namespace textmodes;
#endif
