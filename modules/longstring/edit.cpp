#include <algorithm>

#include <textmodes/platform/text/memblock.h>
#include "private/internal.h"

namespace textmodes {

using lsi::u16;

namespace {

// Start 0 lies outside the positions; it is taken as 1, as the short-string
// routines of the run time do.
std::uint16_t firstPosition(std::uint16_t start) { return start == 0 ? 1 : start; }

// How many of Count characters from Start (1 <= Start <= length + 1) a text of `length` holds.
std::uint16_t available(std::uint16_t length, std::uint16_t start, std::uint16_t count) {
    return std::min<std::uint16_t>(count, u16(length - (start - 1)));
}

}  // namespace

void lsCopy(LongString A, std::uint16_t Start, std::uint16_t Count, LongString B) {
    if (B == nullptr) return;
    Start = firstPosition(Start);
    if (A == nullptr || Start > A->length) {
        B->length = 0;
        return;
    }
    std::uint16_t n = std::min(available(A->length, Start, Count), B->capacity);
    pf::memMove(A->chars() + Start - 1, B->chars(), n);
    B->length = n;
}

LongString lsCopyF(LongString A, std::uint16_t Start, std::uint16_t Count, pf::CallSite where) {
    return lsi::intoTemp(Count, where, [&](LongString t) { lsCopy(A, Start, Count, t); });
}

void lsDelete(LongString A, std::uint16_t Start, std::uint16_t Count, LongString B) {
    lsTransfer(A, B);
    Start = firstPosition(Start);
    if (Start > B->length) return;
    Count = available(B->length, Start, Count);
    char* at = B->chars() + Start - 1;
    pf::memMove(at + Count, at, B->length - (Start - 1) - Count);
    B->length = u16(B->length - Count);
}

LongString lsDeleteF(LongString A, std::uint16_t Start, std::uint16_t Count, pf::CallSite where) {
    Start = firstPosition(Start);
    if (Start > A->length) return nullptr;
    Count = available(A->length, Start, Count);
    LongString t = lsi::takeTemp(A->length - Count, where);
    lsi::append(t, A->chars(), Start - 1u);
    lsi::append(t, A->chars() + Start - 1 + Count, A->length - (Start - 1u) - Count);
    return t;
}

// B's share is placed first, so that C may be B as well as A: with C = A the
// text of A is already where it belongs and its copy moves nothing.
void lsConcat(LongString A, LongString B, LongString C) {
    std::uint16_t a = std::min(A->length, C->capacity);
    std::uint16_t b = std::min<std::uint16_t>(B->length, u16(C->capacity - a));
    pf::memMove(B->chars(), C->chars() + a, b);
    pf::memMove(A->chars(), C->chars(), a);
    C->length = u16(a + b);
}

LongString lsConcatF(LongString A, LongString B, pf::CallSite where) {
    LongString t = lsi::takeTemp(std::min<std::uint32_t>(A->length + B->length, lsMaxLength), where);
    lsConcat(A, B, t);
    return t;
}

void lsConcatStr(LongString A, ShortString S, LongString B, pf::CallSite where) {
    std::uint32_t joint = A->length + S.len;
    if (joint > lsMaxLength) return;
    LongString s = lsi::scratchStr(S, u16(joint), where);
    lsConcat(A, s, B);
    lsDispose(s, where);
}

LongString lsConcatStrF(LongString A, ShortString S, pf::CallSite where) {
    std::uint32_t joint = A->length + S.len;
    if (joint > lsMaxLength) return nullptr;
    LongString s = lsi::scratchStr(S, u16(joint), where);
    LongString t = lsConcatF(A, s, where);
    lsDispose(s, where);
    return t;
}

// Pos 0 counts as 1 and a Pos beyond A's end appends. The tail of A is moved
// right before B is copied into the gap, so that C may be A (and B may be A too).
void lsInsert(LongString A, LongString B, std::uint16_t Pos, LongString C) {
    Pos = std::min<std::uint16_t>(firstPosition(Pos), u16(A->length + 1u));
    std::uint16_t cap = C->capacity;
    std::uint16_t head = std::min<std::uint16_t>(u16(Pos - 1), cap);
    std::uint16_t mid = std::min<std::uint16_t>(B->length, u16(cap - head));
    std::uint16_t tail = std::min<std::uint16_t>(u16(A->length - head), u16(cap - head - mid));
    pf::memMove(A->chars(), C->chars(), head);
    pf::memMove(A->chars() + head, C->chars() + head + mid, tail);
    pf::memMove(B->chars(), C->chars() + head, mid);
    C->length = u16(head + mid + tail);
}

LongString lsInsertF(LongString A, LongString B, std::uint16_t Pos, pf::CallSite where) {
    return lsi::intoTemp(A->length + B->length, where, [&](LongString t) { lsInsert(A, B, Pos, t); });
}

void lsInsertStr(LongString A, ShortString S, std::uint16_t Pos, LongString C, pf::CallSite where) {
    LongString s = lsi::scratchStr(S, where);
    lsInsert(A, s, Pos, C);
    lsDispose(s, where);
}

LongString lsInsertStrF(LongString A, ShortString S, std::uint16_t Pos, pf::CallSite where) {
    LongString s = lsi::scratchStr(S, where);
    LongString t = lsInsertF(A, s, Pos, where);
    lsDispose(s, where);
    return t;
}

}  // namespace textmodes
