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

// The line goes straight into A, in one read: as the pieces of 255 would
// take it, up to A's capacity and on to the end of the piece that reaches
// it, whose characters beyond the capacity are dropped. When a read fails, A
// keeps the pieces read whole before the failure, as a read piece by piece
// would have appended them, and the rest of the line stays.
void lsReadLn(pf::TextFile& F, LongString A, pf::CallSite where) {
    pendingCheck(where);
    pf::IoCheckOff off;  // the module decides itself whether an error stops the program
    std::size_t n = pf::ReadChars(F, A->chars(), A->capacity);
    if (n == A->capacity && n % kChunk != 0 && !pf::ioPending()) {
        char beyond[kChunk];
        n += pf::ReadChars(F, beyond, kChunk - n % kChunk);
    }
    A->length = static_cast<std::uint16_t>(std::min<std::size_t>(n, A->capacity));
    if (!latch(where)) {
        A->length = static_cast<std::uint16_t>(std::min<std::size_t>(n / kChunk * kChunk, A->capacity));
        return;
    }
    pf::ReadLn(F);
    latch(where);
}

// The chunks are written from the scratch copy where they stand: the same
// text, the same flush after each, without moving what is left forward.
void lsWriteLn(pf::TextFile& F, LongString A, pf::CallSite where) {
    pendingCheck(where);
    pf::IoCheckOff off;
    LongString w = lsi::scratchCopy(A, A->length, where);
    std::string_view text = w->view();
    for (std::uint16_t n = A->length / kChunk; n > 0; --n) {
        pf::Write(F, text.substr(0, kChunk));
        latch(where);
        pf::Flush(F);
        if (!latch(where)) {
            lsDispose(w, where);
            return;
        }
        text.remove_prefix(kChunk);
    }
    pf::WriteLn(F, text);
    latch(where);
    pf::Flush(F);
    latch(where);
    lsDispose(w, where);
}

}  // namespace textmodes
