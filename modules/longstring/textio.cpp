#include <algorithm>

#include <textmodes/platform/files/ioresult.h>
#include "private/internal.h"

namespace textmodes {

namespace {

bool checking = true;
std::uint16_t status = 0;

constexpr std::uint16_t kChunk = 255;

// An error latched by an earlier call and never fetched stops the program
// before this call touches its file or string.
void pendingCheck(pf::CallSite where) {
    if (status != 0) pf::runError(status, where);
}

// Takes over the platform's pending result (which clears it). The first error
// of a call stays latched: a later step that succeeds (the flush after a
// failed write) does not wipe it. True while no error is latched.
bool latch(pf::CallSite where) {
    int result = pf::ioResult();
    if (status == 0) status = static_cast<std::uint16_t>(result);
    if (checking && status != 0) pf::runError(status, where);
    return status == 0;
}

// Appends one chunk of a line. A chunk that would take A past 65517 characters
// is cut at A's capacity like any other, so the text read stays one unbroken
// start of the line.
void appendChunk(LongString A, const ShortString& s, pf::CallSite where) {
    if (A->length + s.len <= lsMaxLength)
        lsConcatStr(A, s, A, where);
    else
        lsi::append(A, s.ch, s.len);
}

}  // namespace

const bool& lsIoChecking = checking;
const std::uint16_t& lsIoStatus = status;

void lsIoCheckOn() { checking = true; }
void lsIoCheckOff() { checking = false; }

std::uint16_t lsIoResult() {
    std::uint16_t r = status;
    status = 0;
    return r;
}

void lsReadLn(pf::TextFile& F, LongString A, pf::CallSite where) {
    pendingCheck(where);
    pf::IoCheckOff off;  // the module decides itself whether an error stops the program
    A->length = 0;
    while (!pf::Eoln(F) && A->length < A->capacity) {
        ShortString s = pf::ReadStr(F);
        if (!latch(where)) return;  // A keeps what was read; the rest of the line stays
        appendChunk(A, s, where);
    }
    pf::ReadLn(F);
    latch(where);
}

void lsWriteLn(pf::TextFile& F, LongString A, pf::CallSite where) {
    pendingCheck(where);
    pf::IoCheckOff off;
    LongString w = lsi::scratchCopy(A, A->length, where);
    for (std::uint16_t n = A->length / kChunk; n > 0; --n) {
        pf::Write(F, w->view().substr(0, kChunk));
        latch(where);
        pf::Flush(F);
        if (!latch(where)) {
            lsDispose(w, where);
            return;
        }
        lsDelete(w, 1, kChunk, w);
    }
    pf::WriteLn(F, w->view());
    latch(where);
    pf::Flush(F);
    latch(where);
    lsDispose(w, where);
}

}  // namespace textmodes
