#include <textmodes/platform/terminal/keys.h>

#include <algorithm>
#include <array>
#include <cstdlib>

#include <textmodes/platform/text/cp437.h>
#include <textmodes/platform/text/unicode.h>

namespace pf {
namespace {

// Scan codes of the US keyboard for the printable ASCII characters and the
// Ctrl letters.
constexpr std::array<std::uint8_t, 128> kScan = [] {
    std::array<std::uint8_t, 128> t{};
    const char* rows[] = {"1234567890-=", "qwertyuiop[]", "asdfghjkl;'`", "\\zxcvbnm,./"};
    const char* shifted[] = {"!@#$%^&*()_+", "QWERTYUIOP{}", "ASDFGHJKL:\"~", "|ZXCVBNM<>?"};
    const std::uint8_t first[] = {0x02, 0x10, 0x1E, 0x2B};
    for (int r = 0; r < 4; ++r)
        for (int i = 0; rows[r][i]; ++i) {
            t[static_cast<unsigned char>(rows[r][i])] = static_cast<std::uint8_t>(first[r] + i);
            t[static_cast<unsigned char>(shifted[r][i])] = static_cast<std::uint8_t>(first[r] + i);
        }
    for (int c = 1; c <= 26; ++c) t[c] = t['a' + c - 1];  // Ctrl-A .. Ctrl-Z
    t[' '] = 0x39;
    t[8] = 0x0E;   // Backspace
    t[9] = 0x0F;   // Tab
    t[13] = 0x1C;  // Enter
    t[27] = 0x01;  // Esc
    return t;
}();

// ---------------------------------------------------------------------------
// The keys and their codes

// Modifier bits as the terminals count them (xterm's parameter minus 1).
constexpr unsigned kShift = 1, kAlt = 2, kCtrl = 4;

// The PC has one code per key and modifier; of several modifiers Ctrl counts
// first, then Alt, then Shift.
int column(unsigned mods) {
    if (mods & kCtrl) return 2;
    if (mods & kAlt) return 3;
    if (mods & kShift) return 1;
    return 0;
}

// F1..F12 by number, with modifiers.
std::uint16_t functionKey(int n, unsigned mods) {
    static constexpr std::uint8_t low[4] = {0x3B, 0x54, 0x5E, 0x68};   // F1..F10 plain, Shift, Ctrl, Alt
    static constexpr std::uint8_t high[4] = {0x85, 0x87, 0x89, 0x8B};  // F11, F12
    int m = column(mods);
    if (n >= 1 && n <= 10) return static_cast<std::uint16_t>((low[m] + n - 1) << 8);
    if (n == 11 || n == 12) return static_cast<std::uint16_t>((high[m] + n - 11) << 8);
    return 0;
}

// The cursor block.
enum Pad { kUp, kDown, kRight, kLeft, kHome, kEnd, kPgUp, kPgDn, kIns, kDel };

std::uint16_t padKey(Pad p, unsigned mods) {
    static constexpr std::uint8_t codes[10][4] = {
        {0x48, 0x48, 0x8D, 0x98}, {0x50, 0x50, 0x91, 0xA0}, {0x4D, 0x4D, 0x74, 0x9D},
        {0x4B, 0x4B, 0x73, 0x9B}, {0x47, 0x47, 0x77, 0x97}, {0x4F, 0x4F, 0x75, 0x9F},
        {0x49, 0x49, 0x84, 0x99}, {0x51, 0x51, 0x76, 0xA1}, {0x52, 0x52, 0x92, 0xA2},
        {0x53, 0x53, 0x93, 0xA3}};
    return static_cast<std::uint16_t>(codes[p][column(mods)] << 8);
}

constexpr std::uint16_t kShiftTab = 0x0F00;

// ---------------------------------------------------------------------------
// The terminal's kind, where the bytes alone do not tell the key

enum class Kind { Unknown, Common, ShiftedFKeys, St };
Kind gKind = Kind::Unknown;
bool gMouseReports = false;

bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

Kind kindOf(std::string_view term) {
    // These terminals send Shift-F1 and Shift-F2 as ESC [ 23 ~ and ESC [ 24 ~,
    // the bytes of F11 and F12.
    for (std::string_view t : {"rxvt", "linux", "putty"})
        if (startsWith(term, t)) return Kind::ShiftedFKeys;
    // st's own entries (not st52, an Atari's), under either of its names.
    for (std::string_view t : {"st", "stterm"})
        if (term == t || (startsWith(term, t) && term.size() > t.size() && term[t.size()] == '-')) return Kind::St;
    return Kind::Common;
}

Kind kind() {
    if (gKind == Kind::Unknown) {
        const char* t = std::getenv("TERM");
        gKind = kindOf(t ? t : "");
    }
    return gKind;
}

// The characters of the bytes 0x80..0xFF in a single-byte set (none: UTF-8).
std::array<char32_t, 128> gHighBytes{};
bool gSingleByte = false;

// st's editing keys while the keypad is not in its transmit mode: the
// sequences that are editing commands elsewhere (insert mode, delete
// character, erase line).
struct StKey {
    std::string_view params;
    std::uint8_t final;
    Pad pad;
    unsigned mods;
};
constexpr StKey kStKeys[] = {
    {"4", 'h', kIns, 0}, {"4", 'l', kIns, kShift}, {"", 'L', kIns, kCtrl},
    {"", 'P', kDel, 0},  {"2", 'K', kDel, kShift}, {"", 'M', kDel, kCtrl},
    {"2", 'J', kHome, kShift}, {"", 'K', kEnd, kShift}, {"", 'J', kEnd, kCtrl},
};

// st's key for a CSI sequence without intermediates, with the modifiers an
// ESC before it adds, or 0.
std::uint16_t stKey(std::span<const std::uint8_t> params, std::uint8_t final, unsigned extraMods) {
    std::string_view p(reinterpret_cast<const char*>(params.data()), params.size());
    for (const StKey& k : kStKeys)
        if (k.final == final && k.params == p) {
            if (final == 'M' && gMouseReports) return 0;   // then the old mouse report
            return padKey(k.pad, k.mods | extraMods);
        }
    return 0;
}

// The key of CSI n ~ (and of rxvt's CSI n $, ^, @).
std::uint16_t numberedKey(int n, unsigned mods) {
    switch (n) {
        case 1: case 7: return padKey(kHome, mods);
        case 2: return padKey(kIns, mods);
        case 3: return padKey(kDel, mods);
        case 4: case 8: return padKey(kEnd, mods);
        case 5: return padKey(kPgUp, mods);
        case 6: return padKey(kPgDn, mods);
        case 11: case 12: case 13: case 14: case 15: return functionKey(n - 10, mods);
        case 17: case 18: case 19: case 20: case 21: return functionKey(n - 11, mods);
        case 23: case 24:
            if (kind() == Kind::ShiftedFKeys) return functionKey(n - 22, mods | kShift);
            return functionKey(n - 12, mods);
        // The keys after F12 on a VT220 keyboard: Shift-F3 .. Shift-F10 on a PC keyboard.
        case 25: case 26: return functionKey(n - 22, mods | kShift);
        case 28: case 29: return functionKey(n - 23, mods | kShift);
        case 31: case 32: case 33: case 34: return functionKey(n - 24, mods | kShift);
        default: return 0;
    }
}

// The key named by a final letter, CSI or SS3.
std::uint16_t letterKey(std::uint8_t final, unsigned mods, bool ss3) {
    switch (final) {
        case 'A': return padKey(kUp, mods);
        case 'B': return padKey(kDown, mods);
        case 'C': return padKey(kRight, mods);
        case 'D': return padKey(kLeft, mods);
        case 'H': return padKey(kHome, mods);
        case 'F': return padKey(kEnd, mods);
        case 'P': return functionKey(1, mods);
        case 'Q': return functionKey(2, mods);
        case 'R': return functionKey(3, mods);
        case 'S': return functionKey(4, mods);
        case 'Z': return kShiftTab;
        // rxvt: Shift-arrows as CSI a..d, Ctrl-arrows as SS3 a..d.
        case 'a': return padKey(kUp, mods | (ss3 ? kCtrl : kShift));
        case 'b': return padKey(kDown, mods | (ss3 ? kCtrl : kShift));
        case 'c': return padKey(kRight, mods | (ss3 ? kCtrl : kShift));
        case 'd': return padKey(kLeft, mods | (ss3 ? kCtrl : kShift));
        default: break;
    }
    if (!ss3) return 0;
    // The keypad in application mode: the key's character, with the PC's
    // keypad scan codes.
    switch (final) {
        case 'M': return kKeyEnter;
        case 'p': return 0x5230;
        case 'q': return 0x4F31;
        case 'r': return 0x5032;
        case 's': return 0x5133;
        case 't': return 0x4B34;
        case 'u': return 0x4C35;
        case 'v': return 0x4D36;
        case 'w': return 0x4737;
        case 'x': return 0x4838;
        case 'y': return 0x4939;
        case 'j': return 0x372A;  // *
        case 'k': return 0x4E2B;  // +
        case 'l': return 0x332C;  // ,
        case 'm': return 0x4A2D;  // -
        case 'n': return 0x532E;  // .
        case 'o': return 0x352F;  // /
        case 'X': return 0x0D3D;  // =
        default: return 0;
    }
}

// ---------------------------------------------------------------------------
// Reading the bytes

constexpr KeyDecode kNeedMore{KeyDecode::Status::NeedMore, 0, 0};

// A key; code 0 is a sequence that names no key, one ignored key.
KeyDecode key(std::uint16_t code, std::size_t consumed) {
    if (code == 0) return {KeyDecode::Status::Ignored, 0, consumed};
    return {KeyDecode::Status::Key, code, consumed};
}

KeyDecode ignored(std::size_t consumed) { return {KeyDecode::Status::Ignored, 0, consumed}; }

KeyDecode plainChar(std::uint8_t ch, std::size_t consumed) {
    if (ch == 0x7F) ch = 8;  // the terminal's Backspace is the PC's 8
    std::uint8_t scan = ch < 128 ? kScan[ch] : 0;
    return key(static_cast<std::uint16_t>(scan << 8 | ch), consumed);
}

// A typed character: its code page 437 code, or '?' without a scan code
// where the code page has none, so that it still answers a key read.
KeyDecode character(char32_t u, std::size_t consumed) {
    if (u < 0x20 || u == 0x7F) return ignored(consumed);   // never a control key
    int code = fromUnicode(u);
    if (code < 0) return {KeyDecode::Status::Key, '?', consumed};
    return plainChar(static_cast<std::uint8_t>(code), consumed);
}

bool isParameter(std::uint8_t c) { return c >= 0x30 && c <= 0x3F; }
bool isIntermediate(std::uint8_t c) { return c >= 0x20 && c <= 0x2F; }
bool isFinal(std::uint8_t c) { return c >= 0x40 && c <= 0x7E; }

// A sequence that has not ended: wait while more may come, else it is one
// ignored key.
KeyDecode cutOff(std::size_t length, bool moreMayCome) { return moreMayCome ? kNeedMore : ignored(length); }

// Up to two decimal parameters "n;m" (anything else makes `ok` false).
struct Params {
    int value[2] = {0, 0};
    int count = 0;  // parameters given
    bool ok = true;
};

Params parseParams(std::span<const std::uint8_t> p) {
    Params r;
    if (p.empty()) return r;
    r.count = 1;
    for (std::uint8_t c : p) {
        if (c >= '0' && c <= '9') {
            int& v = r.value[r.count - 1];
            if (v < 10000) v = v * 10 + (c - '0');
        } else if (c == ';' && r.count < 2) {
            ++r.count;
        } else {
            r.ok = false;
        }
    }
    return r;
}

unsigned modsOf(int param) { return param >= 2 ? static_cast<unsigned>(param - 1) : 0; }

// An SGR mouse report, its parameter bytes "b;x;y" and its final M or m.
KeyDecode mouse(std::span<const std::uint8_t> p, std::uint8_t final, std::size_t length) {
    int v[3] = {0, 0, 0};
    int count = 0;
    bool digits = false;
    for (std::uint8_t c : p) {
        if (c >= '0' && c <= '9') {
            if (count < 3 && v[count] < 100000) v[count] = v[count] * 10 + (c - '0');
            digits = true;
        } else if (c == ';' && digits) {
            ++count;
            digits = false;
        } else {
            return ignored(length);
        }
    }
    if ((final != 'M' && final != 'm') || !digits || count != 2 || v[1] < 1 || v[2] < 1) return ignored(length);
    return {KeyDecode::Status::Mouse, 0, length, {v[0], v[1], v[2], final == 'M'}};
}

bool digitsOnly(std::span<const std::uint8_t> p) {
    for (std::uint8_t c : p)
        if (c < '0' || c > '9') return false;
    return !p.empty();
}

// A whole control sequence: `b` starts with ESC [ (CSI) or ESC O (SS3).
// Parameter bytes, then intermediate bytes, then one final byte; rxvt's `$`
// ends a sequence too. A control byte or a byte above 0x7E inside a sequence
// ends it there, as one ignored key, and is itself the next key.
KeyDecode sequence(std::span<const std::uint8_t> b, bool moreMayCome, unsigned extraMods) {
    bool ss3 = b[1] == 'O';
    std::size_t i = 2;
    if (!ss3 && i < b.size() && b[i] == '[') {  // the Linux console's F1..F5: ESC [ [ A .. E
        if (i + 1 >= b.size()) return cutOff(b.size(), moreMayCome);
        std::uint8_t f = b[i + 1];
        if (!isFinal(f)) return ignored(3);
        return key(f >= 'A' && f <= 'E' ? functionKey(f - 'A' + 1, extraMods) : 0, 4);
    }
    std::size_t paramsEnd = i;
    while (paramsEnd < b.size() && isParameter(b[paramsEnd]) && paramsEnd < kKeySequenceMax) ++paramsEnd;
    std::size_t end = paramsEnd;
    std::uint8_t final = 0;
    bool rxvtFinal = false;
    while (end < b.size() && end < kKeySequenceMax) {
        std::uint8_t c = b[end];
        if (c == '$' && end == paramsEnd && !ss3 && digitsOnly(b.subspan(i, paramsEnd - i))) {
            rxvtFinal = true;
            final = c;
            break;
        }
        if (isFinal(c)) {
            final = c;
            break;
        }
        if (!isIntermediate(c)) return ignored(end);  // broken off by a byte of another kind
        ++end;
    }
    if (final == 0) {
        if (end >= kKeySequenceMax) return ignored(end);
        return cutOff(b.size(), moreMayCome);
    }
    std::size_t length = end + 1;
    auto params = b.subspan(i, paramsEnd - i);
    bool intermediates = end > paramsEnd;
    if (!ss3 && !intermediates && kind() == Kind::St) {
        if (std::uint16_t k = stKey(params, final, extraMods)) return key(k, length);
    }
    if (!ss3 && !params.empty() && params[0] == '<') {  // SGR mouse
        if (intermediates || extraMods) return ignored(length);
        return mouse(params.subspan(1), final, length);
    }
    if (!ss3 && params.empty() && final == 'M') {  // the old mouse report: three bytes follow
        if (b.size() < length + 3) return cutOff(b.size(), moreMayCome);
        return ignored(length + 3);
    }
    Params p = parseParams(params);
    if (!p.ok || intermediates) return ignored(length);
    if (rxvtFinal || final == '^' || final == '@') {
        if (ss3 || p.count != 1) return ignored(length);
        unsigned mods = final == '$' ? kShift : final == '^' ? kCtrl : kCtrl | kShift;
        return key(numberedKey(p.value[0], mods | extraMods), length);
    }
    if (final == '~') {
        if (ss3 || p.count == 0) return ignored(length);
        if (p.count == 1 && (p.value[0] == 200 || p.value[0] == 201) && extraMods == 0)  // bracketed paste
            return {p.value[0] == 200 ? KeyDecode::Status::PasteStart : KeyDecode::Status::PasteEnd, 0, length};
        unsigned mods = p.count == 2 ? modsOf(p.value[1]) : 0;
        return key(numberedKey(p.value[0], mods | extraMods), length);
    }
    // A letter: the modifier is the second parameter (CSI 1 ; 5 A), or the
    // only one (SS3 5 A, CSI 5 A), the first being 1.
    unsigned mods = 0;
    if (p.count == 2) {
        if (p.value[0] != 1) return ignored(length);
        mods = modsOf(p.value[1]);
    } else if (p.count == 1) {
        mods = modsOf(p.value[0]);
    }
    return key(letterKey(final, mods | extraMods, ss3), length);
}

// What follows an ESC at the front of `b`.
KeyDecode escape(std::span<const std::uint8_t> b, bool moreMayCome) {
    if (b.size() < 2) return moreMayCome ? kNeedMore : key(kKeyEsc, 1);
    std::uint8_t intro = b[1];
    if (intro == '[' || intro == 'O') return sequence(b, moreMayCome, 0);
    if (intro == '\t') return key(kShiftTab, 2);  // the Linux console's Shift-Tab
    if (intro == 0x1B) {
        // ESC before a sequence: the key with Alt (rxvt's Alt-F1, Alt-Up).
        if (b.size() < 3) return moreMayCome ? kNeedMore : key(kKeyEsc, 1);
        if (b[2] == '[' || b[2] == 'O') {
            KeyDecode d = sequence(b.subspan(1), moreMayCome, kAlt);
            if (d.status == KeyDecode::Status::NeedMore) return d;
            if (d.status == KeyDecode::Status::Mouse) return ignored(d.consumed + 1);
            d.consumed += 1;
            return d;
        }
    }
    return key(kKeyEsc, 1);  // Esc; the next byte is a key of its own
}

}  // namespace

void setKeyTerminal(std::string_view term) { gKind = kindOf(term); }

void setKeyMouseReports(bool on) { gMouseReports = on; }

void setKeySingleByteSet(std::span<const char32_t> highBytes) {
    gSingleByte = highBytes.size() == gHighBytes.size();
    gHighBytes.fill(0);
    if (gSingleByte) std::copy(highBytes.begin(), highBytes.end(), gHighBytes.begin());
}

std::uint8_t scanCodeOf(std::uint8_t ch) { return ch < 128 ? kScan[ch] : 0; }

KeyDecode decodeKey(std::span<const std::uint8_t> bytes, bool moreMayCome) {
    if (bytes.empty()) return {KeyDecode::Status::Ignored, 0, 0};
    std::uint8_t b0 = bytes[0];
    if (b0 == 0x1B) return escape(bytes, moreMayCome);
    if (b0 < 0x80) return plainChar(b0, 1);
    if (gSingleByte && gHighBytes[b0 - 0x80] != 0)  // one byte, one character of the locale's set
        return character(gHighBytes[b0 - 0x80], 1);
    // UTF-8: the character's code page 437 code. Each broken piece (a stray
    // byte, a sequence broken off, an overlong form, a surrogate, a code past
    // U+10FFFF: the pieces of unicode.h) reads as one character the code page
    // lacks ('?'), never as the control character an overlong form spells.
    tmx::Decoded u = tmx::decodeUtf8({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
    if (u.cutOff && moreMayCome) return kNeedMore;
    // In a single-byte set a byte that is no character of it is one of an
    // 8-bit terminal: one '?' a byte, however the bytes would piece together.
    if (!u.valid && gSingleByte) return character(tmx::kReplacementChar, 1);
    return character(u.valid ? u.cp : tmx::kReplacementChar, u.length);
}

}  // namespace pf
