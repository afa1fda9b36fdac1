// Keys: the bytes a terminal sends, decoded into the reference PC's key codes.
//
// A key is a 16-bit code, scan code high and character low (Enter 0x1C0D,
// Esc 0x011B, 'a' 0x1E61). Keys without a character (arrows, F-keys, Ins, Del,
// Home, End, PgUp, PgDn, and their Shift, Ctrl and Alt forms) have character 0;
// of several modifiers Ctrl counts first, then Alt, then Shift.
//
// A control sequence is read whole by its grammar: ESC [ or ESC O, parameter
// bytes 0x30-0x3F, intermediate bytes 0x20-0x2F, one final byte 0x40-0x7E,
// and rxvt's `$` right after a number as a final too. Decoded in every TERM: xterm's modifier
// parameter (ESC [ 1 ; 5 A, ESC [ 3 ; 2 ~; 2 Shift, 3 Alt, 5 Ctrl), rxvt's
// modifier finals (ESC [ 3 $ Shift, ESC [ 11 ^ Ctrl, ESC [ 2 @ Ctrl-Shift) and
// its Shift and Ctrl arrows (ESC [ a, ESC O a), ESC before a sequence as Alt
// (ESC ESC [ A), the Linux console's ESC [ [ A .. E, the keys past F12 of the
// VT220 keyboard (ESC [ 25 ~ .. ESC [ 34 ~) as Shift-F3 .. Shift-F10, and the
// application keypad (ESC O p .. y, M), ESC Tab as Shift-Tab. Under TERM st, st-*, stterm
// also st's editing keys outside the keypad's transmit mode: ESC [ 4 h Ins,
// ESC [ 4 l Shift-Ins, ESC [ L Ctrl-Ins, ESC [ P Del, ESC [ 2 K Shift-Del,
// ESC [ M Ctrl-Del (while mouse reports are off), ESC [ 2 J Shift-Home,
// ESC [ K Shift-End, ESC [ J Ctrl-End, each with Alt after an ESC as the
// other keys are. A complete sequence that names no key
// is one ignored key (the old mouse report, ESC [ M and three bytes, with its
// three bytes). A control byte or a byte above 0x7E ends a sequence early:
// the bytes before it are one ignored key.
//
// A pasted text, on a terminal in bracketed-paste mode, comes between the
// markers ESC [ 200 ~ and ESC [ 201 ~: they are never keys but the statuses
// PasteStart and PasteEnd, and the bytes between them decode as the typed
// keys they are. What a paste means is the reader's to say (the line editor
// takes its line ends as one each, a key read its characters as keys).
//
// A character with no code page 437 code (the euro sign, o with a stroke)
// is still a key: '?' (code 63) without a scan code; so are an overlong form
// (C0 83), a surrogate and a code past U+10FFFF, never the control key an
// overlong form spells, and every other broken piece of UTF-8 (a stray
// byte, a sequence broken off: the pieces of unicode.h), one '?' a piece.
// Where the keys are typed in a single-byte set (setKeySingleByteSet: plain
// ASCII under LANG=C among them) each byte that is no character of the set
// and no part of a UTF-8 character is one '?', never nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include <textmodes/platform/runtime/export.h>

