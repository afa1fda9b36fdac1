#include "private/internal.h"

namespace textmodes {

namespace {

// The number of characters from the start of A whose membership of
// lsDelimSet is `delimiter`.
std::uint16_t runLength(LongString A, bool delimiter) {
    std::uint16_t i = 0;
    while (i < A->length && lsDelimSet.has(A->chars()[i]) == delimiter) ++i;
    return i;
}

}  // namespace

// Leading delimiters go, then the word; the delimiter that ended the word stays.
ShortString lsGetNext(LongString A, pf::CallSite where) {
    LongString w = nullptr;
    lsInit(w, A->length, where);
    if (A->length > 0) {
        lsDelete(A, 1, runLength(A, true), A);
        if (A->length > 0) {
            std::uint16_t m = runLength(A, false);
            lsCopy(A, 1, m, w);
            lsDelete(A, 1, m, A);
        }
    }
    ShortString word = lsLongString2Str(w);
    lsDispose(w, where);
    return word;
}

}  // namespace textmodes
