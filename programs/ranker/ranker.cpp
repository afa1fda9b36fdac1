// ranker: prints on the printer the verdicts of the two range tests for fixed
// tables of operand triples of 4, 2 and 1 bytes.
#include <array>
#include <cstdint>

#include <textmodes/modules/utility/utility.h>
#include <textmodes/platform/files/textfile.h>
#include <textmodes/platform/runtime/runtime.h>
#include <textmodes/platform/terminal/console.h>
#include <textmodes/platform/text/numtext.h>

namespace {

using Triple = std::array<std::uint32_t, 3>;  // lower bound, value, upper bound

// Word pairs (value, upper) by code 1..9: high words of tables A and B, low words of both.
constexpr std::uint16_t kHighA[9][2] = {{0x8888, 0x9999}, {0x8888, 0x8888}, {0x9999, 0x8888},
                                        {0x7777, 0x8888}, {0x7777, 0x7777}, {0x7777, 0x6666},
                                        {0x6666, 0x7777}, {0x6666, 0x6666}, {0x6666, 0x5555}};
// The words of kHighA with the top hex digit cleared. In both tables codes 1-3 put the value above
// the lower bound's high word, 4-6 level with it and 7-9 below it.
constexpr std::uint16_t kHighB[9][2] = {{0x0888, 0x0999}, {0x0888, 0x0888}, {0x0999, 0x0888},
                                        {0x0777, 0x0888}, {0x0777, 0x0777}, {0x0777, 0x0666},
                                        {0x0666, 0x0777}, {0x0666, 0x0666}, {0x0666, 0x0555}};
constexpr std::uint16_t kLow[9][2] = {{0xEEEE, 0xFFFF}, {0xEEEE, 0xEEEE}, {0xEEEE, 0xDDDD},
                                      {0xDDDD, 0xEEEE}, {0xDDDD, 0xDDDD}, {0xDDDD, 0xCCCC},
                                      {0xCCCC, 0xDDDD}, {0xCCCC, 0xCCCC}, {0xCCCC, 0xBBBB}};

// Row r = 9 x (h - 1) + l.
constexpr std::array<Triple, 81> fourByteTable(std::uint32_t lower, const std::uint16_t (&high)[9][2]) {
    std::array<Triple, 81> t{};
    // With h = 5 lower bound, value and upper bound share a high word, so the low words decide:
    // row 9 x 4 + 1 = 37 of table A is 0x7777DDDD, 0x7777EEEE, 0x7777FFFF, at index 36 since the
    // loops count from 0.
    for (int h = 0; h < 9; ++h)
        for (int l = 0; l < 9; ++l)
            t[9 * h + l] = {lower, std::uint32_t(high[h][0]) << 16 | kLow[l][0],
                            std::uint32_t(high[h][1]) << 16 | kLow[l][1]};
    return t;
}

// Table A straddles the sign bit: in row 1 the value 0x8888EEEE is above 0x7777DDDD unsigned, but
// negative and so below it signed. Table B stays under 0x80000000, where both readings agree.
constexpr auto kFourA = fourByteTable(0x7777DDDD, kHighA);
constexpr auto kFourB = fourByteTable(0x0777DDDD, kHighB);

// The pattern (D,E,F) (D,E,E) (D,E,D) (D,D,E) (D,D,D) (D,D,C) (D,C,D) (D,C,C) (D,C,B).
constexpr std::array<Triple, 9> smallTable(std::uint16_t d, std::uint16_t e, std::uint16_t f, std::uint16_t c,
                                           std::uint16_t b) {
    // Needs b < c < d < e < f, so that the value falls above, at and below the lower bound d, each
    // time with three choices of upper bound.
    return {{{d, e, f}, {d, e, e}, {d, e, d}, {d, d, e}, {d, d, d}, {d, d, c}, {d, c, d}, {d, c, c}, {d, c, b}}};
}

// Within a small table the values must lie on one side of the sign bit. verdict compares them
// zero-extended, 0xDDDD as 56797, while operandText shows -8739 for it; the order is the same
// either way, but would not be with mixed signs.
constexpr auto kTwoA = smallTable(0xDDDD, 0xEEEE, 0xFFFF, 0xCCCC, 0xBBBB);
constexpr auto kTwoB = smallTable(0x0DDD, 0x0EEE, 0x0FFF, 0x0CCC, 0x0BBB);
constexpr auto kOneA = smallTable(0xDD, 0xEE, 0xFF, 0xCC, 0xBB);
constexpr auto kOneB = smallTable(0x0D, 0x0E, 0x0F, 0x0C, 0x0B);

// The kind sets just the printed form; isSigned picks the test separately, so callers must pass a
// matching pair.
enum class Operand { Hex8, Signed32, Hex4, Signed16, Hex2, Signed8 };

ShortString operandText(Operand kind, std::uint32_t v) {
    switch (kind) {
        case Operand::Hex8: return ShortString("$") + pf::hexStr(v, 8);
        case Operand::Signed32: return pf::intStr(static_cast<std::int32_t>(v), 11);
        case Operand::Hex4: return ShortString("$") + pf::hexStr(v, 4);
        case Operand::Signed16: return pf::intStr(static_cast<std::int16_t>(v & 0xFFFF), 6);
        case Operand::Hex2: return ShortString("$") + pf::hexStr(v & 0xFF, 2);
        case Operand::Signed8: return pf::intStr(static_cast<std::int8_t>(v & 0xFF), 4);
    }
    return {};
}

bool verdict(bool isSigned, const Triple& t) {
    if (isSigned) return InRangeS(static_cast<std::int32_t>(t[0]), static_cast<std::int32_t>(t[1]),
                                  static_cast<std::int32_t>(t[2]));
    return InRangeU(t[0], t[1], t[2]);
}

constexpr std::string_view kFormFeed = "\f";
constexpr std::string_view kGap = "\r\n\n\n\n\n";  // ends the line and leaves four empty lines

// Two rows to a printed line; an odd-numbered last row is left open for the terminator.
template <std::size_t N>
void printTable(pf::TextFile& lst, const std::array<Triple, N>& table, Operand kind, bool isSigned,
                int trailing, std::string_view terminator) {
    for (std::size_t i = 0; i < N; ++i) {
        bool oddRow = i % 2 == 0;  // row numbers count from 1
        if (oddRow) pf::Write(lst, "       ");
        for (std::uint32_t v : table[i]) {
            pf::Write(lst, operandText(kind, v));
            pf::Write(lst, " ");
        }
        pf::Write(lst, pf::boolStr(verdict(isSigned, table[i]), 5));
        pf::Write(lst, std::string_view("     ", static_cast<std::size_t>(trailing)));
        if (!oddRow) pf::WriteLn(lst);
    }
    // Both table sizes, 81 and 9, are odd, so the last line holds a single row and is still open
    // here; kGap therefore starts with a line end.
    pf::Write(lst, terminator);
}

template <std::size_t N>
void printSection(pf::TextFile& lst, std::string_view heading, const std::array<Triple, N>& a,
                  const std::array<Triple, N>& b, Operand kind, bool isSigned, int trailing,
                  std::string_view afterA, std::string_view afterB) {
    pf::Write(lst, "       ");
    pf::WriteLn(lst, heading);
    // The heading stands once, above table a; when afterA is a form feed, table b starts its page
    // without one.
    printTable(lst, a, kind, isSigned, trailing, afterA);
    printTable(lst, b, kind, isSigned, trailing, afterB);
}

}  // namespace

