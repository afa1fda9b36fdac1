// clParse: the syntax of switches and values, the literal rules at their
// margins, and the error codes.
#include <cstring>
#include <string>

#include "support.h"

namespace {

using namespace cltest;
using namespace std::string_literals;

// Switch characters '-' and '/', separators '=' and ':' throughout.
struct Case {
    std::string tail;
    bool allStrings;
    std::int16_t error;
    std::vector<Want> want;
};

TEST(ClParse, CommandTails) {
    const Case cases[] = {
        {"", false, 0, {}},
        {"      ", false, 0, {}},
        {" -a=5 /b:xyz -c='two words' d", false, 0, {Int("-a", 5), Str("b", "xyz"), Str("c", "two wordsd")}},
        // a name after a value with no switch character runs on in the value
        {" a=1 b=2", false, 0, {Str("a", "1b=2")}},
        {" /a=5 /b=6", false, 0, {Int("/a", 5), Int("b", 6)}},
        {" x=-5", false, 0, {Int("x", -5)}},
        {" x=5-3", false, 0, {Int("x", 5), Str("3", "")}},
        {" x=40000", false, 0, {Int("x", -25536)}},
        {" x=2147483648", false, 0, {Real("x", 2147483648.0L)}},
        {" x=$1F", false, 0, {Int("x", 31)}},
        {" x=$ffff", false, 0, {Int("x", -1)}},
        {" x=1e3", false, 0, {Real("x", 1000.0L)}},
        {" x=2.5", false, 0, {Real("x", 2.5L)}},
        {" x=-1.5e+3", false, 0, {Real("x", -1.5e3L)}},
        // with '-' a switch character, a negative exponent starts a switch
        {" x=1.5e-3", false, 0, {Str("x", "1.5e"), Str("3", "")}},
        {" x='12'", false, 0, {Str("x", "12")}},
        {" x=", false, 0, {Str("x", "")}},
        {" x", false, 0, {Str("x", "")}},
        {" x=a b", false, 0, {Str("x", "ab")}},
        {" x='a b'", false, 0, {Str("x", "a b")}},
        {" x=\"it's\"", false, 0, {Str("x", "it's")}},
        {" x='say \"hi\"'", false, 0, {Str("x", "say \"hi\"")}},
        {" =5", false, 0, {Int("", 5)}},
        {" :", false, 0, {Str("", "")}},
        // only the first separator of a switch splits
        {" x:=5", false, 0, {Str("x", "=5")}},
        // a switch whose value is left out swallows the next switch character
        {" x -y=1", false, 0, {Int("x-y", 1)}},
        {" x=1 -y", false, 0, {Int("x", 1), Str("y", "")}},
        // only the sign right after the separator is part of the value
        {" x=+7", false, 0, {Int("x", 7)}},
        {" x=+-7", false, 0, {Str("x", "+"), Str("7", "")}},
        {" x=--7", false, 0, {Str("x", "-"), Str("7", "")}},
        {" x=5 -", false, 0, {Int("x", 5), Str("", "")}},
        // quotes make text and stay in names as markers
        {" 'a b'=1", false, 0, {Int("\3a b\3", 1)}},
        {" x=''", false, 0, {Str("x", "")}},
        {" x='5'e3", false, 0, {Str("x", "5e3")}},
        {" x='-y=1'", false, 0, {Str("x", "-y=1")}},
        {" x=ab'c=d -e'f", false, 0, {Str("x", "abc=d -ef")}},
        // letter case is kept
        {" Name=MiXeD", false, 0, {Str("Name", "MiXeD")}},
        // text characters with the marker codes are the markers
        {" a=1\x1b" "b:2 -c=3", false, 0, {Int("a", 1), Str("b:2", ""), Int("c", 3)}},
        {" a\rb", false, 0, {Str("a", "b")}},
        {" x=\x03" "5", false, 0, {Str("x", "5")}},
        {"\x1b\x1b", false, 0, {Str("", ""), Str("", "")}},
        // AllStrings: every value is text
        {" x=5", true, 0, {Str("x", "5")}},
        {" -a=5 /b:2.5 -c=$1F -d='q' -e", true, 0,
         {Str("-a", "5"), Str("b", "2.5"), Str("c", "$1F"), Str("d", "q"), Str("e", "")}},
        // unbalanced quotes add nothing
        {" x='a b", false, 1, {}},
        {" x=\"a b", false, 2, {}},
        {" a=1 -b='open", false, 1, {}},
        {" x=\"a'", false, 2, {}},
        {" x='a\"", false, 1, {}},
        {" x='a'\"", false, 2, {}},
        {" x='a b", true, 1, {}},
    };
    for (const Case& c : cases) {
        Parsed p = parse(c.tail, c.allStrings);
        std::string context = "tail [" + c.tail + "]" + (c.allStrings ? " AllStrings" : "");
        EXPECT_EQ(p.error, c.error) << context;
        expectSwitches(p, c.want, context);
    }
}

TEST(ClTokenize, MarkersInPlaceOfTheSyntax) {
    int quote = -1;
    ShortString w = clTokenize(" -a=5 /b:xyz -c='two words' d", CharSet::of("-/"), CharSet::of("=:"), quote);
    EXPECT_EQ(quote, 0);
    EXPECT_EQ(w.str(), "\x1b-a\r5\x1b" "b\rxyz\x1b" "c\r\x03two words\x03" "d");
    w = clTokenize(" x=\"open", CharSet::of("-/"), CharSet::of("=:"), quote);
    EXPECT_EQ(quote, 2);
    EXPECT_EQ(w.str(), "\x1bx\r\x03open");
    w = clTokenize("   ", CharSet::of("-/"), CharSet::of("=:"), quote);
    EXPECT_EQ(quote, 0);
    EXPECT_TRUE(w.empty());
}

TEST(ClParse, SetsOfTheCallersChoice) {
    // With no switch characters every pair after the first runs into its value.
    Parsed p = parse(" a=1 -b=2", false, "", "=");
    EXPECT_EQ(p.error, 0);
    expectSwitches(p, {Str("a", "1-b=2")}, "no switch characters");
    // The separator may be a character that also starts switches: the first
    // use within a switch separates, the next one starts a switch.
    p = parse(" a-1-b-2", false, "-", "-");
    expectSwitches(p, {Int("a", 1), Int("b", 2)}, "'-' as both");
    p = parse(" a--1", false, "-", "-");
    expectSwitches(p, {Int("a", -1)}, "'-' as both, then as a sign");
    // No separators: every switch is a bare name.
    p = parse(" abc", false, "-", "");
    expectSwitches(p, {Str("abc", "")}, "no separators");
    // A blank as a separator is dropped before it can separate.
    p = parse(" a b", false, "-", " ");
    expectSwitches(p, {Str("ab", "")}, "blank separator");
}

TEST(ClParse, WorkTextIsCutAt255Characters) {
    // 255 characters of tail; the switch mark put in front pushes the last one out.
    std::string tail = "x=" + std::string(253, 'a');
    Parsed p = parse(tail);
    expectSwitches(p, {Str("x", std::string(252, 'a'))}, "full tail");
    // A quoted value keeps its blanks up to the end of the work text.
    tail = "x='" + std::string(252, ' ');
    p = parse(tail);
    EXPECT_EQ(p.error, 1);
    // Closed in the tail, but the closing quote is the character pushed out.
    tail = "x='" + std::string(251, ' ') + "'";
    p = parse(tail);
    EXPECT_EQ(p.error, 0);
    expectSwitches(p, {Str("x", std::string(251, ' '))}, "quoted blanks");
}

TEST(ClParse, NoCommandLineMeansTheProgramsOwnTail) {
    // A test executable is started without arguments: an empty tail.
    clInit();
    std::int16_t error = -1;
    clParse(nullptr, false, CharSet::of("-/"), CharSet::of("=:"), error);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(dlCount(SwitchList), 0);
}

// ---- The literal rules at their margins ----

struct Literal {
    const char* text;
    SwitchType type;
    long long integer;  // the 16 bits stored, for svInteger
    Extended real;      // for svReal
};

std::string withoutQuoteMarks(std::string s) {
    std::erase(s, '\3');
    return s;
}

TEST(ClParse, LiteralMargins) {
    const Literal cases[] = {
        {"2147483647", svInteger, -1, 0},  // $7FFFFFFF: low 16 bits all ones
        {"-2147483647", svInteger, 1, 0},
        {"2147483648", svReal, 0, 2147483648.0L},
        {"-2147483648", svReal, 0, -2147483648.0L},  // the digits exceed 2147483647 before the sign applies
        {"0000000000000000000002147483647", svInteger, -1, 0},
        {"65536", svInteger, 0, 0},
        {"32767", svInteger, 32767, 0},
        {"32768", svInteger, -32768, 0},
        {"-32769", svInteger, 32767, 0},
        {"$FFFFFFFF", svInteger, -1, 0},
        {"$100000000", svString, 0, 0},
        {"$00000000FFFFFFFF", svInteger, -1, 0},
        {"$7fff", svInteger, 32767, 0},
        {"$8000", svInteger, -32768, 0},
        {"-$1", svInteger, -1, 0},
        {"-$FFFFFFFF", svInteger, 1, 0},
        {"$", svString, 0, 0},
        {"$G", svString, 0, 0},
        {"$1.5", svString, 0, 0},
        {"1e4999", svString, 0, 0},  // beyond the extended real
        {"0e4999", svReal, 0, 0.0L},
        {"0e5000", svString, 0, 0},
        {"1e-4999", svReal, 0, 0.0L},  // too small: the nearest value, 0
        {"1e-5000", svString, 0, 0},
        {"1e-0004999", svReal, 0, 0.0L},
        {"1e00005000", svString, 0, 0},
        {"1.18e4932", svReal, 0, 1.18e4932L},
        {"-1.18e4932", svReal, 0, -1.18e4932L},
        {"1.19e4932", svString, 0, 0},
        {"-1.19e4932", svString, 0, 0},
        {"1e-4940", svReal, 0, 1e-4940L},  // a subnormal value
        {"0.000000000000000000000000000001e4960", svReal, 0, 1e4930L},
        {"100000000000000000000000000000e4903", svReal, 0, 1e4932L},
        {".5", svReal, 0, 0.5L},
        {"5.", svReal, 0, 5.0L},
        {"+.5E+1", svReal, 0, 5.0L},
        {"-0.25e-1", svReal, 0, -0.025L},
        {"1E3", svReal, 0, 1000.0L},
        {".", svString, 0, 0},
        {"e5", svString, 0, 0},
        {".e5", svString, 0, 0},
        {"1e", svString, 0, 0},
        {"1e+", svString, 0, 0},
        {"1e5.5", svString, 0, 0},
        {"1..5", svString, 0, 0},
        {"1,5", svString, 0, 0},
        {"12a", svString, 0, 0},
        {"0x10", svString, 0, 0},
        {"inf", svString, 0, 0},
        {"nan", svString, 0, 0},
        {"5\x03", svString, 0, 0},
    };
    for (const Literal& c : cases) {
        Parsed p = parse(std::string(" x=") + c.text, false, "/");  // a "-" in an exponent would start a switch
        ASSERT_EQ(p.switches.size(), 1u) << c.text;
        Want want = c.type == svInteger ? Int("x", c.integer)
                    : c.type == svReal  ? Real("x", c.real)
                                        : Str("x", withoutQuoteMarks(c.text));
        EXPECT_TRUE(same(p.switches[0], want)) << c.text;
    }
}

TEST(ClParse, LiteralsAllowLeadingBlanksOnly) {
    // Blanks never reach a value through the tokenizer; the literal rules
    // still take leading ones and refuse trailing ones.
    std::int32_t i = 0;
    Extended r = 0;
    EXPECT_TRUE(clIntLiteral("  -12", i));
    EXPECT_EQ(i, -12);
    EXPECT_FALSE(clIntLiteral("12 ", i));
    EXPECT_FALSE(clIntLiteral("- 12", i));
    EXPECT_FALSE(clIntLiteral("", i));
    EXPECT_FALSE(clIntLiteral("-", i));
    EXPECT_TRUE(clIntLiteral("$80000000", i));
    EXPECT_EQ(i, INT32_MIN);
    EXPECT_TRUE(clRealLiteral("  -2.5", r));
    EXPECT_EQ(r, -2.5L);
    EXPECT_FALSE(clRealLiteral("2.5 ", r));
    EXPECT_FALSE(clRealLiteral("", r));
    EXPECT_FALSE(clRealLiteral("+", r));
}

TEST(ClParse, IntegersAgainstTheStandardLibrary) {
    // Every value stored is the low 16 bits of the 32-bit value, as a cast gives it.
    for (long long v : {0LL, 1LL, -1LL, 255LL, 40000LL, -40000LL, 65535LL, 65537LL, 123456789LL, -123456789LL,
                        2147483647LL, -2147483647LL}) {
        Parsed p = parse(" x=" + std::to_string(v));
        ASSERT_EQ(p.switches.size(), 1u);
        EXPECT_TRUE(same(p.switches[0], Int("x", static_cast<std::int16_t>(v)))) << v;
        char hex[16];
        std::snprintf(hex, sizeof hex, "$%llX", static_cast<unsigned long long>(v) & 0xFFFFFFFFu);
        p = parse(std::string(" x=") + hex);
        EXPECT_TRUE(same(p.switches[0], Int("x", static_cast<std::int16_t>(v)))) << hex;
    }
}

}  // namespace