namespace pf {

// ---- Keys ----

// The keys without a modifier.
inline constexpr std::uint16_t kKeyEsc = 0x011B;
inline constexpr std::uint16_t kKeyEnter = 0x1C0D;
inline constexpr std::uint16_t kKeyBackspace = 0x0E08;
inline constexpr std::uint16_t kKeyTab = 0x0F09, kKeyShiftTab = 0x0F00;
inline constexpr std::uint16_t kKeyUp = 0x4800, kKeyDown = 0x5000, kKeyLeft = 0x4B00, kKeyRight = 0x4D00;
inline constexpr std::uint16_t kKeyHome = 0x4700, kKeyEnd = 0x4F00, kKeyPgUp = 0x4900, kKeyPgDn = 0x5100;
inline constexpr std::uint16_t kKeyIns = 0x5200, kKeyDel = 0x5300;

// The cursor block with Ctrl and with Alt (with Shift it reads as the plain keys).
inline constexpr std::uint16_t kKeyCtrlUp = 0x8D00, kKeyCtrlDown = 0x9100, kKeyCtrlLeft = 0x7300, kKeyCtrlRight = 0x7400,
                               kKeyCtrlHome = 0x7700, kKeyCtrlEnd = 0x7500, kKeyCtrlPgUp = 0x8400, kKeyCtrlPgDn = 0x7600,
                               kKeyCtrlIns = 0x9200, kKeyCtrlDel = 0x9300;
inline constexpr std::uint16_t kKeyAltUp = 0x9800, kKeyAltDown = 0xA000, kKeyAltLeft = 0x9B00, kKeyAltRight = 0x9D00,
                               kKeyAltHome = 0x9700, kKeyAltEnd = 0x9F00, kKeyAltPgUp = 0x9900, kKeyAltPgDn = 0xA100,
                               kKeyAltIns = 0xA200, kKeyAltDel = 0xA300;

// F1 to F12, alone and with Shift, Ctrl and Alt.
inline constexpr std::uint16_t kKeyF1 = 0x3B00, kKeyF2 = 0x3C00, kKeyF3 = 0x3D00, kKeyF4 = 0x3E00,
                               kKeyF5 = 0x3F00, kKeyF6 = 0x4000, kKeyF7 = 0x4100, kKeyF8 = 0x4200,
                               kKeyF9 = 0x4300, kKeyF10 = 0x4400, kKeyF11 = 0x8500, kKeyF12 = 0x8600;
inline constexpr std::uint16_t kKeyShiftF1 = 0x5400, kKeyShiftF2 = 0x5500, kKeyShiftF3 = 0x5600, kKeyShiftF4 = 0x5700,
                               kKeyShiftF5 = 0x5800, kKeyShiftF6 = 0x5900, kKeyShiftF7 = 0x5A00, kKeyShiftF8 = 0x5B00,
                               kKeyShiftF9 = 0x5C00, kKeyShiftF10 = 0x5D00, kKeyShiftF11 = 0x8700, kKeyShiftF12 = 0x8800;
inline constexpr std::uint16_t kKeyCtrlF1 = 0x5E00, kKeyCtrlF2 = 0x5F00, kKeyCtrlF3 = 0x6000, kKeyCtrlF4 = 0x6100,
                               kKeyCtrlF5 = 0x6200, kKeyCtrlF6 = 0x6300, kKeyCtrlF7 = 0x6400, kKeyCtrlF8 = 0x6500,
                               kKeyCtrlF9 = 0x6600, kKeyCtrlF10 = 0x6700, kKeyCtrlF11 = 0x8900, kKeyCtrlF12 = 0x8A00;
inline constexpr std::uint16_t kKeyAltF1 = 0x6800, kKeyAltF2 = 0x6900, kKeyAltF3 = 0x6A00, kKeyAltF4 = 0x6B00,
                               kKeyAltF5 = 0x6C00, kKeyAltF6 = 0x6D00, kKeyAltF7 = 0x6E00, kKeyAltF8 = 0x6F00,
                               kKeyAltF9 = 0x7000, kKeyAltF10 = 0x7100, kKeyAltF11 = 0x8B00, kKeyAltF12 = 0x8C00;

// Ctrl with a letter: the letter's scan code and its control character. Ctrl-C is the
// PC's Ctrl-Break, a key where a program makes it one (events.h); Ctrl-H, Ctrl-I and Ctrl-M
// are the bytes of Backspace, Tab and Enter and read as those keys.
inline constexpr std::uint16_t kKeyCtrlA = 0x1E01, kKeyCtrlB = 0x3002, kKeyCtrlC = 0x2E03, kKeyCtrlD = 0x2004,
                               kKeyCtrlE = 0x1205, kKeyCtrlF = 0x2106, kKeyCtrlG = 0x2207, kKeyCtrlH = kKeyBackspace,
                               kKeyCtrlI = kKeyTab, kKeyCtrlJ = 0x240A, kKeyCtrlK = 0x250B, kKeyCtrlL = 0x260C,
                               kKeyCtrlM = kKeyEnter, kKeyCtrlN = 0x310E, kKeyCtrlO = 0x180F, kKeyCtrlP = 0x1910,
                               kKeyCtrlQ = 0x1011, kKeyCtrlR = 0x1312, kKeyCtrlS = 0x1F13, kKeyCtrlT = 0x1414,
                               kKeyCtrlU = 0x1615, kKeyCtrlV = 0x2F16, kKeyCtrlW = 0x1117, kKeyCtrlX = 0x2D18,
                               kKeyCtrlY = 0x1519, kKeyCtrlZ = 0x2C1A;

// Alt with a letter or a digit: its scan code, no character. Terminals send ESC and the
// key; the event read of input.h reads the two as one, the classic reads give Esc and then
// the key.
inline constexpr std::uint16_t kKeyAltA = 0x1E00, kKeyAltB = 0x3000, kKeyAltC = 0x2E00, kKeyAltD = 0x2000,
                               kKeyAltE = 0x1200, kKeyAltF = 0x2100, kKeyAltG = 0x2200, kKeyAltH = 0x2300,
                               kKeyAltI = 0x1700, kKeyAltJ = 0x2400, kKeyAltK = 0x2500, kKeyAltL = 0x2600,
                               kKeyAltM = 0x3200, kKeyAltN = 0x3100, kKeyAltO = 0x1800, kKeyAltP = 0x1900,
                               kKeyAltQ = 0x1000, kKeyAltR = 0x1300, kKeyAltS = 0x1F00, kKeyAltT = 0x1400,
                               kKeyAltU = 0x1600, kKeyAltV = 0x2F00, kKeyAltW = 0x1100, kKeyAltX = 0x2D00,
                               kKeyAltY = 0x1500, kKeyAltZ = 0x2C00;
inline constexpr std::uint16_t kKeyAlt0 = 0x8100, kKeyAlt1 = 0x7800, kKeyAlt2 = 0x7900, kKeyAlt3 = 0x7A00,
                               kKeyAlt4 = 0x7B00, kKeyAlt5 = 0x7C00, kKeyAlt6 = 0x7D00, kKeyAlt7 = 0x7E00,
                               kKeyAlt8 = 0x7F00, kKeyAlt9 = 0x8000;

// ---- Mouse reports ----

// MouseReport::button: the buttons, the bits its modifiers add, and the wheel (a turn up or
// down is a press of its own button, with no release).
inline constexpr int kMouseLeft = 0, kMouseMiddle = 1, kMouseRight = 2;
inline constexpr int kMouseShift = 4, kMouseAlt = 8, kMouseCtrl = 16, kMouseMotion = 32;
inline constexpr int kMouseWheelUp = 64, kMouseWheelDown = 65;

// A mouse report in the SGR form ESC [ < b ; x ; y M (press) or m (release).
struct MouseReport {
    int button;  // b as sent: 0 left, 1 middle, 2 right, +4 Shift, +8 Alt, +16 Ctrl, +32 motion, 64.. wheel
    int column;  // x, from 1
    int row;     // y, from 1
    bool press;  // M; false for m
};

struct KeyDecode {
    // Key: a key in code. NeedMore: wait for more bytes. Ignored: `consumed`
    // bytes that are no key, to be dropped (none when the input is empty).
    // Mouse: a report in mouse. PasteStart, PasteEnd: the markers around a
    // pasted text, never keys. Nothing is the old name of Ignored.
    enum class Status {
        Key,
        NeedMore,
        Ignored,
        Mouse,
        PasteStart,
        PasteEnd,
        Nothing [[deprecated("use KeyDecode::Status::Ignored")]] = Ignored
    } status;
    std::uint16_t code;      // the key, when status is Key
    std::size_t consumed;    // bytes used from the front of the input
    MouseReport mouse{};     // the report, when status is Mouse
};

// The longest control sequence read as one: past this many bytes without a
// final byte, the bytes so far are one ignored key.
inline constexpr std::size_t kKeySequenceMax = 1024;

// Decodes the first key of `bytes`. NeedMore: the bytes begin a key that is
// not complete yet. `moreMayCome` false means nothing follows soon (the
// caller waited): a lone ESC is then Esc, and a cut-off sequence one ignored
// key. Ignored with `consumed` bytes: a sequence or byte that is no key, to be
// dropped. A UTF-8 character becomes its code page 437 code ('?' where
// it has none).
TEXTMODES_API KeyDecode decodeKey(std::span<const std::uint8_t> bytes, bool moreMayCome);

// The terminal's kind by its TERM, for the bytes that mean different keys on
// different terminals: under TERM rxvt*, linux* and putty* ESC [ 23 ~ and
// ESC [ 24 ~ are Shift-F1 and Shift-F2, elsewhere F11 and F12; under TERM st,
// st-*, stterm and stterm-* st's editing keys above. Without a call the TERM
// of the environment counts, read at the first decode.
TEXTMODES_API void setKeyTerminal(std::string_view term);

// Whether the terminal may send mouse reports now (the screen kit turned
// them on): while not, st's ESC [ M is Ctrl-Del, not the start of a report.
TEXTMODES_API void setKeyMouseReports(bool on);

// The character set the keys are typed in: UTF-8 (the default, and an empty
// span), or one byte per character, `highBytes` giving the Unicode
// characters of the bytes 0x80 to 0xFF (128 of them; 0 where a byte is no
// character). Such a character reads as its code page 437 code too; a byte
// that is no character of the set is read as UTF-8 (a UTF-8 terminal under
// LANG=C).
TEXTMODES_API void setKeySingleByteSet(std::span<const char32_t> highBytes);

// The PC scan code of a plain character typed on a US keyboard (0 where none).
TEXTMODES_API std::uint8_t scanCodeOf(std::uint8_t ch);

}  // namespace pf
