// Every key name of keys.h is the code a read gives for that key: the
// bytes xterm sends for it through the decoder (whose codes the key tests
// check against terminfo and real terminals), the Alt keys through the event
// read's pairing of ESC and a character, the wheel through a mouse report.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include <textmodes/platform/terminal/keys.h>
#include <textmodes/platform/terminal/private/console_input.h>
#include <textmodes/platform/text/numtext.h>

namespace {

using pf::KeyDecode;

// The bytes must form exactly one key: a sequence that decodes but leaves bytes over fails on
// consumed, so a name can't match by a mere prefix. The terminal is set on each call, so that the
// result doesn't hang on a terminal chosen earlier. Both checks are non-fatal, so a failed decode
// still returns its code and the caller's comparison reports too.
std::uint16_t decoded(std::string_view bytes) {
    pf::setKeyTerminal("xterm-256color");
    KeyDecode d = pf::decodeKey({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}, false);
    EXPECT_EQ(d.status, KeyDecode::Status::Key) << bytes;
    EXPECT_EQ(d.consumed, bytes.size()) << bytes;
    return d.code;
}

// Codes are compared as four hex digits so that a failure prints them in the form 2E03 and not as
// decimal numbers.
std::string hex(std::uint16_t k) { return pf::hexStr(k, 4).str(); }

TEST(KeyNames, TheFunctionKeysWithEachModifier) {
    // The rows go with the entries of modifier below and the columns with F1 to F12, so a new row
    // needs its parameter at the same index.
    const std::uint16_t names[4][12] = {
        {pf::kKeyF1, pf::kKeyF2, pf::kKeyF3, pf::kKeyF4, pf::kKeyF5, pf::kKeyF6, pf::kKeyF7, pf::kKeyF8, pf::kKeyF9,
         pf::kKeyF10, pf::kKeyF11, pf::kKeyF12},
        {pf::kKeyShiftF1, pf::kKeyShiftF2, pf::kKeyShiftF3, pf::kKeyShiftF4, pf::kKeyShiftF5, pf::kKeyShiftF6,
         pf::kKeyShiftF7, pf::kKeyShiftF8, pf::kKeyShiftF9, pf::kKeyShiftF10, pf::kKeyShiftF11, pf::kKeyShiftF12},
        {pf::kKeyCtrlF1, pf::kKeyCtrlF2, pf::kKeyCtrlF3, pf::kKeyCtrlF4, pf::kKeyCtrlF5, pf::kKeyCtrlF6,
         pf::kKeyCtrlF7, pf::kKeyCtrlF8, pf::kKeyCtrlF9, pf::kKeyCtrlF10, pf::kKeyCtrlF11, pf::kKeyCtrlF12},
        {pf::kKeyAltF1, pf::kKeyAltF2, pf::kKeyAltF3, pf::kKeyAltF4, pf::kKeyAltF5, pf::kKeyAltF6, pf::kKeyAltF7,
         pf::kKeyAltF8, pf::kKeyAltF9, pf::kKeyAltF10, pf::kKeyAltF11, pf::kKeyAltF12},
    };
    const char* modifier[4] = {"", "2", "5", "3"};   // xterm's parameter: Shift 2, Ctrl 5, Alt 3
    // The four zeros are placeholders for F1 to F4, which take the other form below. The numbers
    // have gaps (no 16, no 22), hence a table and not a sum.
    const int tilde[12] = {0, 0, 0, 0, 15, 17, 18, 19, 20, 21, 23, 24};
    for (int m = 0; m < 4; ++m)
        for (int n = 1; n <= 12; ++n) {
            // F1 to F4 end in the letters P to S and the rest in a number and a tilde. Plain F3 is
            // ESC O R, and Ctrl-F3 is ESC [ 1 ; 5 R; plain F12 is ESC [ 24 ~, and Shift-F5 is ESC
            // [ 15 ; 2 ~.
            std::string bytes;
            if (n <= 4) bytes = m == 0 ? std::string("\x1bO") + char('P' + n - 1)
                                       : std::string("\x1b[1;") + modifier[m] + char('P' + n - 1);
            else bytes = "\x1b[" + std::to_string(tilde[n - 1]) + (m == 0 ? "" : std::string(";") + modifier[m]) + "~";
            EXPECT_EQ(hex(names[m][n - 1]), hex(decoded(bytes))) << "modifier " << m << ", F" << n;
        }
}

TEST(KeyNames, TheCursorBlockAloneAndWithCtrlAndAlt) {
    struct Key {
        const char* name;
        std::uint16_t plain, ctrl, alt;
        std::string xterm;   // the key's sequence with the modifier parameter `%`
    } keys[] = {
        {"Up", pf::kKeyUp, pf::kKeyCtrlUp, pf::kKeyAltUp, "\x1b[1;%A"},
        {"Down", pf::kKeyDown, pf::kKeyCtrlDown, pf::kKeyAltDown, "\x1b[1;%B"},
        {"Right", pf::kKeyRight, pf::kKeyCtrlRight, pf::kKeyAltRight, "\x1b[1;%C"},
        {"Left", pf::kKeyLeft, pf::kKeyCtrlLeft, pf::kKeyAltLeft, "\x1b[1;%D"},
        {"Home", pf::kKeyHome, pf::kKeyCtrlHome, pf::kKeyAltHome, "\x1b[1;%H"},
        {"End", pf::kKeyEnd, pf::kKeyCtrlEnd, pf::kKeyAltEnd, "\x1b[1;%F"},
        {"PgUp", pf::kKeyPgUp, pf::kKeyCtrlPgUp, pf::kKeyAltPgUp, "\x1b[5;%~"},
        {"PgDn", pf::kKeyPgDn, pf::kKeyCtrlPgDn, pf::kKeyAltPgDn, "\x1b[6;%~"},
        {"Ins", pf::kKeyIns, pf::kKeyCtrlIns, pf::kKeyAltIns, "\x1b[2;%~"},
        {"Del", pf::kKeyDel, pf::kKeyCtrlDel, pf::kKeyAltDel, "\x1b[3;%~"},
    };
    for (const Key& k : keys) {
        // Works on a copy, so one entry serves all four modifiers: PgUp with "3" becomes ESC [ 5 ;
        // 3 ~. Each entry must hold a '%', as replace throws when find gives npos.
        auto with = [&](const char* parameter) {
            std::string s = k.xterm;
            s.replace(s.find('%'), 1, parameter);
            return s;
        };
        // Parameter 1 means no modifier, so this reads the plain key in its long form, ESC [ 1 ; 1
        // A for Up.
        EXPECT_EQ(hex(k.plain), hex(decoded(with("1")))) << k.name;
        EXPECT_EQ(hex(k.plain), hex(decoded(with("2")))) << "Shift-" << k.name << " reads as the plain key";
        EXPECT_EQ(hex(k.ctrl), hex(decoded(with("5")))) << "Ctrl-" << k.name;
        EXPECT_EQ(hex(k.alt), hex(decoded(with("3")))) << "Alt-" << k.name;
    }
    EXPECT_EQ(hex(pf::kKeyEsc), hex(decoded("\x1b")));
    EXPECT_EQ(hex(pf::kKeyEnter), hex(decoded("\r")));
    EXPECT_EQ(hex(pf::kKeyBackspace), hex(decoded("\x7f")));
    EXPECT_EQ(hex(pf::kKeyTab), hex(decoded("\t")));
    EXPECT_EQ(hex(pf::kKeyShiftTab), hex(decoded("\x1b[Z")));
}

TEST(KeyNames, CtrlAndAltWithEachLetterAndAltWithEachDigit) {
    const std::uint16_t ctrl[26] = {
        pf::kKeyCtrlA, pf::kKeyCtrlB, pf::kKeyCtrlC, pf::kKeyCtrlD, pf::kKeyCtrlE, pf::kKeyCtrlF, pf::kKeyCtrlG,
        pf::kKeyCtrlH, pf::kKeyCtrlI, pf::kKeyCtrlJ, pf::kKeyCtrlK, pf::kKeyCtrlL, pf::kKeyCtrlM, pf::kKeyCtrlN,
        pf::kKeyCtrlO, pf::kKeyCtrlP, pf::kKeyCtrlQ, pf::kKeyCtrlR, pf::kKeyCtrlS, pf::kKeyCtrlT, pf::kKeyCtrlU,
        pf::kKeyCtrlV, pf::kKeyCtrlW, pf::kKeyCtrlX, pf::kKeyCtrlY, pf::kKeyCtrlZ};
    const std::uint16_t alt[26] = {
        pf::kKeyAltA, pf::kKeyAltB, pf::kKeyAltC, pf::kKeyAltD, pf::kKeyAltE, pf::kKeyAltF, pf::kKeyAltG,
        pf::kKeyAltH, pf::kKeyAltI, pf::kKeyAltJ, pf::kKeyAltK, pf::kKeyAltL, pf::kKeyAltM, pf::kKeyAltN,
        pf::kKeyAltO, pf::kKeyAltP, pf::kKeyAltQ, pf::kKeyAltR, pf::kKeyAltS, pf::kKeyAltT, pf::kKeyAltU,
        pf::kKeyAltV, pf::kKeyAltW, pf::kKeyAltX, pf::kKeyAltY, pf::kKeyAltZ};
    const std::uint16_t digits[10] = {pf::kKeyAlt0, pf::kKeyAlt1, pf::kKeyAlt2, pf::kKeyAlt3, pf::kKeyAlt4,
                                      pf::kKeyAlt5, pf::kKeyAlt6, pf::kKeyAlt7, pf::kKeyAlt8, pf::kKeyAlt9};
    // The Alt code comes out of two steps: the decoder's result goes with the same bytes to
    // typedKey, which makes one key of ESC and the character. It must consume both bytes, or the
    // character would be left to read as a second key, and it must carry no text, or Alt-A would
    // also type an a.
    auto altOf = [](char c) {
        std::string bytes = {'\x1b', c};
        KeyDecode d = pf::decodeKey({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}, true);
        pf::internal::TypedKey k = pf::internal::typedKey(bytes, d);
        EXPECT_EQ(k.consumed, 2u) << c;
        EXPECT_EQ(k.text, "") << c;
        return k.code;
    };
    for (int i = 0; i < 26; ++i) {
        const char letter = static_cast<char>('a' + i);
        // A Ctrl letter arrives as its place in the alphabet: Ctrl-A is byte 1, Ctrl-Z byte 26.
        EXPECT_EQ(hex(ctrl[i]), hex(decoded(std::string(1, static_cast<char>(i + 1))))) << "Ctrl-" << letter;
        EXPECT_EQ(hex(alt[i]), hex(altOf(letter))) << "Alt-" << letter;
        // The plain letter's scan code, but for the bytes that are Backspace, Tab and Enter.
        EXPECT_EQ(alt[i] >> 8, decoded(std::string(1, letter)) >> 8) << letter;
        // Ctrl-M, for example, is byte 13, the same as Enter, so its code has Enter's scan code
        // and not that of M. Ctrl-J, byte 10, is not excepted and must keep the scan code of J.
        if (letter != 'h' && letter != 'i' && letter != 'm') {
            EXPECT_EQ(ctrl[i] >> 8, alt[i] >> 8) << letter;
        }
    }
    for (int d = 0; d < 10; ++d) EXPECT_EQ(hex(digits[d]), hex(altOf(static_cast<char>('0' + d)))) << "Alt-" << d;
    // A literal value, since the loop above would still pass if the name and the decoder changed
    // together. The high byte is the scan code of C, the low byte the character 3.
    EXPECT_EQ(hex(pf::kKeyCtrlC), "2E03") << "the PC's Ctrl-Break";
}

TEST(KeyNames, TheMouseButtonsModifiersAndTheWheel) {
    // Gives the button value whole, with the modifier and motion bits still in it, so the
    // comparisons below also fail on a stray bit.
    auto button = [](std::string_view report) {
        KeyDecode d = pf::decodeKey({reinterpret_cast<const std::uint8_t*>(report.data()), report.size()}, false);
        EXPECT_EQ(d.status, KeyDecode::Status::Mouse) << report;
        return d.mouse.button;
    };
    EXPECT_EQ(button("\x1b[<0;1;1M"), pf::kMouseLeft);
    EXPECT_EQ(button("\x1b[<1;1;1M"), pf::kMouseMiddle);
    EXPECT_EQ(button("\x1b[<2;1;1M"), pf::kMouseRight);
    EXPECT_EQ(button("\x1b[<64;1;1M"), pf::kMouseWheelUp);
    EXPECT_EQ(button("\x1b[<65;1;1M"), pf::kMouseWheelDown);
    // 60 is 4 + 8 + 16 + 32: Shift, Alt, Ctrl and motion, with the low two bits 0 for the left
    // button.
    EXPECT_EQ(button("\x1b[<60;1;1M"), pf::kMouseLeft | pf::kMouseShift | pf::kMouseAlt | pf::kMouseCtrl | pf::kMouseMotion);
}

}  // namespace