int main(int argc, char** argv) {
    pf::startUp(argc, argv);
    pf::TextFile lst;
    pf::AssignPrinter(lst);
    pf::Rewrite(lst);

    pf::conWrite("Set printer to max 12 char. per inch. Any key when ready...");
    pf::conReadKeyWord();

    printSection(lst, "UNSIGNED compare -- 4 byte", kFourA, kFourB, Operand::Hex8, false, 5, kFormFeed, kFormFeed);
    printSection(lst, "SIGNED compare -- 4 byte", kFourA, kFourB, Operand::Signed32, true, 2, kFormFeed, kFormFeed);
    // No form feed is sent until the signed section's second table, so both 2-byte sections follow
    // each other on the same page; the 1-byte pair below works alike.
    printSection(lst, "UNSIGNED compare -- 2 byte", kTwoA, kTwoB, Operand::Hex4, false, 5, kGap, kGap);
    printSection(lst, "SIGNED compare -- 2 byte", kTwoA, kTwoB, Operand::Signed16, true, 5, kGap, kFormFeed);
    printSection(lst, "UNSIGNED compare -- 1 byte", kOneA, kOneB, Operand::Hex2, false, 5, kGap, kGap);
    printSection(lst, "SIGNED compare -- 1 byte", kOneA, kOneB, Operand::Signed8, true, 5, kGap, kFormFeed);

    pf::Close(lst);
    return 0;
}
