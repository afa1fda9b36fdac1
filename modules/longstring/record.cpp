/*
 * Makes and frees the heap records behind LongString, and copies and compares their text. lsInit
 * is where a block is allocated, and the scratch helpers at the end build on it, handing back
 * records that the caller must pass to lsDispose. Copies never grow the destination: they are cut
 * at its capacity, and the new length is stored after the characters have moved.
 */
#include <algorithm>
#include <cstring>
#include <new>

#include <textmodes/platform/runtime/heap.h>
#include <textmodes/platform/text/memblock.h>
#include "private/internal.h"

namespace textmodes {

CharSet lsDelimSet = CharSet::range(0, 32);

namespace lsi {
// The run-time error lsInit raises when the heap fails. takeTemp switches it to 251 around its own
// lsInit call, so the two kinds of failure can be told apart.
std::uint16_t allocError = 250;
}  // namespace lsi
const std::uint16_t& lsAllocError = lsi::allocError;

// The record is placed at the start of its block; the characters follow it.
bool lsInit(LongString& H, std::uint16_t Cap, pf::CallSite where) {
    // Too large a capacity returns false with H untouched, and no error is raised.
    if (Cap > lsMaxLength) return false;
    void* block = pf::heapAlloc(Cap + 4u);
    if (block == nullptr) pf::runError(lsAllocError, where);
    H = new (block) LsRecord{0, Cap};
    return true;
}

void lsDispose(LongString& H, pf::CallSite where) { pf::heapFree(H, where); }

std::uint16_t lsLength(LongString A) { return A->length; }

void lsTransfer(LongString A, LongString B) {
    // Copying a record onto itself would change nothing, so callers may pass the same record
    // twice.
    if (A == B) return;
    std::uint16_t n = std::min(A->length, B->capacity);
    pf::memMove(A->chars(), B->chars(), n);
    B->length = n;
}

void lsStr2LongString(ShortString S, LongString A) {
    if (A == nullptr) return;
    std::uint16_t n = std::min<std::uint16_t>(A->capacity, S.len);
    pf::memMove(S.ch, A->chars(), n);
    A->length = n;
}

LongString lsStr2LongStringF(ShortString S, pf::CallSite where) {
    LongString t = lsi::takeTemp(S.len, where);
    lsStr2LongString(S, t);
    return t;
}

ShortString lsLongString2Str(LongString A) {
    ShortString s;
    // The length must fit a byte: a text of 300 characters gives its first 255.
    s.len = static_cast<std::uint8_t>(std::min<std::uint16_t>(A->length, 255));
    pf::memMove(A->chars(), s.ch, s.len);
    return s;
}

lsCompResult lsComp(LongString A, LongString B) {
    // Length decides only when the common part is equal: "AB" against "ABC" compares two
    // characters, finds no difference and gives lsLess, while "B" against "ABC" is lsGreater at
    // the first character.
    lsCompResult byLength = A->length == B->length ? lsEqual : A->length < B->length ? lsLess : lsGreater;
    std::size_t n = std::min(A->length, B->length);
    if (n == 0) return byLength;
    int c = std::memcmp(A->chars(), B->chars(), n);  // memcmp compares unsigned bytes
    if (c == 0) return byLength;
    return c < 0 ? lsLess : lsGreater;
}

namespace lsi {

LongString scratchCopy(LongString A, std::uint16_t Cap, pf::CallSite where) {
    LongString w = nullptr;
    lsInit(w, Cap, where);
    lsTransfer(A, w);
    return w;
}

LongString scratchStr(ShortString S, std::uint16_t Cap, pf::CallSite where) {
    LongString w = nullptr;
    lsInit(w, Cap, where);
    lsStr2LongString(S, w);
    return w;
}

}  // namespace lsi

}  // namespace textmodes
