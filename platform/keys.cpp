#include "platform/keys.h"

#include <array>

#include "platform/cp437.h"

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

enum Mod { Plain, Shift, Ctrl, Alt };

Mod modifier(int param) {
    int bits = param - 1;  // xterm: 1 + (1 Shift, 2 Alt, 4 Ctrl)
    if (bits & 4) return Ctrl;
    if (bits & 2) return Alt;
    if (bits & 1) return Shift;
    return Plain;
}

// F1..F12 by number (1-based), with a modifier.
std::uint16_t functionKey(int n, Mod m) {
    static constexpr std::uint8_t low[4] = {0x3B, 0x54, 0x5E, 0x68};   // F1..F10 plain, Shift, Ctrl, Alt
    static constexpr std::uint8_t high[4] = {0x85, 0x87, 0x89, 0x8B};  // F11..F12
    if (n >= 1 && n <= 10) return static_cast<std::uint16_t>((low[m] + n - 1) << 8);
    if (n == 11 || n == 12) return static_cast<std::uint16_t>((high[m] + n - 11) << 8);
    return 0;
}

// The cursor block: Up, Down, Right, Left, Home, End, PgUp, PgDn, Ins, Del.
enum Pad { kUp, kDown, kRight, kLeft, kHome, kEnd, kPgUp, kPgDn, kIns, kDel };

std::uint16_t padKey(Pad p, Mod m) {
    static constexpr std::uint8_t codes[10][4] = {
        {0x48, 0x48, 0x8D, 0x98}, {0x50, 0x50, 0x91, 0xA0}, {0x4D, 0x4D, 0x74, 0x9D},
        {0x4B, 0x4B, 0x73, 0x9B}, {0x47, 0x47, 0x77, 0x97}, {0x4F, 0x4F, 0x75, 0x9F},
        {0x49, 0x49, 0x84, 0x99}, {0x51, 0x51, 0x76, 0xA1}, {0x52, 0x52, 0x92, 0xA2},
        {0x53, 0x53, 0x93, 0xA3}};
    return static_cast<std::uint16_t>(codes[p][m] << 8);
}

// The key named by a final letter (CSI A..D, H, F, P..S; SS3 the same).
std::uint16_t letterKey(std::uint8_t final, Mod m) {
    switch (final) {
        case 'A': return padKey(kUp, m);
        case 'B': return padKey(kDown, m);
        case 'C': return padKey(kRight, m);
        case 'D': return padKey(kLeft, m);
        case 'H': return padKey(kHome, m);
        case 'F': return padKey(kEnd, m);
        case 'P': return functionKey(1, m);
        case 'Q': return functionKey(2, m);
        case 'R': return functionKey(3, m);
        case 'S': return functionKey(4, m);
        case 'Z': return 0x0F00;  // Shift-Tab
        default: return 0;
    }
}

// The key named by CSI n ~.
std::uint16_t tildeKey(int n, Mod m) {
    switch (n) {
        case 1: case 7: return padKey(kHome, m);
        case 2: return padKey(kIns, m);
        case 3: return padKey(kDel, m);
        case 4: case 8: return padKey(kEnd, m);
        case 5: return padKey(kPgUp, m);
        case 6: return padKey(kPgDn, m);
        case 11: case 12: case 13: case 14: case 15: return functionKey(n - 10, m);
        case 17: case 18: case 19: case 20: case 21: return functionKey(n - 11, m);
        case 23: case 24: return functionKey(n - 12, m);
        default: return 0;
    }
}

// A key; code 0 is a sequence that names no key, one ignored key.
KeyDecode key(std::uint16_t code, std::size_t consumed) {
    if (code == 0) return {KeyDecode::Status::Nothing, 0, consumed};
    return {KeyDecode::Status::Key, code, consumed};
}

KeyDecode plainChar(std::uint8_t ch, std::size_t consumed) {
    if (ch == 0x7F) ch = 8;  // the terminal's Backspace is the PC's 8
    std::uint8_t scan = ch < 128 ? kScan[ch] : 0;
    return key(static_cast<std::uint16_t>(scan << 8 | ch), consumed);
}

