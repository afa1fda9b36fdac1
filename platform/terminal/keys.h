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
// ESC [ K Shift-End, ESC [ J Ctrl-End. A complete sequence that names no key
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
// overlong form spells, and so is each stray byte and each sequence broken
// off: one '?' per broken piece, cut as tmx::decodeUtf8 (unicode.h) cuts them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include <textmodes/platform/runtime/export.h>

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
