// Code page 437: the character set the programs speak internally.
// Glyphs as Unicode, UTF-8 conversion both ways, and the upper- and lower-case
// mappings that the string routines use (one home for these tables).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <textmodes/platform/runtime/export.h>

namespace pf {

// The Unicode character a PC screen shows for each code (0 shows as a blank).
extern TEXTMODES_API const std::array<char32_t, 256> kCp437ToUnicode;

// Upper-case mapping: a..z to A..Z, and the accented small letters 0x81..0xA7
// to their capitals (or the plain capital where the code page has none).
constexpr std::array<std::uint8_t, 256> kUpcaseMap = [] {
    std::array<std::uint8_t, 256> t{};
    for (std::size_t i = 0; i < t.size(); ++i) t[i] = static_cast<std::uint8_t>(i);
    for (std::size_t c = 'a'; c <= 'z'; ++c) t[c] = static_cast<std::uint8_t>(c - 32);
    constexpr std::uint8_t accented[][2] = {
        {0x81, 0x9A}, {0x82, 0x90}, {0x83, 0x41}, {0x84, 0x8E}, {0x85, 0x41}, {0x86, 0x8F}, {0x87, 0x80},
        {0x88, 0x45}, {0x89, 0x45}, {0x8A, 0x45}, {0x8B, 0x49}, {0x8C, 0x49}, {0x8D, 0x49}, {0x91, 0x92},
        {0x93, 0x4F}, {0x94, 0x99}, {0x95, 0x4F}, {0x96, 0x55}, {0x97, 0x55}, {0x98, 0x59}, {0xA0, 0x41},
        {0xA1, 0x49}, {0xA2, 0x4F}, {0xA3, 0x55}, {0xA4, 0xA5}, {0xA6, 0x41}, {0xA7, 0x4F}};
    for (auto& p : accented) t[p[0]] = p[1];
    return t;
}();

// Lower-case mapping: A..Z to a..z and the accented capitals back to small letters.
// Not the inverse of the upper-case mapping (0x83 goes up to 'A' and comes back 'a').
constexpr std::array<std::uint8_t, 256> kLocaseMap = [] {
    std::array<std::uint8_t, 256> t{};
    for (std::size_t i = 0; i < t.size(); ++i) t[i] = static_cast<std::uint8_t>(i);
    for (std::size_t c = 'A'; c <= 'Z'; ++c) t[c] = static_cast<std::uint8_t>(c + 32);
    constexpr std::uint8_t accented[][2] = {{0x80, 0x87}, {0x8E, 0x84}, {0x8F, 0x86}, {0x90, 0x82},
                                            {0x92, 0x91}, {0x99, 0x94}, {0x9A, 0x81}, {0xA5, 0xA4}};
    for (auto& p : accented) t[p[0]] = p[1];
    return t;
}();

constexpr std::uint8_t upCase(std::uint8_t c) { return kUpcaseMap[c]; }
constexpr std::uint8_t loCase(std::uint8_t c) { return kLocaseMap[c]; }
constexpr char upCase(char c) { return static_cast<char>(kUpcaseMap[static_cast<std::uint8_t>(c)]); }
constexpr char loCase(char c) { return static_cast<char>(kLocaseMap[static_cast<std::uint8_t>(c)]); }

// Text as it reaches a terminal or a redirected output: control codes (0 to 31
// and 127) pass as themselves, every other code becomes its glyph in UTF-8.
TEXTMODES_API void appendUtf8(std::string& out, std::string_view cp437);
TEXTMODES_API std::string toUtf8(std::string_view cp437);

// Every code, control codes included, as its screen glyph in UTF-8 (for cells
// of the text screen, where a code is always a picture). Code 0 is a blank.
TEXTMODES_API void appendGlyphUtf8(std::string& out, std::uint8_t code);

// The code page 437 code of a Unicode character, or -1 where it has none.
TEXTMODES_API int fromUnicode(char32_t u);

// The UTF-8 character at the front of `bytes` (not empty): its length in
// bytes (1 to 4) and value. `length` is 0 when the bytes stop inside a
// piece that more bytes may continue; `valid` is false for a broken piece
// (a stray byte, a sequence broken off, an overlong form, a surrogate or a
// code past U+10FFFF), whose `length` bytes are one piece to be skipped, as
// tmx::decodeUtf8 (unicode.h) cuts them.
struct Utf8Char {
    std::size_t length;
    char32_t value;
    bool valid;
};
TEXTMODES_API Utf8Char decodeUtf8(std::string_view bytes);

}  // namespace pf
