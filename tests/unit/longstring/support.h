// Helpers of the LongString tests: records made from std::string, read back as
// std::string, and plain std::string models of the routines to compare with.
#pragma once

#include <unistd.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>

#include <textmodes/modules/longstring/longstring.h>
#include <textmodes/platform/runtime/heap.h>

namespace lstest {

// A caller's record, released at the end of the scope.
struct Rec {
    LongString h = nullptr;
    explicit Rec(std::uint16_t cap) { lsInit(h, cap); }
    Rec(const std::string& text, std::uint16_t cap) : Rec(cap) { set(text); }
    explicit Rec(const std::string& text) : Rec(text, static_cast<std::uint16_t>(text.size())) {}
    ~Rec() { lsDispose(h); }
    Rec(const Rec&) = delete;
    Rec& operator=(const Rec&) = delete;
    operator LongString() const { return h; }
    void set(const std::string& text) {
        h->length = static_cast<std::uint16_t>(std::min<std::size_t>(text.size(), h->capacity));
        text.copy(h->chars(), h->length);
    }
    std::string str() const { return std::string(h->view()); }
};

inline std::string str(LongString a) { return std::string(a->view()); }

// Fills every slot of the ring with a record of capacity 0, so that each
// further temporary replaces one 8-byte block.
inline void refillRing() {
    for (int i = 0; i < RingSize; ++i) lsStr2LongStringF("");
}

// Temporaries taken by fn, from the ring's position.
template <class Fn>
int temporariesTaken(Fn fn) {
    int before = lsRingPosition();
    fn();
    return ((lsRingPosition() - before) % RingSize + RingSize) % RingSize;
}

// Bytes the notional heap uses for a block (8-byte granules).
inline std::uint32_t blockBytes(std::uint32_t size) { return (std::max<std::uint32_t>(size, 1) + 7) / 8 * 8; }

// Code page 437 upper case, written out from the code page's letters.
inline const std::array<std::uint8_t, 256>& upperTable() {
    static const std::array<std::uint8_t, 256> t = [] {
        std::array<std::uint8_t, 256> u{};
        for (int i = 0; i < 256; ++i) u[i] = static_cast<std::uint8_t>(i);
        for (int c = 'a'; c <= 'z'; ++c) u[c] = static_cast<std::uint8_t>(c - 'a' + 'A');
        // small accented letter -> its capital, or the plain capital
        const char* pairs[] = {"\x81\x9A", "\x82\x90", "\x83" "A", "\x84\x8E", "\x85" "A", "\x86\x8F", "\x87\x80",
                               "\x88" "E", "\x89" "E", "\x8A" "E", "\x8B" "I", "\x8C" "I", "\x8D" "I", "\x91\x92",
                               "\x93" "O", "\x94\x99", "\x95" "O", "\x96" "U", "\x97" "U", "\x98" "Y", "\xA0" "A",
                               "\xA1" "I", "\xA2" "O", "\xA3" "U", "\xA4\xA5", "\xA6" "A", "\xA7" "O"};
        for (const char* p : pairs) u[static_cast<std::uint8_t>(p[0])] = static_cast<std::uint8_t>(p[1]);
        return u;
    }();
    return t;
}

inline std::string folded(std::string s) {
    for (char& c : s) c = static_cast<char>(upperTable()[static_cast<std::uint8_t>(c)]);
    return s;
}

// ---- std::string models ----

inline std::size_t modelPos(const std::string& p, const std::string& a, bool uc = false) {
    if (p.empty() || p.size() > a.size()) return 0;
    auto at = uc ? folded(a).find(folded(p)) : a.find(p);
    return at == std::string::npos ? 0 : at + 1;
}

inline std::size_t modelCount(const std::string& a, const std::string& p, bool uc = false) {
    if (p.empty()) return 0;
    std::string fa = uc ? folded(a) : a, fp = uc ? folded(p) : p;
    std::size_t n = 0;
    for (auto at = fa.find(fp); at != std::string::npos; at = fa.find(fp, at + fp.size())) ++n;
    return n;
}

// Every occurrence of p replaced by n (leftmost first, no overlap), the whole result.
inline std::string modelRepAll(const std::string& a, const std::string& p, const std::string& n, bool uc = false) {
    if (p.empty()) return a;
    std::string fa = uc ? folded(a) : a, fp = uc ? folded(p) : p, out;
    std::size_t from = 0;
    for (auto at = fa.find(fp); at != std::string::npos; at = fa.find(fp, from)) {
        out += a.substr(from, at - from) + n;
        from = at + p.size();
    }
    return out + a.substr(from);
}

inline std::string cut(const std::string& s, std::size_t cap) { return s.substr(0, std::min(s.size(), cap)); }

// Random texts over a small alphabet, so patterns occur often.
struct Random {
    std::mt19937 gen{20261220};
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(gen); }
    std::string text(int maxLen, const std::string& alphabet = "abAB \x83\x84\x8E") {
        std::string s(below(maxLen + 1), ' ');
        for (char& c : s) c = alphabet[below(static_cast<int>(alphabet.size()))];
        return s;
    }
};

// For death tests: the fatal run-time error report goes to standard output,
// which the death-test matcher does not see; send it to standard error.
inline void reportToStderr() { dup2(2, 1); }

}  // namespace lstest
