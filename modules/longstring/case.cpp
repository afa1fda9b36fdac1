/*
 * Changes case by copying the text to the destination and mapping it there through a 256-entry
 * table, so a separate source stays unchanged.
 */
#include <array>

#include <textmodes/platform/text/cp437.h>
#include "private/internal.h"

namespace textmodes {

namespace {

void mapInto(LongString A, LongString B, const std::array<std::uint8_t, 256>& map) {
    lsTransfer(A, B);
    char* c = B->chars();
    // Unsigned, because where char is signed, code 129 would index the map at -127.
    for (std::uint16_t i = 0; i < B->length; ++i) c[i] = static_cast<char>(map[static_cast<std::uint8_t>(c[i])]);
}

LongString mapF(LongString A, const std::array<std::uint8_t, 256>& map, pf::CallSite where) {
    // A's length is read before anything else, so A must not be null.
    return lsi::intoTemp(A->length, where, [&](LongString t) { mapInto(A, t, map); });
}

}  // namespace

void lsUpcase(LongString A, LongString B) { mapInto(A, B, pf::kUpcaseMap); }
void lsLocase(LongString A, LongString B) { mapInto(A, B, pf::kLocaseMap); }
LongString lsUpcaseF(LongString A, pf::CallSite where) { return mapF(A, pf::kUpcaseMap, where); }
LongString lsLocaseF(LongString A, pf::CallSite where) { return mapF(A, pf::kLocaseMap, where); }

}  // namespace textmodes
