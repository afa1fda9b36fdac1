/*
 * Hands out result records from one ring of heap records per routine; cxStartUp must fill the
 * rings before put can write to them.
 */
#include "private/rings.h"

#include <textmodes/platform/runtime/heap.h>
#include <textmodes/platform/runtime/runtime.h>

namespace textmodes {

std::int16_t cxError = 0;

namespace cx {
namespace {

constexpr int kRings = static_cast<int>(Ring::Count);

// Null until cxStartUp has run, which is how put detects a call made too early.
ComplexPtr records[kRings][cxRingSize] = {};
std::uint8_t next[kRings] = {};

}  // namespace

ComplexPtr put(Ring ring, Extended re, Extended im) {
    auto r = static_cast<int>(ring);
    ComplexPtr z = records[r][next[r]];
    // The records come from the module's start-up step.
    if (z == nullptr)
        pf::misuseError(
            "the complex module was called before pf::startUp; call pf::startUp(argc, argv) first in main");
    z->Re = re;
    z->Im = im;
    // With cxRingSize 4 the index runs 0, 1, 2, 3, 0, so the fifth result overwrites the first.
    next[r] = static_cast<std::uint8_t>((next[r] + 1) % cxRingSize);
    return z;
}

}  // namespace cx

void cxStartUp(pf::CallSite where) {
    for (auto& ring : cx::records)
        for (ComplexPtr& z : ring) {
            z = static_cast<ComplexPtr>(pf::heapAlloc(sizeof(Complex)));
            if (z == nullptr) pf::runError(203, where);
            *z = {0, 0};
        }
    for (auto& n : cx::next) n = 0;
    cxError = 0;
}

}  // namespace textmodes
