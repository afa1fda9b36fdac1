// The command-line parser on any tail, switch characters and separators,
// with the heap allowed a chosen number of blocks: the error and the switches
// against the model of the rules (tests/unit/cmdline/model.h); the switches
// that fit are kept in order, and nothing is left on the heap. The tail is
// either given, or the program's own, made from arguments of any bytes: that
// tail is every argument after a blank, UTF-8 characters of the code page as
// their codes (as the C library's converter reads them), at most 127
// characters.
#include <cstdint>
#include <string>
#include <vector>

#include <textmodes/modules/cmdline/cmdline.h>
#include <textmodes/platform/private/links.h>
#include <textmodes/platform/runtime/heap.h>
#include <textmodes/platform/runtime/os.h>
#include <textmodes/platform/text/cp437.h>
#include <textmodes/platform/private/testing.h>
#include "common.h"
#include "unit/cmdline/model.h"
#include "unit/text/utf8_reference.h"

namespace {

CharSet someSet(FuzzedDataProvider& in, const char* usual) {
    CharSet s = CharSet::of(usual);
    for (int n = in.ConsumeIntegralInRange(0, 3); n > 0; --n) s.add(in.ConsumeIntegral<std::uint8_t>());
    return s;
}

utf8ref::Converter converter;

std::string tailOf(const std::vector<std::string>& args) {
    std::string tail;
    for (std::size_t i = 1; i < args.size(); ++i) {
        tail += ' ';
        for (std::size_t at = 0; at < args[i].size();) {
            utf8ref::Reference u = converter.first(std::string_view(args[i]).substr(at));
            int code = u.kind == utf8ref::Reference::Valid && u.length > 1 ? pf::fromUnicode(u.value) : -1;
            if (code >= 0x80) {
                tail += static_cast<char>(code);
                at += u.length;
            } else {
                tail += args[i][at++];
            }
        }
    }
    return tail.substr(0, 127);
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
    const bool own = in.ConsumeBool();
    std::string tail;
    if (own) {   // the program's arguments
        std::vector<std::string> args{"program"};
        for (int n = in.ConsumeIntegralInRange(0, 6); n > 0; --n) {
            std::string arg = in.ConsumeRandomLengthString(60);
            std::erase(arg, '\0');   // an argument is a C string
            args.push_back(arg);
        }
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        pf::internal::setArguments(static_cast<int>(args.size()), argv.data());
        tail = tailOf(args);
        FUZZ_CHECK(pf::commandTail().str() == tail, "commandTail " + fuzz::shown(pf::commandTail().view()) +
                                                        " for " + fuzz::shown(tail));
    } else {
        tail = in.ConsumeRandomLengthString(255);
    }

    const std::uint32_t before = pf::heapMemAvail();
    cltest::Model want = cltest::model(tail, all, switches, separators);
    clInit();
    ShortString text(tail);
    std::int16_t error = -1;
    if (capped) pf::testing::heapFailAfter(blocks);
    clParse(own ? nullptr : &text, all, switches, separators, error);
    pf::testing::heapUnlimit();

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
