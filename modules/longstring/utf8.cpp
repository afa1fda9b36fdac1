// LongString text to and from UTF-8, by the platform's rule (utf8.h).
#include <textmodes/platform/text/cp437.h>
#include <textmodes/platform/text/utf8.h>
#include "private/internal.h"

namespace textmodes {

void lsUtf82LongString(std::string_view Utf8, LongString A, std::size_t* Replaced) {
    if (A == nullptr) {
        if (Replaced != nullptr) *Replaced = 0;
        return;
    }
    // The capacity limits what is written to the characters; the returned count becomes the
    // length.
    A->length = static_cast<std::uint16_t>(pf::utf8ToCp437(Utf8, A->chars(), A->capacity, Replaced));
}

LongString lsUtf82LongStringF(std::string_view Utf8, std::size_t* Replaced, pf::CallSite where) {
    // Set here because intoTemp skips the fill, and with it the count, when the result is too
    // long.
    if (Replaced != nullptr) *Replaced = 0;
    // The cap keeps a huge length from wrapping in 32 bits to a small one; 0x10000 is still above
    // the limit, so the result stays null.
    return lsi::intoTemp(static_cast<std::uint32_t>(std::min<std::size_t>(pf::utf8Length(Utf8), 0x10000)), where,
                         [&](LongString t) { lsUtf82LongString(Utf8, t, Replaced); });
}

std::string lsLongString2Utf8(LongString A) { return A == nullptr ? std::string() : pf::toUtf8(A->view()); }

}  // namespace textmodes