// An SGR mouse report: ESC [ < b ; x ; y M or m. Anything else complete in
// that form is one ignored key.
KeyDecode mouse(std::span<const std::uint8_t> b, bool moreMayCome) {
    int v[3] = {0, 0, 0};
    int count = 0;
    bool digits = false, ok = true;
    for (std::size_t i = 3; i < b.size(); ++i) {
        std::uint8_t c = b[i];
        if (c >= '0' && c <= '9') {
            if (count < 3 && v[count] < 100000) v[count] = v[count] * 10 + (c - '0');
            digits = true;
        } else if (c == ';') {
            if (!digits) ok = false;
            ++count;
            digits = false;
        } else if (c >= 0x20 && c <= 0x3F) {
            ok = false;
        } else {
            if (c == 'M' || c == 'm') {
                if (ok && digits && count == 2 && v[1] >= 1 && v[2] >= 1)
                    return {KeyDecode::Status::Mouse, 0, i + 1, {v[0], v[1], v[2], c == 'M'}};
                return {KeyDecode::Status::Nothing, 0, i + 1};
            }
            return {KeyDecode::Status::Nothing, 0, c >= 0x40 && c <= 0x7E ? i + 1 : i};
        }
    }
    if (moreMayCome) return {KeyDecode::Status::NeedMore, 0, 0};
    return {KeyDecode::Status::Nothing, 0, b.size()};
}

// An escape sequence at the front of `b` (b[0] is ESC).
KeyDecode escape(std::span<const std::uint8_t> b, bool moreMayCome) {
    auto lone = [&] { return key(kKeyEsc, 1); };
    auto needMore = [&] { return moreMayCome ? KeyDecode{KeyDecode::Status::NeedMore, 0, 0} : lone(); };
    if (b.size() < 2) return needMore();
    std::uint8_t intro = b[1];
    if (intro != '[' && intro != 'O') return lone();  // the next byte is a key of its own
    std::size_t i = 2;
    if (intro == '[' && i < b.size() && b[i] == '[') {  // Linux console: ESC [ [ A .. E
        if (i + 1 >= b.size()) return needMore();
        std::uint8_t f = b[i + 1];
        if (f >= 'A' && f <= 'E') return key(functionKey(f - 'A' + 1, Plain), i + 2);
        return key(0, i + 2);
    }
    if (intro == '[' && i < b.size() && b[i] == '<') return mouse(b, moreMayCome);
    int params[4] = {0, 0, 0, 0};
    int count = 0;
    bool any = false;
    for (; i < b.size(); ++i) {
        std::uint8_t c = b[i];
        if (c >= '0' && c <= '9') {
            if (count < 4 && params[count] < 1000) params[count] = params[count] * 10 + (c - '0');
            any = true;
        } else if (c == ';') {
            if (count < 3) ++count;
        } else if (c >= 0x40 && c <= 0x7E) {
            Mod m = Plain;
            if (intro == '[' && count >= 1) m = modifier(params[1]);
            else if (intro == 'O' && any) m = modifier(params[0]);  // SS3 with a modifier: ESC O 2 P
            std::uint16_t code = c == '~' ? tildeKey(params[0], m) : letterKey(c, m);
            return key(code, i + 1);  // an unknown sequence is consumed as code 0
        } else if (c >= 0x20 && c < 0x40) {
            // other parameter or intermediate bytes: keep scanning
        } else {
            return key(0, i);  // broken sequence: drop what came so far
        }
    }
    return needMore();
}

}  // namespace

std::uint8_t scanCodeOf(std::uint8_t ch) { return ch < 128 ? kScan[ch] : 0; }

KeyDecode decodeKey(std::span<const std::uint8_t> bytes, bool moreMayCome) {
    if (bytes.empty()) return {KeyDecode::Status::Nothing, 0, 0};
    std::uint8_t b0 = bytes[0];
    if (b0 == 0x1B) return escape(bytes, moreMayCome);
    if (b0 < 0x80) return plainChar(b0, 1);
    // UTF-8: the character's code page 437 code.
    Utf8Char u = decodeUtf8({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
    if (u.length == 0) {  // cut off
        if (moreMayCome) return {KeyDecode::Status::NeedMore, 0, 0};
        return {KeyDecode::Status::Nothing, 0, bytes.size()};
    }
    int code = u.valid ? fromUnicode(u.value) : -1;
    if (code < 0) return {KeyDecode::Status::Nothing, 0, u.length};
    return plainChar(static_cast<std::uint8_t>(code), u.length);
}

}  // namespace pf
