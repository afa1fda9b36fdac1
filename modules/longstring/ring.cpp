/*
 * Lends out temporary records from a fixed table in rotation, so function forms can return a
 * LongString that their caller need not dispose. takeTemp steps to the next slot, frees what was
 * there and puts a fresh record in it. A temporary therefore lives only until the ring comes round
 * to its slot again, and must not be kept longer.
 */
#include <algorithm>

#include <textmodes/platform/terminal/console.h>
#include <textmodes/platform/text/numtext.h>
#include "private/internal.h"

namespace textmodes {

#ifndef TEXTMODES_RING_SIZE
#define TEXTMODES_RING_SIZE 25
#endif
static_assert(TEXTMODES_RING_SIZE >= 2,
              "TEXTMODES_RING_SIZE must be at least 2: routines that take two temporaries in one call need two slots");
static_assert(TEXTMODES_RING_SIZE <= 255, "TEXTMODES_RING_SIZE must fit in 8 bits (a value above 100 is lowered to 100)");

namespace lsi {
extern std::uint16_t allocError;
}  // namespace lsi

namespace {

std::uint8_t ringSize = TEXTMODES_RING_SIZE;
LongString slots[MaxRingSize] = {};
// The slot handed out last; -1 makes the first temporary use slot 0.
std::int8_t position = -1;

}  // namespace

const std::uint8_t& RingSize = ringSize;

void lsStartUp() {
    if (ringSize > MaxRingSize) {
        pf::conWriteLn(ShortString("RingSize (") + pf::intStr(ringSize) + ") > MaxRingSize (" +
                       pf::intStr(MaxRingSize) + ")");
        pf::conWriteLn(ShortString("Resetting to ") + pf::intStr(MaxRingSize));
        ringSize = MaxRingSize;
    }
    // Only forgets the pointers; no record is freed here.
    std::fill(std::begin(slots), std::end(slots), nullptr);
    position = -1;
}

LongString lsRingSlot(int i) { return i >= 0 && i < MaxRingSize ? slots[i] : nullptr; }
int lsRingPosition() { return position; }

namespace lsi {

LongString takeTemp(std::uint32_t L, pf::CallSite where) {
    std::uint16_t saved = allocError;
    // lsInit reads this code if the heap fails; it is put back below so that later direct lsInit
    // calls report their own error.
    allocError = 251;
    // The start-up step has lowered the size to at most 100; the bound keeps the
    // index inside the table even for code that runs before it.
    int size = std::min<int>(ringSize, MaxRingSize);
    // With 25 slots, position 24 is followed by (24 + 1) % 25 = 0.
    position = static_cast<std::int8_t>((position + 1) % size);
    LongString& slot = slots[position];
    lsDispose(slot, where);
    // The slot is a reference, so lsInit stores the new record in the table itself.
    if (L <= lsMaxLength) lsInit(slot, static_cast<std::uint16_t>(L), where);
    allocError = saved;
    return slot;
}

}  // namespace lsi

}  // namespace textmodes
