// Keys: the bytes a terminal sends, decoded into the reference PC's key codes.
//
// A key is a 16-bit code, scan code high and character low (Enter 0x1C0D,
// Esc 0x011B, 'a' 0x1E61). Keys without a character (arrows, F-keys, Ins, Del,
// Home, End, PgUp, PgDn, and their Shift, Ctrl and Alt forms) have character 0.
// Escape sequences in both the CSI (ESC [) and SS3 (ESC O) forms are decoded,
// with xterm's modifier parameter (2 Shift, 3 Alt, 5 Ctrl), in every TERM.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace pf {

inline constexpr std::uint16_t kKeyEsc = 0x011B;
inline constexpr std::uint16_t kKeyEnter = 0x1C0D;
inline constexpr std::uint16_t kKeyBackspace = 0x0E08;
inline constexpr std::uint16_t kKeyUp = 0x4800, kKeyDown = 0x5000, kKeyLeft = 0x4B00, kKeyRight = 0x4D00;
inline constexpr std::uint16_t kKeyHome = 0x4700, kKeyEnd = 0x4F00, kKeyPgUp = 0x4900, kKeyPgDn = 0x5100;
inline constexpr std::uint16_t kKeyIns = 0x5200, kKeyDel = 0x5300;
inline constexpr std::uint16_t kKeyF1 = 0x3B00, kKeyShiftF1 = 0x5400, kKeyCtrlF1 = 0x5E00, kKeyAltF1 = 0x6800;

// A mouse report in the SGR form ESC [ < b ; x ; y M (press) or m (release).
struct MouseReport {
    int button;  // b as sent: 0 left, 1 middle, 2 right, +4 Shift, +8 Alt, +16 Ctrl, +32 motion, 64.. wheel
    int column;  // x, from 1
    int row;     // y, from 1
    bool press;  // M; false for m
};

struct KeyDecode {
    enum class Status { Key, NeedMore, Nothing, Mouse } status;
    std::uint16_t code;      // the key, when status is Key
    std::size_t consumed;    // bytes used from the front of the input
    MouseReport mouse{};     // the report, when status is Mouse
};

// Decodes the first key of `bytes`. `moreMayCome` false means nothing follows
// soon (the caller waited): a lone ESC or a cut-off sequence is then Esc,
// and the bytes after the ESC are left for the next key. A UTF-8 character
// becomes its code page 437 code (unknown characters are skipped).
KeyDecode decodeKey(std::span<const std::uint8_t> bytes, bool moreMayCome);

// The PC scan code of a plain character typed on a US keyboard (0 where none).
std::uint8_t scanCodeOf(std::uint8_t ch);

}  // namespace pf
