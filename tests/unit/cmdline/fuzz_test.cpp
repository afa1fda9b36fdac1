// Random command tails of every byte value and length, against a model of the
// rules written with std::string and <regex>, under a heap that may run out.
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include <textmodes/platform/runtime/heap.h>
#include "support.h"

namespace {

using namespace cltest;

struct Model {
    int error = 0;
    std::vector<Want> switches;
};

bool modelInteger(const std::string& v, long long& out) {
    static const std::regex dec("^ *([+-]?)([0-9]+)$"), hex("^ *([+-]?)\\$([0-9A-Fa-f]+)$");
    std::smatch m;
    bool isHex = std::regex_match(v, m, hex);
    if (!isHex && !std::regex_match(v, m, dec)) return false;
    std::string digits = m[2].str();
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
    if (digits.size() > (isHex ? 8u : 10u)) return false;
    unsigned long long n = digits.empty() ? 0 : std::stoull(digits, nullptr, isHex ? 16 : 10);
    if (!isHex && n > 2147483647ull) return false;
    if (m[1] == "-") n = (0ull - n) & 0xFFFFFFFFull;
    out = static_cast<std::int16_t>(n & 0xFFFF);
    return true;
}

bool modelReal(const std::string& v, Extended& out) {
    static const std::regex real("^ *[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?0*([0-9]+))?$");
    std::smatch m;
    if (!std::regex_match(v, m, real)) return false;
    if (m[3].matched && (m[3].length() > 4 || std::stoi(m[3].str()) > 4999)) return false;
    errno = 0;
    Extended x = std::strtold(v.c_str(), nullptr);
    if (std::isinf(x)) return false;
    out = x;
    return true;
}

Model model(const std::string& tail, bool all, const CharSet& sw, const CharSet& sep) {
    Model r;
    std::string w;
    auto put = [&](char c) {
        if (w.size() < 255) w.push_back(c);
    };
    bool after = false;
    int q = 0;
    for (char c : tail) {
        if (q == 1 || q == 2) {
            if (c == (q == 1 ? '\'' : '"')) q = 0, put('\3');
            else put(c);
        } else if (c == ' ') {
        } else if (c == '\'' || c == '"') {
            q = c == '\'' ? 1 : 2;
            put('\3');
        } else if (!w.empty() && w.back() == '\r' && (c == '+' || c == '-')) {
            put(c);
        } else if (sw.has(c) && after) {
            put('\x1b');
            after = false;
        } else if (sep.has(c) && !after) {
            put('\r');
            after = true;
        } else {
            put(c);
        }
    }
    r.error = q;
    if (q != 0 || w.empty()) return r;
    if (w[0] != '\x1b') w = ("\x1b" + w).substr(0, 255);
    // Each switch runs from one mark to the next.
    for (std::size_t at = 0; at < w.size();) {
        std::size_t next = w.find('\x1b', at + 1);
        std::string seg = w.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1);
        at = next == std::string::npos ? w.size() : next;
        std::size_t vm = seg.find('\r');
        std::string name = seg.substr(0, vm), value = vm == std::string::npos ? "" : seg.substr(vm + 1);
        long long i;
        Extended x;
        if (!all && !value.empty() && modelInteger(value, i)) {
            r.switches.push_back(Int(name, i));
        } else if (!all && !value.empty() && modelReal(value, x)) {
            r.switches.push_back(Real(name, x));
        } else {
            std::erase(value, '\3');
            r.switches.push_back(Str(name, value));
        }
    }
    return r;
}

std::string digits(std::mt19937& rng, std::size_t most, const char* from = "0123456789") {
    std::string s;
    std::size_t n = std::strlen(from);
    for (std::size_t k = rng() % (most + 1); k > 0; --k) s += from[rng() % n];
    return s;
}

// Numbers near the margins of the literal rules, or a few digits.
std::string randomLiteral(std::mt19937& rng) {
    static const char* const margins[] = {"2147483647", "2147483648", "4294967295", "65535", "32768", "4999",
                                          "5000",       "4932",       "4951",       "0"};
    std::string sign = rng() % 3 == 0 ? (rng() % 2 ? "-" : "+") : "";
    std::string number = rng() % 3 == 0 ? margins[rng() % 10] : digits(rng, 12);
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
            case 3: s += std::string(" ") + "-/;"[rng() % 3] + static_cast<char>('a' + rng() % 6); break;
            case 4: s += std::string(1, "=:"[rng() % 2]) + randomLiteral(rng); break;
            case 5: s += rng() % 2 ? "'" + digits(rng, 3) + " x'" : "\"" + randomLiteral(rng) + "\""; break;
        }
    }
    s.resize(length);
    return s;
}

CharSet randomSet(std::mt19937& rng, const char* usual) {
    CharSet s = CharSet::of(usual);
    for (unsigned n = rng() % 4; n > 0; --n) s.add(static_cast<std::uint8_t>(rng() % 256));
    return s;
}

TEST(ClParseFuzz, RandomTailsMatchTheModel) {
    std::mt19937 rng(20261220);
    const std::uint32_t memBefore = pf::heapMemAvail();
    for (int round = 0; round < 3000; ++round) {
        std::size_t length = round % 3 == 0 ? 127 : round % 3 == 1 ? 255 : rng() % 256;
        std::string tail = randomTail(rng, length);
        bool all = rng() % 4 == 0;
        CharSet sw = rng() % 2 ? CharSet::of(rng() % 2 ? "-;/" : "/;") : randomSet(rng, "/");
        CharSet sep = rng() % 2 ? CharSet::of(":=") : randomSet(rng, "=");
        long requests = rng() % 3 == 0 ? static_cast<long>(rng() % 12) : -1;

        Model want = model(tail, all, sw, sep);
        clInit();
        ShortString text(tail);
        std::int16_t error = -1;
        if (requests >= 0) pf::heapFailAfter(requests);
        clParse(&text, all, sw, sep, error);
        pf::heapUnlimit();

        std::string context = "round " + std::to_string(round);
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
        ASSERT_EQ(pf::heapMemAvail(), memBefore) << context;
    }
}

// Every single byte value, alone, as a value, as a name, and repeated to 255.
TEST(ClParseFuzz, EveryByteValue) {
    for (int c = 0; c < 256; ++c) {
        const std::string b(1, static_cast<char>(c));
        const CharSet sw = CharSet::of("-/"), sep = CharSet::of("=:");
        for (const std::string& tail : {b, " x=" + b, b + "=1", std::string(255, b[0]), "a=1 -" + b + "=" + b}) {
            Model want = model(tail, false, sw, sep);
            Parsed got = parse(tail);
            EXPECT_EQ(got.error, want.error) << c;
            expectSwitches(got, want.switches, "byte " + std::to_string(c));
        }
    }
}

}  // namespace
