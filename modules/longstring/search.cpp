/*
 * Finds and counts a pattern in a text, with or without regard to case. The public routines pick
 * the case rule and pass through position or count, which both rest on lsi::find. The ShortString
 * forms first turn the pattern into a scratch record, then call the matching LongString form.
 */
#include "private/internal.h"

namespace textmodes {

namespace {

// Turns the 0-based offset into a 1-based position: "BC" in "ABCD" is found at 1 and gives 2.
std::uint16_t position(LongString P, LongString A, bool ignoreCase) {
    return lsi::u16(lsi::find(P, A, 0, ignoreCase) + 1);  // not found (-1) gives 0
}

std::uint16_t count(LongString A, LongString P, bool ignoreCase) {
    std::uint16_t n = 0;
    std::size_t from = 0;
    // Continues after the whole match, so overlapping matches do not count: "AA" in "AAA" gives 1.
    // replaceAll steps the same way, and resultSize relies on the two agreeing.
    for (std::ptrdiff_t at; (at = lsi::find(P, A, from, ignoreCase)) >= 0; ++n)
        from = static_cast<std::size_t>(at) + P->length;
    return n;
}

// The ShortString forms search with a scratch record of the pattern.
template <class Fn>
std::uint16_t withScratch(ShortString S, pf::CallSite where, Fn fn) {
    LongString p = lsi::scratchStr(S, where);
    std::uint16_t r = fn(p);
    lsDispose(p, where);
    return r;
}

}  // namespace

std::uint16_t lsPos(LongString P, LongString A) { return position(P, A, false); }
std::uint16_t lsPosUC(LongString P, LongString A) { return position(P, A, true); }
std::uint16_t lsPosStr(ShortString S, LongString A, pf::CallSite where) {
    return withScratch(S, where, [A](LongString p) { return lsPos(p, A); });
}
std::uint16_t lsPosStrUC(ShortString S, LongString A, pf::CallSite where) {
    return withScratch(S, where, [A](LongString p) { return lsPosUC(p, A); });
}

std::uint16_t lsCount(LongString A, LongString P) { return count(A, P, false); }
std::uint16_t lsCountUC(LongString A, LongString P) { return count(A, P, true); }
std::uint16_t lsCountStr(LongString A, ShortString S, pf::CallSite where) {
    return withScratch(S, where, [A](LongString p) { return lsCount(A, p); });
}

}  // namespace textmodes
