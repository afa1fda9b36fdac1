// Unicode text for new programs (namespace tmx): UTF-8 decoded one code
// point at a time, the columns a text takes on a terminal, and the grapheme
// clusters and words that editing moves over.
//
// Widths follow what real terminals draw, code point by code point: a
// text's width is the sum of its code points' widths (2 for East Asian wide
// and full-width characters and wide emoji, 0 for combining marks, variation
// selectors, ZWJ and other zero-width format characters, 1 for the rest).
// A code point the library's table has no agreed width for (one newer than
// the table, or one terminals disagree on) is drawn as U+FFFD, one column.
// Grapheme clusters (a ZWJ family, a flag, e with its accent) decide where
// the editing line's cursor stops and what Backspace removes, never widths.
//
// Bad input: every piece of bytes that is no valid UTF-8 character (a stray
// continuation byte, a lead byte with the continuation bytes after it up to
// a break, an overlong form, a surrogate, a value past U+10FFFF) decodes as
// one U+FFFD, the same piece for the same bytes in every routine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <textmodes/platform/runtime/export.h>

namespace tmx {

inline constexpr char32_t kReplacementChar = U'\uFFFD';

// The code point at the front of `utf8` and how many bytes it takes (at
// least 1 for a text that is not empty, 0 for an empty one); a broken piece
// gives U+FFFD with `valid` false. `cutOff` tells a piece that the text ends
// inside of: a lead byte with fewer continuation bytes than its form holds
// before the end (more bytes, read later, may continue it).
//
// The pieces: a byte below 0x80 is one character. A lead byte (C0 to FD)
// takes the continuation bytes (80 to BF) after it, as many as its form
// holds (one after C0..DF, two after E0..EF, three after F0..F7, four after
// F8..FB, five after FC..FD) or up to the first byte of another kind; such a
// piece is a character when it is whole and spells a code point in the
// shortest form (no surrogate, nothing past U+10FFFF), else one broken
// piece: C0 80, E0 80 80 and F5 80 80 80 are one each. A continuation byte
// with no lead before it, and FE and FF, are a broken piece each by itself.
struct Decoded {
    char32_t cp;
    std::uint8_t length;
    bool valid;
    bool cutOff = false;
};
TEXTMODES_API Decoded decodeUtf8(std::string_view utf8);

// Appends a code point's UTF-8 (U+FFFD for a surrogate or a value past U+10FFFF).
TEXTMODES_API void appendUtf8(std::string& out, char32_t cp);

// The columns of one code point: 0, 1 or 2, as the C library's wcwidth
// gives them in C.UTF-8 wherever it gives one (U+00AD 1, U+200B 0, a
// variation selector 0: VS16 does not widen what it follows); -1 for the
// control characters (the new routines draw them as control pictures, one
// column), the line and paragraph separators, surrogates and values past
// U+10FFFF, unassigned code points and the ones newer than Unicode 14,
// which terminals draw one or two columns wide or drop (drawn as U+FFFD,
// 1 column).
TEXTMODES_API int codePointWidth(char32_t cp);

// The columns a UTF-8 text takes when the new routines draw it (control
// characters and broken pieces are drawn as one-column symbols).
TEXTMODES_API int textWidth(std::string_view utf8);

// Grapheme cluster boundaries by the extended grapheme cluster rules (a
// broken piece is a cluster by itself): the byte offset of the next boundary
// after `at` (a boundary; the text's size at the end), and of the last one
// before `at` (0 at the start).
TEXTMODES_API std::size_t nextCluster(std::string_view utf8, std::size_t at);
TEXTMODES_API std::size_t previousCluster(std::string_view utf8, std::size_t at);

// Word starts for Ctrl-Left and Ctrl-Right in any script: the start of the
// next word after `at` (the text's size when none follows), and of the word
// before `at` (0 when none). A word is a run of clusters that begin with a
// letter, a mark or a digit of any script, or one ideograph by itself
// (Chinese and Japanese put no spaces between words: each ideograph is a
// stop); spaces, punctuation, symbols and emoji are between words.
TEXTMODES_API std::size_t nextWord(std::string_view utf8, std::size_t at);
TEXTMODES_API std::size_t previousWord(std::string_view utf8, std::size_t at);

// The number of grapheme clusters (what a user counts as characters).
TEXTMODES_API std::size_t clusterCount(std::string_view utf8);

// The text with every broken piece as U+FFFD; the number of pieces replaced
// goes to *replaced when it is given.
TEXTMODES_API std::string validUtf8(std::string_view bytes, std::size_t* replaced = nullptr);

}  // namespace tmx
