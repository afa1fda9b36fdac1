// The console's two line readers: the line editor on a terminal (or a test's
// keys) and the reader of redirected input, and the number read on top.
#include <textmodes/platform/terminal/console.h>

#include <charconv>
#include <span>
#include <string>

#include <textmodes/platform/runtime/runtime.h>
#include <textmodes/platform/terminal/keys.h>
#include "private/console_state.h"

namespace pf {

using console::con;
using console::Source;
using console::beforeRead;
using console::breakOff;
using console::nextKey;
using console::readMore;

namespace {

// The line editor: keys echoed as they are typed, Backspace taking the last
// one back, Enter (CR or LF) ending the line; at most 255 characters kept.
// A pasted text is text: its line ends (CR CR, CR LF, a CR or a LF alone,
// since terminals turn a pasted LF into CR) answer one line each, and its
// other control codes are neither commands nor kept.
ShortString editLine() {
    ShortString line;
    for (;;) {
        if (con.endOfInput && con.pending.empty()) halt(0);
        std::uint16_t k = nextKey();
        if (con.endOfInput && k == 0x0003 && con.pending.empty()) halt(0);
        std::uint8_t c = k & 0xFF;
        if (c == 13 || c == 10) {
            con.afterCr = c == 13;
            con.afterPastedCr = c == 13 && con.keyPasted;
            conWrite("\r\n");
            return line;
        }
        if (c < 32 && con.keyPasted) continue;
        if (c == 3) breakOff();
        if (c == 4 && line.empty()) halt(0);  // Ctrl-D on an empty line: the end of input
        if (c == 8) {
            if (!line.empty()) {
                --line.len;
                conWrite("\b \b");
            }
            continue;
        }
        if (c >= 32 && line.size() < 255) {
            line += static_cast<char>(c);
            conWrite(std::string_view(reinterpret_cast<const char*>(&c), 1));
        }
    }
}

// A redirected line: the bytes up to the next LF (a CR right before it
// dropped), UTF-8 turned into code page 437. Only the first 255 characters
// are kept; the rest of a longer line is read and dropped as it comes, so a
// line of any length takes no more memory than one block.
ShortString streamLine() {
    ShortString line;
    bool any = false;     // the line has begun: bytes of it were seen
    bool heldCr = false;  // a CR that ends the line if a LF follows
    auto keep = [&](std::uint8_t c) {
        if (line.size() < 255) line += static_cast<char>(c);
    };
    for (;;) {
        std::size_t lf = con.pending.find('\n');
        std::size_t end = lf == std::string::npos ? con.pending.size() : lf;
        auto* bytes = reinterpret_cast<const std::uint8_t*>(con.pending.data());
        std::span<const std::uint8_t> rest(bytes, end);
        std::size_t used = 0;
        bool more = lf == std::string::npos && !con.endOfInput;
        while (used < end) {
            KeyDecode d = decodeKey(rest.subspan(used), more);
            if (d.status == KeyDecode::Status::NeedMore) break;
            std::size_t n = d.consumed ? d.consumed : 1;
            used += n;
            any = true;
            if (d.status != KeyDecode::Status::Key || (d.code & 0xFF) == 0) continue;
            if (heldCr) keep('\r');
            heldCr = (d.code & 0xFF) == '\r';
            if (!heldCr) keep(static_cast<std::uint8_t>(d.code & 0xFF));
        }
        if (lf != std::string::npos && used == end) {
            con.pending.erase(0, lf + 1);
            return line;
        }
        con.pending.erase(0, used);
        if (!readMore(-1) && con.pending.empty()) {
            if (!any) halt(0);
            return line;
        }
    }
}

}  // namespace

ShortString conReadLine() {
    beforeRead();
    console::enterPasteMode();
    return con.source == Source::Stream ? streamLine() : editLine();
}

std::int32_t conReadInt(pf::CallSite where) {
    ShortString line = conReadLine();
    std::string_view s = line.view();
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    std::string_view digits = s;
    if (!digits.empty() && (digits.front() == '+')) digits.remove_prefix(1);
    std::int32_t value = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size() ||
        (s.front() == '+' && digits.front() == '-'))
        runError(106, where);
    return value;
}

}  // namespace pf
