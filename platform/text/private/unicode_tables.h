// The library's table of character properties, made by tools/unicode_tables.py
// from the Unicode character database: widths, grapheme cluster break
// properties and word classes, each as ranges of code points sorted by their
// first, with one value for the code points no range holds (width 1, Other,
// no word). Private to the text part and its tests.
#pragma once

// Private to the textmodes library: its own build defines TEXTMODES_BUILDING_LIBRARY.
#ifndef TEXTMODES_BUILDING_LIBRARY
#error "platform/text/private/unicode_tables.h is private to the textmodes library; include the public headers instead"
#endif

#include <cstdint>
#include <span>

namespace tmx::internal {

enum class GraphemeProperty : std::uint8_t {
    Other, CR, LF, Control, Extend, ZWJ, RegionalIndicator, Prepend, SpacingMark, L, V, T, LV, LVT,
    ExtendedPictographic,
};

enum class WordClass : std::uint8_t { None, Letter, Ideograph };

struct WidthRange {
    char32_t first, last;
    std::int8_t width;
};
struct GraphemeRange {
    char32_t first, last;
    GraphemeProperty property;
};
struct WordRange {
    char32_t first, last;
    WordClass word;
};

extern const std::span<const WidthRange> widthRanges;
extern const std::span<const GraphemeRange> graphemeRanges;
extern const std::span<const WordRange> wordRanges;

// The value of the range holding `cp`, or `otherwise`.
template <class Range, class Value>
Value lookup(std::span<const Range> table, char32_t cp, Value otherwise, Value Range::*value) {
    std::size_t lo = 0, hi = table.size();
    while (lo < hi) {
        std::size_t mid = lo + (hi - lo) / 2;
        if (cp < table[mid].first) hi = mid;
        else if (cp > table[mid].last) lo = mid + 1;
        else return table[mid].*value;
    }
    return otherwise;
}

GraphemeProperty graphemeProperty(char32_t cp);
WordClass wordClass(char32_t cp);

}  // namespace tmx::internal
