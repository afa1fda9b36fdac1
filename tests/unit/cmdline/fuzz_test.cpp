// Random command tails of every byte value and length, against the model of
// the rules (model.h), under a heap that may run out.
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include <textmodes/platform/runtime/heap.h>
#include <textmodes/platform/private/testing.h>
#include "support.h"
#include "unit/cmdline/model.h"

namespace {

using namespace cltest;

// Draws a length from 0 to most inclusive, so the result may be empty; callers use that to get
// forms such as a lone "$" or a number ending in ".".
std::string digits(std::mt19937& rng, std::size_t most, const char* from = "0123456789") {
    std::string s;
    std::size_t n = std::strlen(from);
    for (std::size_t k = rng() % (most + 1); k > 0; --k) s += from[rng() % n];
    return s;
}

// Numbers near the margins of the literal rules, or a few digits.
std::string randomLiteral(std::mt19937& rng) {
    // The draws below use % 10, which must stay equal to the number of entries here.
    static const char* const margins[] = {"2147483647", "2147483648", "4294967295", "65535", "32768", "4999",
                                          "5000",       "4932",       "4951",       "0"};
    std::string sign = rng() % 3 == 0 ? (rng() % 2 ? "-" : "+") : "";
    std::string number = rng() % 3 == 0 ? margins[rng() % 10] : digits(rng, 12);
    // Values 2 and 3 both reach default, so half the literals may carry a fraction or exponent. An
    // empty number with neither gives just the sign, or nothing.
    switch (rng() % 4) {
        case 0: return sign + number;
        case 1: return sign + "$" + digits(rng, 10, "0123456789abcdefABCDEF");
        default: {
            std::string e = rng() % 2 ? margins[rng() % 10] : digits(rng, 5);
            return sign + number + (rng() % 2 ? "." + digits(rng, 4) : "") +
                   (rng() % 3 ? std::string(rng() % 2 ? "e" : "E") + (rng() % 2 ? "-" : "+") + e : "");
        }
    }
}

// Pieces of switch syntax among bytes of every value.
std::string randomTail(std::mt19937& rng, std::size_t length) {
    static const std::string special = " -/;=:+$.eE0123456789\3\r\x1b";
    std::string s;
    while (s.size() < length) {
        switch (rng() % 6) {
            case 0: s += special[rng() % special.size()]; break;
            case 1: s += static_cast<char>(rng() % 256); break;
            case 2: s += static_cast<char>('a' + rng() % 6); break;
            // The leading std::string makes each + a concatenation; a bare literal plus a char
            // would be pointer arithmetic.
            case 3: s += std::string(" ") + "-/;"[rng() % 3] + static_cast<char>('a' + rng() % 6); break;
            case 4: s += std::string(1, "=:"[rng() % 2]) + randomLiteral(rng); break;
            case 5: s += rng() % 2 ? "'" + digits(rng, 3) + " x'" : "\"" + randomLiteral(rng) + "\""; break;
        }
    }
    // The last piece may overshoot, so the cut gives the exact length and can leave a quote
    // unclosed or a literal half written.
    s.resize(length);
    return s;
}

// Adds up to three random bytes to the usual ones, so a digit, quote or letter may also act as a
// switch character or separator.
CharSet randomSet(std::mt19937& rng, const char* usual) {
    CharSet s = CharSet::of(usual);
    for (unsigned n = rng() % 4; n > 0; --n) s.add(static_cast<std::uint8_t>(rng() % 256));
    return s;
}

// Each round parses one tail with the model and with clParse, then pops the list empty. That
// emptying matters: the next clInit forgets old nodes without releasing them.
TEST(ClParseFuzz, RandomTailsMatchTheModel) {
    // The fixed seed repeats the same run; adding or removing a draw changes every later round.
    std::mt19937 rng(20261220);
    const std::uint32_t memBefore = pf::heapMemAvail();
    for (int round = 0; round < 3000; ++round) {
        std::size_t length = round % 3 == 0 ? 127 : round % 3 == 1 ? 255 : rng() % 256;
        std::string tail = randomTail(rng, length);
        bool all = rng() % 4 == 0;
        CharSet sw = rng() % 2 ? CharSet::of(rng() % 2 ? "-;/" : "/;") : randomSet(rng, "/");
        CharSet sep = rng() % 2 ? CharSet::of(":=") : randomSet(rng, "=");
        // About a third of the rounds allow only 0 to 11 heap requests; -1 means no limit.
        long requests = rng() % 3 == 0 ? static_cast<long>(rng() % 12) : -1;

        Model want = model(tail, all, sw, sep);
        clInit();
        ShortString text(tail);
        std::int16_t error = -1;
        if (requests >= 0) pf::testing::heapFailAfter(requests);
        clParse(&text, all, sw, sep, error);
        pf::testing::heapUnlimit();

        std::string context = "round " + std::to_string(round);
        // A stored switch takes two requests, so 5 requests leave room for 2. If the model has 4
        // switches, 2 are stored and error 3 is expected, unless the model itself reports an
        // error, which comes first.
        std::size_t room = requests >= 0 ? static_cast<std::size_t>(requests / 2) : want.switches.size();
        std::size_t stored = std::min(room, want.switches.size());
        int wantError = want.error != 0 ? want.error : stored < want.switches.size() ? 3 : 0;
        EXPECT_EQ(error, wantError) << context;
        ASSERT_EQ(dlCount(SwitchList), static_cast<std::int32_t>(stored)) << context;
        SwitchRec r;
        for (std::size_t i = 0; i < stored; ++i) {
            ASSERT_TRUE(clPop(r));
            ASSERT_TRUE(same(r, want.switches[i])) << context << " #" << i;
        }
        EXPECT_FALSE(clPop(r));
        // Also proves that a node whose item copy was refused has been given back.
        ASSERT_EQ(pf::heapMemAvail(), memBefore) << context;
    }
}

// Every single byte value, alone, as a value, as a name, and repeated to 255.
TEST(ClParseFuzz, EveryByteValue) {
    for (int c = 0; c < 256; ++c) {
        // Built with a count, so that byte 0 gives a string of length one and not an empty one.
        const std::string b(1, static_cast<char>(c));
        const CharSet sw = CharSet::of("-/"), sep = CharSet::of("=:");
        for (const std::string& tail : {b, " x=" + b, b + "=1", std::string(255, b[0]), "a=1 -" + b + "=" + b}) {
            Model want = model(tail, false, sw, sep);
            // No sets are passed, so the defaults of parse must agree with sw, sep and false
            // above.
            Parsed got = parse(tail);
            EXPECT_EQ(got.error, want.error) << c;
            expectSwitches(got, want.switches, "byte " + std::to_string(c));
        }
    }
}

}  // namespace
