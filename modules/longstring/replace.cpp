#include "modules/longstring/private/internal.h"

namespace {

// The one procedure behind all twelve routines. A work copy of A is searched
// from the left; each piece before an occurrence, then the replacement (when
// N is given), is appended to D, and the consumed front of the work copy is
// passed over rather than deleted, so the cost stays linear in A's length
// however many occurrences there are. D may be A: from the first step on the
// text is read from the work copy. Exactly two scratch records are made, the
// work copy and, once an occurrence is found, the piece record; the pieces
// themselves go straight from the work copy to D, cut at D's capacity, which
// gives D what copying each through the piece record would.
void replaceAll(LongString A, LongString P, LongString N, LongString D, bool ignoreCase) {
    LongString work = lsi::scratchCopy(A, A->length);
    std::ptrdiff_t at = lsi::find(P, work, 0, ignoreCase);
    if (at < 0) {
        lsTransfer(work, D);
        lsDispose(work);
        return;
    }
    LongString piece = nullptr;
    lsInit(piece, A->length);
    D->length = 0;
    std::size_t from = 0;  // the front of the work copy consumed so far
    while (at >= 0) {
        lsi::append(D, work->chars() + from, static_cast<std::size_t>(at) - from);
        if (N) lsi::append(D, N->chars(), N->length);
        from = static_cast<std::size_t>(at) + P->length;
        at = lsi::find(P, work, from, ignoreCase);
    }
    lsi::append(D, work->chars() + from, work->length - from);
    lsDispose(piece);
    lsDispose(work);
}

// The size of the whole result, so that a function form's temporary is exact.
std::uint32_t resultSize(LongString A, LongString P, LongString N, bool ignoreCase) {
    std::uint32_t k = ignoreCase ? lsCountUC(A, P) : lsCount(A, P);
    std::int64_t size = A->length + static_cast<std::int64_t>(k) * ((N ? N->length : 0) - P->length);
    return static_cast<std::uint32_t>(size);  // never below 0: the occurrences lie inside A
}

LongString replaceAllF(LongString A, LongString P, LongString N, bool ignoreCase) {
    return lsi::intoTemp(resultSize(A, P, N, ignoreCase), [&](LongString t) { replaceAll(A, P, N, t, ignoreCase); });
}

// The ShortString forms: the pattern and the replacement as scratch records of their own lengths.
template <class Fn>
auto withScratch(ShortString S1, ShortString S2, Fn fn) {
    LongString p = lsi::scratchStr(S1);
    LongString n = lsi::scratchStr(S2);
    auto r = fn(p, n);
    lsDispose(n);
    lsDispose(p);
    return r;
}

}  // namespace

void lsRepAll(LongString A, LongString P, LongString N, LongString B) { replaceAll(A, P, N, B, false); }
LongString lsRepAllF(LongString A, LongString P, LongString N) { return replaceAllF(A, P, N, false); }
void lsRepAllUC(LongString A, LongString P, LongString N, LongString B) { replaceAll(A, P, N, B, true); }
LongString lsRepAllUCF(LongString A, LongString P, LongString N) { return replaceAllF(A, P, N, true); }

void lsRepAllStr(LongString A, ShortString S1, ShortString S2, LongString B) {
    withScratch(S1, S2, [&](LongString p, LongString n) { return lsRepAll(A, p, n, B), 0; });
}
LongString lsRepAllStrF(LongString A, ShortString S1, ShortString S2) {
    return withScratch(S1, S2, [&](LongString p, LongString n) { return lsRepAllF(A, p, n); });
}
void lsRepAllStrUC(LongString A, ShortString S1, ShortString S2, LongString B) {
    withScratch(S1, S2, [&](LongString p, LongString n) { return lsRepAllUC(A, p, n, B), 0; });
}
LongString lsRepAllStrUCF(LongString A, ShortString S1, ShortString S2) {
    return withScratch(S1, S2, [&](LongString p, LongString n) { return lsRepAllUCF(A, p, n); });
}

void lsDelAll(LongString A, LongString P, LongString B) { replaceAll(A, P, nullptr, B, false); }
LongString lsDelAllF(LongString A, LongString P) { return replaceAllF(A, P, nullptr, false); }

void lsDelAllStr(LongString A, ShortString S, LongString B) {
    LongString p = lsi::scratchStr(S);
    lsDelAll(A, p, B);
    lsDispose(p);
}
LongString lsDelAllStrF(LongString A, ShortString S) {
    LongString p = lsi::scratchStr(S);
    LongString t = lsDelAllF(A, p);
    lsDispose(p);
    return t;
}
