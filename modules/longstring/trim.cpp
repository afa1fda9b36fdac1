#include <textmodes/platform/text/memblock.h>
#include "private/internal.h"

namespace textmodes {

namespace {

// Which characters a routine trims: codes up to lsBlank's, or the members of a set.
struct Blanks {
    bool operator()(char c) const {
        return static_cast<std::uint8_t>(c) <= static_cast<std::uint8_t>(lsBlank);
    }
};
struct Members {
    CharSet set;  // a copy, so the caller's set may change meanwhile
    bool operator()(char c) const { return set.has(c); }
};

// Finds the first character to keep; a text with none is left as it was.
template <class Trimmed>
void trimLead(LongString A, LongString B, Trimmed trimmed) {
    lsTransfer(A, B);
    std::uint16_t i = 0;
    while (i < B->length && trimmed(B->chars()[i])) ++i;
    if (i == B->length) return;
    pf::memMove(B->chars() + i, B->chars(), B->length - i);
    B->length = lsi::u16(B->length - i);
}

template <class Trimmed>
void trimTrail(LongString A, LongString B, Trimmed trimmed) {
    lsTransfer(A, B);
    while (B->length > 0 && trimmed(B->chars()[B->length - 1])) --B->length;
}

// The tail goes first (through a temporary), so a text made only of trimmed
// characters ends up empty.
template <class Trimmed>
void trimBoth(LongString A, LongString B, Trimmed trimmed, pf::CallSite where) {
    LongString copy = lsi::scratchCopy(A, A->length, where);
    LongString t = lsi::takeTemp(copy->length, where);
    trimTrail(copy, t, trimmed);
    trimLead(t, B, trimmed);
    lsDispose(copy, where);
}

}  // namespace

void lsTrimLead(LongString A, LongString B) { trimLead(A, B, Blanks{}); }
void lsTrimTrail(LongString A, LongString B) { trimTrail(A, B, Blanks{}); }
void lsTrim(LongString A, LongString B, pf::CallSite where) { trimBoth(A, B, Blanks{}, where); }
LongString lsTrimLeadF(LongString A, pf::CallSite where) {
    return lsi::intoTemp(A->length, where, [A](LongString t) { lsTrimLead(A, t); });
}
LongString lsTrimTrailF(LongString A, pf::CallSite where) {
    return lsi::intoTemp(A->length, where, [A](LongString t) { lsTrimTrail(A, t); });
}
LongString lsTrimF(LongString A, pf::CallSite where) {
    return lsi::intoTemp(A->length, where, [&](LongString t) { lsTrim(A, t, where); });
}

void lsTrimLeadSet(LongString A, const CharSet& CS, LongString B) { trimLead(A, B, Members{CS}); }
void lsTrimTrailSet(LongString A, const CharSet& CS, LongString B) { trimTrail(A, B, Members{CS}); }
void lsTrimSet(LongString A, const CharSet& CS, LongString B, pf::CallSite where) {
    trimBoth(A, B, Members{CS}, where);
}
LongString lsTrimLeadSetF(LongString A, const CharSet& CS, pf::CallSite where) {
    return lsi::intoTemp(A->length, where, [&](LongString t) { lsTrimLeadSet(A, CS, t); });
}
LongString lsTrimTrailSetF(LongString A, const CharSet& CS, pf::CallSite where) {
    return lsi::intoTemp(A->length, where, [&](LongString t) { lsTrimTrailSet(A, CS, t); });
}
LongString lsTrimSetF(LongString A, const CharSet& CS, pf::CallSite where) {
    return lsi::intoTemp(A->length, where, [&](LongString t) { lsTrimSet(A, CS, t, where); });
}

}  // namespace textmodes
