// The key decoder on any bytes. The same bytes fed whole and in pieces of any
// sizes (as reads from a terminal bring them) give the same keys and mouse
// reports; each step takes at least one byte and no more than it has; and a
// step that starts with a byte of 0x80 or more reads that character as the C
// library's UTF-8 converter does: a valid character of the code page is its
// code; any other character, and any sequence that spells a code no
// character has, and each stray byte or sequence broken off, reads as a
// character the code page lacks does (never as a control key). The event read
// of new programs takes the same key with its typed text: valid UTF-8, the
// bytes it took themselves where they are valid UTF-8 (U+FFFD for a broken
// piece), starting with the character the converter reads, and never more
// bytes than it has.
#include <cstdint>
#include <string>
#include <vector>

#include <textmodes/platform/terminal/keys.h>
#include <textmodes/platform/terminal/private/console_input.h>
#include <textmodes/platform/text/cp437.h>
#include "common.h"
#include "unit/text/utf8_reference.h"

namespace {

using Status = pf::KeyDecode::Status;

struct Event {
    Status status;
    std::uint16_t code;
    int button, column, row;
    bool press;
    bool operator==(const Event&) const = default;
};

utf8ref::Converter converter;

// How a character the code page lacks reads (the euro sign's key): the rule
// for every such character and for every sequence that spells a code none has.
bool readsAsALackingCharacter(const pf::KeyDecode& d) {
    static const std::uint8_t euro[] = {0xE2, 0x82, 0xAC};
    static const pf::KeyDecode rule = pf::decodeKey(euro, false);
    return d.status == rule.status && d.code == rule.code;
}

void checkUtf8Step(std::string_view at, const pf::KeyDecode& d, const std::string& context) {
    utf8ref::Reference want = converter.first(at);
    if (want.kind == utf8ref::Reference::Valid) {
        int code = pf::fromUnicode(want.value);
        FUZZ_CHECK(d.consumed == want.length, context);
        FUZZ_CHECK(code < 0 ? readsAsALackingCharacter(d) : d.status == Status::Key && d.code == code, context);
    } else if (want.kind == utf8ref::Reference::Invalid) {
        FUZZ_CHECK(readsAsALackingCharacter(d), context);
    }
}

// Whether the converter reads all of `s` as valid characters.
bool allValid(std::string_view s) {
    while (!s.empty()) {
        utf8ref::Reference r = converter.first(s);
        if (r.kind != utf8ref::Reference::Valid || r.length == 0) return false;
        s.remove_prefix(r.length);
    }
    return true;
}

// The key of a step with its typed text, as the event read takes it.
void checkTypedKey(std::string_view pending, const pf::KeyDecode& d, const std::string& context) {
    if (d.status != Status::Key) return;
    const pf::internal::TypedKey k = pf::internal::typedKey(pending, d);
    FUZZ_CHECK(k.consumed >= d.consumed && k.consumed <= pending.size(), "typed text took too much: " + context);
    const auto b0 = static_cast<unsigned char>(pending[0]);
    if (b0 == 0x1B || b0 < 0x20 || b0 == 0x7F) {
        FUZZ_CHECK(k.text.size() <= 1, "a control key's text: " + context);
        return;
    }
    FUZZ_CHECK(!k.text.empty(), "a typed character without text: " + context);
    const std::string_view taken = pending.substr(0, k.consumed);
    utf8ref::Reference first = converter.first(taken);
    if (allValid(taken)) {
        FUZZ_CHECK(k.text == taken, "the text is not the bytes typed: " + context);
    } else {
        FUZZ_CHECK(k.consumed == d.consumed && k.text == "\xEF\xBF\xBD", "a broken piece's text: " + context);
    }
    if (first.kind == utf8ref::Reference::Valid) {
        utf8ref::Reference again = converter.first(k.text);
        FUZZ_CHECK(again.kind == utf8ref::Reference::Valid && again.value == first.value, "the first character: " + context);
    }
}

// The keys of `pieces` as the console reads them: each piece comes when the
// decoder asks for more; after the last one nothing more comes.
std::vector<Event> read(const std::vector<std::string>& pieces, const std::string& all) {
    std::vector<Event> events;
    std::string pending;
    std::size_t next = 0;
    for (;;) {
        auto* bytes = reinterpret_cast<const std::uint8_t*>(pending.data());
        bool more = next < pieces.size();
        pf::KeyDecode d = pf::decodeKey({bytes, pending.size()}, true);
        if (d.status == Status::NeedMore || pending.empty()) {
            if (more) {
                pending += pieces[next++];
                continue;
            }
            if (pending.empty()) break;
            d = pf::decodeKey({bytes, pending.size()}, false);
            FUZZ_CHECK(d.status != Status::NeedMore, "waits with nothing to come: " + fuzz::shown(all));
        }
        FUZZ_CHECK(d.consumed >= 1 && d.consumed <= pending.size(), "took " + std::to_string(d.consumed) +
                                                                        " of " + fuzz::shown(pending));
        if (pieces.size() == 1) checkTypedKey(pending, d, fuzz::shown(pending.substr(0, 16)));
        if (static_cast<unsigned char>(pending[0]) >= 0x80) {
            checkUtf8Step(pending, d, "UTF-8 at " + fuzz::shown(pending.substr(0, 8)));
            FUZZ_CHECK(d.status != Status::Key || (d.code & 0xFF) >= 0x20, "a control key from UTF-8");
        }
        events.push_back({d.status, d.code, d.mouse.button, d.mouse.column, d.mouse.row, d.mouse.press});
        pending.erase(0, d.consumed);
    }
    return events;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (!converter.ok()) {
        std::fprintf(stderr, "no UTF-8 converter (iconv)\n");
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    pf::setKeyTerminal(in.ConsumeBool() ? "rxvt-unicode" : "xterm-256color");
    std::string bytes = in.ConsumeRandomLengthString(4096);
    std::vector<std::string> pieces;
    for (std::size_t at = 0; at < bytes.size();) {
        std::size_t n = in.ConsumeIntegralInRange<std::size_t>(1, 24);
        pieces.push_back(bytes.substr(at, n));
        at += n;
    }
    std::vector<Event> whole = read({bytes}, bytes);
    std::vector<Event> split = read(pieces, bytes);
    FUZZ_CHECK(whole == split, "split into " + std::to_string(pieces.size()) + " pieces: " + fuzz::shown(bytes));
    return 0;
}
