#include "private/internal.h"

namespace textmodes {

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
void replaceAll(LongString A, LongString P, LongString N, LongString D, bool ignoreCase, pf::CallSite where) {
    LongString work = lsi::scratchCopy(A, A->length, where);
    std::ptrdiff_t at = lsi::find(P, work, 0, ignoreCase);
    if (at < 0) {
        lsTransfer(work, D);
        lsDispose(work, where);
        return;
    }
    LongString piece = nullptr;
    lsInit(piece, A->length, where);
    D->length = 0;
    std::size_t from = 0;  // the front of the work copy consumed so far
    while (at >= 0) {
        lsi::append(D, work->chars() + from, static_cast<std::size_t>(at) - from);
        if (N) lsi::append(D, N->chars(), N->length);
        from = static_cast<std::size_t>(at) + P->length;
        at = lsi::find(P, work, from, ignoreCase);
    }
    lsi::append(D, work->chars() + from, work->length - from);
    lsDispose(piece, where);
    lsDispose(work, where);
}

// The size of the whole result, so that a function form's temporary is exact.
std::uint32_t resultSize(LongString A, LongString P, LongString N, bool ignoreCase) {
    std::uint32_t k = ignoreCase ? lsCountUC(A, P) : lsCount(A, P);
    std::int64_t size = A->length + static_cast<std::int64_t>(k) * ((N ? N->length : 0) - P->length);
    return static_cast<std::uint32_t>(size);  // never below 0: the occurrences lie inside A
}

LongString replaceAllF(LongString A, LongString P, LongString N, bool ignoreCase, pf::CallSite where) {
    return lsi::intoTemp(resultSize(A, P, N, ignoreCase), where,
                         [&](LongString t) { replaceAll(A, P, N, t, ignoreCase, where); });
}

// The ShortString forms: the pattern and the replacement as scratch records of their own lengths.
template <class Fn>
auto withScratch(ShortString S1, ShortString S2, pf::CallSite where, Fn fn) {
    LongString p = lsi::scratchStr(S1, where);
    LongString n = lsi::scratchStr(S2, where);
    auto r = fn(p, n);
    lsDispose(n, where);
    lsDispose(p, where);
    return r;
}

}  // namespace

void lsRepAll(LongString A, LongString P, LongString N, LongString B, pf::CallSite where) {
    replaceAll(A, P, N, B, false, where);
}
LongString lsRepAllF(LongString A, LongString P, LongString N, pf::CallSite where) {
    return replaceAllF(A, P, N, false, where);
}
void lsRepAllUC(LongString A, LongString P, LongString N, LongString B, pf::CallSite where) {
    replaceAll(A, P, N, B, true, where);
}
LongString lsRepAllUCF(LongString A, LongString P, LongString N, pf::CallSite where) {
    return replaceAllF(A, P, N, true, where);
}

void lsRepAllStr(LongString A, ShortString S1, ShortString S2, LongString B, pf::CallSite where) {
    withScratch(S1, S2, where, [&](LongString p, LongString n) { return lsRepAll(A, p, n, B, where), 0; });
}
LongString lsRepAllStrF(LongString A, ShortString S1, ShortString S2, pf::CallSite where) {
    return withScratch(S1, S2, where, [&](LongString p, LongString n) { return lsRepAllF(A, p, n, where); });
}
void lsRepAllStrUC(LongString A, ShortString S1, ShortString S2, LongString B, pf::CallSite where) {
    withScratch(S1, S2, where, [&](LongString p, LongString n) { return lsRepAllUC(A, p, n, B, where), 0; });
}
LongString lsRepAllStrUCF(LongString A, ShortString S1, ShortString S2, pf::CallSite where) {
    return withScratch(S1, S2, where, [&](LongString p, LongString n) { return lsRepAllUCF(A, p, n, where); });
}

void lsDelAll(LongString A, LongString P, LongString B, pf::CallSite where) {
    replaceAll(A, P, nullptr, B, false, where);
}
LongString lsDelAllF(LongString A, LongString P, pf::CallSite where) {
    return replaceAllF(A, P, nullptr, false, where);
}

void lsDelAllStr(LongString A, ShortString S, LongString B, pf::CallSite where) {
    LongString p = lsi::scratchStr(S, where);
    lsDelAll(A, p, B, where);
    lsDispose(p, where);
}
LongString lsDelAllStrF(LongString A, ShortString S, pf::CallSite where) {
    LongString p = lsi::scratchStr(S, where);
    LongString t = lsDelAllF(A, p, where);
    lsDispose(p, where);
    return t;
}

}  // namespace textmodes
