// The console's two line readers: the line editor on a terminal (or a test's
// keys) and the reader of redirected input, and the number read on top.
#include <textmodes/platform/terminal/console.h>

#include <array>
#include <charconv>
#include <cstring>
#include <span>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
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
        if (c == 3 && !con.ctrlCIsKey) breakOff();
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

// Bytes that stand for themselves in a redirected line: every ASCII code but
// NUL (no key), CR (part of a line end before LF), ESC (the start of a key's
// sequence) and DEL (Backspace, 8).
constexpr auto kPlain = [] {
    std::array<bool, 256> t{};
    for (int c = 1; c < 0x7F; ++c) t[c] = c != '\r' && c != 0x1B;
    return t;
}();

// The end of the run of plain bytes from `from`, before `end`: sixteen or
// eight bytes at a time while all are printable ASCII (0x20 to 0x7E), then
// one by one.
std::size_t plainRun(const std::uint8_t* bytes, std::size_t from, std::size_t end) {
#if defined(__SSE2__)
    const __m128i below = _mm_set1_epi8(0x1F), above = _mm_set1_epi8(0x7F);
    while (from + 16 <= end) {  // as signed bytes, the printable ones lie between 0x1F and 0x7F
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + from));
        __m128i printable = _mm_and_si128(_mm_cmpgt_epi8(v, below), _mm_cmplt_epi8(v, above));
        if (_mm_movemask_epi8(printable) != 0xFFFF) break;
        from += 16;
    }
#endif
    constexpr std::uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
    while (from + 8 <= end) {
        std::uint64_t x;
        std::memcpy(&x, bytes + from, 8);
        // A byte of 0x7F or more, or one below 0x20, sets its high bit here.
        if ((x | (x + ones) | ((x - 0x20 * ones) & ~x)) & highs) break;
        from += 8;
    }
    while (from < end && kPlain[bytes[from]]) ++from;
    return from;
}

// A redirected line: the bytes up to the next LF (a CR right before it
// dropped, as the text files' reader drops it; a CR anywhere else, the very
// end of the input included, is a character of the line), UTF-8 turned into
// code page 437. Only the first 255 characters
// are kept; the rest of a longer line is read and dropped as it comes, so a
// line of any length takes no more memory than one block. Runs of plain bytes
// are kept in one copy; the lines of a block are taken where they stand
// (con.taken), and the block is cut once, when the next is read.
ShortString streamLine() {
    ShortString line;
    bool any = false;     // the line has begun: bytes of it were seen
    bool heldCr = false;  // a CR that ends the line if a LF follows
    auto keep = [&](const char* from, std::size_t n) {
        n = std::min<std::size_t>(n, 255 - line.size());
        char* to = line.ch + line.len;
        std::size_t i = 0;
        for (; i + 8 <= n; i += 8) std::memcpy(to + i, from + i, 8);
        for (; i < n; ++i) to[i] = from[i];
        line.len = static_cast<std::uint8_t>(line.len + n);
    };
    for (;;) {
        const char* base = con.pending.data() + con.taken;
        std::size_t size = con.pending.size() - con.taken;
        const char* lf = static_cast<const char*>(std::memchr(base, '\n', size));
        std::size_t end = lf ? static_cast<std::size_t>(lf - base) : size;
        auto* bytes = reinterpret_cast<const std::uint8_t*>(base);
        std::span<const std::uint8_t> rest(bytes, end);
        std::size_t used = 0;
        bool more = lf == nullptr && !con.endOfInput;
        while (used < end) {
            if (line.size() == 255 && !heldCr) {  // full: the rest of the line goes unread
                any = true;
                used = end;
                break;
            }
            std::size_t run = plainRun(bytes, used, end);
            if (run > used) {
                if (heldCr) keep("\r", 1);
                heldCr = false;
                keep(base + used, run - used);
                any = true;
                used = run;
                continue;
            }
            KeyDecode d = decodeKey(rest.subspan(used), more);
            if (d.status == KeyDecode::Status::NeedMore) break;
            std::size_t n = d.consumed ? d.consumed : 1;
            used += n;
            any = true;
            if (heldCr) keep("\r", 1);   // something other than the LF came right after it
            heldCr = false;
            if (d.status != KeyDecode::Status::Key || (d.code & 0xFF) == 0) continue;
            heldCr = (d.code & 0xFF) == '\r';
            if (!heldCr) {
                char c = static_cast<char>(d.code & 0xFF);
                keep(&c, 1);
            }
        }
        if (lf && used == end) {
            con.taken += end + 1;
            return line;
        }
        con.taken += used;
        if (!readMore(-1) && con.pending.size() == con.taken) {
            if (!any) halt(0);
            if (heldCr) keep("\r", 1);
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
