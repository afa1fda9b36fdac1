#include <algorithm>

#include <textmodes/platform/text/memblock.h>
#include "private/internal.h"

namespace textmodes {

using lsi::u16;

void lsCharStr(char Ch, std::uint16_t Len, LongString A) {
    std::uint16_t n = std::min(Len, A->capacity);
    pf::memFill(A->chars(), n, static_cast<std::uint8_t>(Ch));
    A->length = n;
}

LongString lsCharStrF(char Ch, std::uint16_t Len, pf::CallSite where) {
    return lsi::intoTemp(Len, where, [&](LongString t) { lsCharStr(Ch, Len, t); });
}

void lsPadCh(LongString A, char Ch, std::uint16_t Len, LongString B) {
    std::uint16_t w = std::min(Len, B->capacity);
    std::uint16_t k = std::min(A->length, w);
    pf::memMove(A->chars(), B->chars(), k);
    pf::memFill(B->chars() + k, w - k, static_cast<std::uint8_t>(Ch));
    B->length = w;
}

void lsPad(LongString A, std::uint16_t Len, LongString B) { lsPadCh(A, lsBlank, Len, B); }

// The padded text is built in a ring temporary, which makes it safe for B to be A.
void lsLeftPadCh(LongString A, char Ch, std::uint16_t Len, LongString B, pf::CallSite where) {
    std::uint16_t w = std::min(Len, B->capacity);
    LongString work = lsi::takeTemp(w, where);
    std::uint16_t k = std::min(A->length, w);
    pf::memFill(work->chars(), w - k, static_cast<std::uint8_t>(Ch));
    pf::memMove(A->chars(), work->chars() + (w - k), k);
    work->length = w;
    lsTransfer(work, B);
}

LongString lsLeftPadChF(LongString A, char Ch, std::uint16_t Len, pf::CallSite where) {
    return lsi::intoTemp(Len, where, [&](LongString t) { lsLeftPadCh(A, Ch, Len, t, where); });
}

void lsLeftPad(LongString A, std::uint16_t Len, LongString B, pf::CallSite where) {
    lsLeftPadCh(A, lsBlank, Len, B, where);
}
LongString lsLeftPadF(LongString A, std::uint16_t Len, pf::CallSite where) {
    return lsLeftPadChF(A, lsBlank, Len, where);
}

// A width beyond B's capacity leaves B a plain copy of A; a width below A's
// length cuts it. Otherwise the text is padded on the left to
// Len - (Len - length) div 2, then on the right to Len.
void lsCenterCh(LongString A, char Ch, std::uint16_t Len, LongString B, pf::CallSite where) {
    lsTransfer(A, B);
    if (Len > B->capacity) return;
    if (Len < B->length) {
        B->length = Len;
        return;
    }
    lsLeftPadCh(B, Ch, u16(Len - (Len - B->length) / 2), B, where);
    lsPadCh(B, Ch, Len, B);
}

LongString lsCenterChF(LongString A, char Ch, std::uint16_t Len, pf::CallSite where) {
    return lsi::intoTemp(Len, where, [&](LongString t) { lsCenterCh(A, Ch, Len, t, where); });
}

void lsCenter(LongString A, std::uint16_t Len, LongString B, pf::CallSite where) {
    lsCenterCh(A, lsBlank, Len, B, where);
}
LongString lsCenterF(LongString A, std::uint16_t Len, pf::CallSite where) {
    return lsCenterChF(A, lsBlank, Len, where);
}

}  // namespace textmodes
