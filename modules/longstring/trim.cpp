#include "modules/longstring/private/internal.h"
#include "platform/memblock.h"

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
void trimBoth(LongString A, LongString B, Trimmed trimmed) {
    LongString copy = lsi::scratchCopy(A, A->length);
    LongString t = lsi::takeTemp(copy->length);
    trimTrail(copy, t, trimmed);
    trimLead(t, B, trimmed);
    lsDispose(copy);
}

}  // namespace

void lsTrimLead(LongString A, LongString B) { trimLead(A, B, Blanks{}); }
void lsTrimTrail(LongString A, LongString B) { trimTrail(A, B, Blanks{}); }
void lsTrim(LongString A, LongString B) { trimBoth(A, B, Blanks{}); }
LongString lsTrimLeadF(LongString A) { return lsi::intoTemp(A->length, [A](LongString t) { lsTrimLead(A, t); }); }
LongString lsTrimTrailF(LongString A) { return lsi::intoTemp(A->length, [A](LongString t) { lsTrimTrail(A, t); }); }
LongString lsTrimF(LongString A) { return lsi::intoTemp(A->length, [A](LongString t) { lsTrim(A, t); }); }

void lsTrimLeadSet(LongString A, const CharSet& CS, LongString B) { trimLead(A, B, Members{CS}); }
void lsTrimTrailSet(LongString A, const CharSet& CS, LongString B) { trimTrail(A, B, Members{CS}); }
void lsTrimSet(LongString A, const CharSet& CS, LongString B) { trimBoth(A, B, Members{CS}); }
LongString lsTrimLeadSetF(LongString A, const CharSet& CS) {
    return lsi::intoTemp(A->length, [&](LongString t) { lsTrimLeadSet(A, CS, t); });
}
LongString lsTrimTrailSetF(LongString A, const CharSet& CS) {
    return lsi::intoTemp(A->length, [&](LongString t) { lsTrimTrailSet(A, CS, t); });
}
LongString lsTrimSetF(LongString A, const CharSet& CS) {
    return lsi::intoTemp(A->length, [&](LongString t) { lsTrimSet(A, CS, t); });
}
