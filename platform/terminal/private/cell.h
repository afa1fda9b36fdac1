// A cell of the text screen as the console keeps it: one character of
// non-zero width with the zero-width code points after it attached, its
// width and its style; private to the platform, not for modules or programs.
//
// A wide character takes two cells: the first holds it (width 2), the
// second is its continuation (width 0, no text). The attached code points
// (combining marks, variation selectors, ZWJ) live in a table of their own,
// each different sequence once; a cell holds its index there (0: none), so
// that cells stay small, copyable as bytes and compared as values.
//
// The classic routines see a cell as a code page 437 byte and an attribute
// byte: a classic byte b is stored as its glyph (kCp437ToUnicode[b], and 0
// as the code point 0, drawn blank) in the attribute's classic style, and
// reads back as b. A cell whose text has no code page 437 code (a character
// the code page lacks, any attached code point, either half of a wide
// character) reads back as '?'. A style that is no classic attribute byte
// reads back by classicAttr's rule.
#pragma once

// Private to the textmodes library: its own build defines TEXTMODES_BUILDING_LIBRARY.
#ifndef TEXTMODES_BUILDING_LIBRARY
#error "platform/terminal/private/cell.h is private to the textmodes library; include the public headers instead"
#endif

#include <cstdint>
#include <string>
#include <string_view>

#include <textmodes/platform/terminal/screen.h>
#include <textmodes/platform/terminal/style.h>
#include <textmodes/platform/text/cp437.h>

namespace pf::internal {

inline constexpr std::uint8_t kNarrow = 1, kWide = 2, kContinuation = 0;

struct TextCell {
    char32_t cp = U' ';            // the character (0: the classic byte 0, a blank)
    std::uint32_t marks = 0;       // the attached code points: an index into the mark table (0: none)
    std::uint8_t width = kNarrow;  // kNarrow, kWide (the first half) or kContinuation (the second)
    tmx::Style style = tmx::classicStyle(7);
    friend constexpr bool operator==(const TextCell&, const TextCell&) = default;
};

inline constexpr TextCell kBlankCell{};

// The cell a classic routine writes for the byte `ch` in the attribute `attr`.
inline TextCell classicCell(std::uint8_t ch, std::uint8_t attr) {
    return TextCell{kCp437ToUnicode[ch], 0, kNarrow, tmx::classicStyle(attr)};
}

// A blank in a style, and the continuation of a wide character in it.
constexpr TextCell blankCell(const tmx::Style& style) { return TextCell{U' ', 0, kNarrow, style}; }
constexpr TextCell continuationCell(const tmx::Style& style) { return TextCell{0, 0, kContinuation, style}; }

// The code page 437 code of a cell's text, or -1 where it has none.
int classicCode(const TextCell& cell);

// The attribute byte of a style: a classic style's own byte; of any other,
// the foreground and background each as its classic number where it is one
// of the 16 colours (a classic colour, or one of the first 16 of the 256;
// a background of a bright one loses its bright bit), and otherwise light
// grey (7) for the foreground and black (0) for the background; blink from
// the blink flag; the other flags are not read.
std::uint8_t classicAttr(const tmx::Style& style);

// The cell as the classic routines read it: its code ('?' where it has
// none) and its attribute.
Cell classicOf(const TextCell& cell);

// The mark table: the index of a sequence of attached code points (added
// the first time it is seen; 0 for none), and the sequence of an index as
// code points and as UTF-8. The table holds at most kMaxMarkSequences
// sequences; a new one past that is refused (0).
inline constexpr std::size_t kMaxMarksPerCell = 16;
inline constexpr std::size_t kMaxMarkSequences = 1u << 16;
std::uint32_t markIndex(std::u32string_view marks);
std::u32string_view marksOf(std::uint32_t index);
std::string_view marksUtf8(std::uint32_t index);

// The sequences the table holds, and the table emptied: only for a process
// that starts its screen afresh, none of whose cells (shown, saved or in the
// renderer's record) refers to the table any more (the fuzz target between
// its inputs).
std::size_t markSequences();
void forgetMarks();

// The cell's text in UTF-8 (the code point 0 as a blank; nothing for a
// continuation).
void appendCellUtf8(std::string& out, const TextCell& cell);

// A code point in UTF-8.
void appendCodePoint(std::string& out, char32_t cp);

}  // namespace pf::internal
