// The command-line parser on any tail, switch characters and separators,
// with the heap allowed a chosen number of blocks: the error and the switches
// against the model of the rules (tests/unit/cmdline/model.h); the switches
// that fit are kept in order, and nothing is left on the heap.
#include <cstdint>
#include <string>

#include <textmodes/modules/cmdline/cmdline.h>
#include <textmodes/platform/runtime/heap.h>
#include "common.h"
#include "unit/cmdline/model.h"

namespace {

CharSet someSet(FuzzedDataProvider& in, const char* usual) {
    CharSet s = CharSet::of(usual);
    for (int n = in.ConsumeIntegralInRange(0, 3); n > 0; --n) s.add(in.ConsumeIntegral<std::uint8_t>());
    return s;
}

bool same(const SwitchRec& got, const cltest::Want& want) {
    if (got.Name.view() != want.name || got.ValueType != want.type) return false;
    switch (want.type) {
        case svString: return got.StrValue.view() == want.text;
        case svInteger: return got.IntValue == want.integer;
        case svReal: return got.RealValue == want.real;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const bool all = in.ConsumeBool();
    const CharSet switches = someSet(in, in.ConsumeBool() ? "-/" : "/");
    const CharSet separators = someSet(in, in.ConsumeBool() ? "=:" : "=");
    const bool capped = in.ConsumeBool();
    const long blocks = in.ConsumeIntegralInRange<long>(0, 20);
    const std::string tail = in.ConsumeRandomLengthString(255);

    const std::uint32_t before = pf::heapMemAvail();
    cltest::Model want = cltest::model(tail, all, switches, separators);
    clInit();
    ShortString text(tail);
    std::int16_t error = -1;
    if (capped) pf::heapFailAfter(blocks);
    clParse(&text, all, switches, separators, error);
    pf::heapUnlimit();

    const std::string context = "tail " + fuzz::shown(tail) + (capped ? ", " + std::to_string(blocks) + " blocks" : "");
    // Each switch takes two blocks of the heap: its list node and its record.
    std::size_t room = capped ? static_cast<std::size_t>(blocks / 2) : want.switches.size();
    std::size_t stored = std::min(room, want.switches.size());
    int wantError = want.error != 0 ? want.error : stored < want.switches.size() ? clNoMemory : clOk;
    FUZZ_CHECK(error == wantError, context + ": error " + std::to_string(error));
    FUZZ_CHECK(dlCount(SwitchList) == static_cast<std::int32_t>(stored), context);
    SwitchRec r;
    for (std::size_t i = 0; i < stored; ++i) {
        FUZZ_CHECK(clPop(r), context);
        FUZZ_CHECK(same(r, want.switches[i]), context + ", switch " + std::to_string(i) + " [" + r.Name.str() + "]");
    }
    FUZZ_CHECK(!clPop(r), context);
    FUZZ_CHECK(pf::heapMemAvail() == before, context + ": the heap is not as it was");
    return 0;
}
