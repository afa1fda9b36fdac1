/*
 * Tests whether a value lies between two bounds, signed by plain comparison and unsigned by
 * comparing 16-bit halves and looking the outcome up in a table.
 */
#include <textmodes/modules/utility/utility.h>

namespace textmodes {

// Rows L = 1..9 (low words), columns H = 1..9 (high words).
const std::array<std::uint8_t, 81> RangeTable = {
    1, 1, 0, 1, 1, 0, 0, 0, 0,
    1, 1, 0, 1, 1, 0, 0, 0, 0,
    1, 0, 0, 1, 0, 0, 0, 0, 0,
    1, 1, 0, 1, 1, 0, 0, 0, 0,
    1, 1, 0, 1, 1, 0, 0, 0, 0,
    1, 0, 0, 1, 0, 0, 0, 0, 0,
    1, 1, 0, 0, 0, 0, 0, 0, 0,
    1, 1, 0, 0, 0, 0, 0, 0, 0,
    1, 0, 0, 0, 0, 0, 0, 0, 0,
};

bool InRangeS(std::int32_t Lo, std::int32_t X, std::int32_t Hi) {
    if (X < Lo) return false;
    return X <= Hi;
}

std::uint8_t CompareWordsU(std::uint16_t A, std::uint16_t B) {
    if (A < B) return 1;
    if (A == B) return 2;
    return 3;
}

bool InRangeU(std::uint32_t Lo, std::uint32_t X, std::uint32_t Hi) {
    auto low = [](std::uint32_t v) { return static_cast<std::uint16_t>(v & 0xFFFF); };
    auto high = [](std::uint32_t v) { return static_cast<std::uint16_t>(v >> 16); };
    // All four comparisons, every time.
    int c1 = CompareWordsU(low(Lo), low(X));
    int c2 = CompareWordsU(low(X), low(Hi));
    int c3 = CompareWordsU(high(Lo), high(X));
    int c4 = CompareWordsU(high(X), high(Hi));
    // Each pair of results becomes a code from 1 to 9. For Lo 0x00010005, X 0x00010007, Hi
    // 0x00020000 the low words give 1 and 3, so L is 3; the high words give 2 and 1, so H is 4;
    // element 21 is 1, in range.
    int L = 3 * c1 + c2 - 3;
    int H = 3 * c3 + c4 - 3;
    return RangeTable[9 * (L - 1) + (H - 1)] != 0;
}

}  // namespace textmodes
