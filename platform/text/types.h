// Shared value types: short strings, character sets, the extended real.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

// The library's classic names (these types and the modules' records and
// routines) live in namespace textmodes. They are global names too, as the
// programs and ported code expect, unless a program defines
// TEXTMODES_NO_GLOBAL_NAMES before its first include of the library: then it
// sees them only as textmodes::ShortString, textmodes::RepAll and so on, and
// its own Complex or DateRec cannot clash with the library's. The platform
// (pf::) and the C++ layer (tmx::) are namespaces of their own either way.
namespace textmodes {

// A length-prefixed string of at most N characters (one length byte, then the
// characters), the same shape as the reference platform's string[N].
// Anything beyond N characters is cut off without report.
template <std::size_t N>
struct PString {
    static_assert(N >= 1 && N <= 255, "a short string holds 1 to 255 characters");
    static constexpr std::size_t Capacity = N;

    std::uint8_t len;
    char ch[N];

    constexpr PString() : len(0), ch{} {}
    constexpr PString(std::string_view s) : len(0), ch{} { assign(s); }
    constexpr PString(const char* s) : PString(std::string_view(s)) {}
    PString(const std::string& s) : PString(std::string_view(s)) {}
    template <std::size_t M>
    constexpr PString(const PString<M>& s) : PString(s.view()) {}

    constexpr void assign(std::string_view s) {
        len = static_cast<std::uint8_t>(std::min(s.size(), N));
        for (std::size_t i = 0; i < len; ++i) ch[i] = s[i];
    }
    constexpr std::size_t size() const { return len; }
    constexpr bool empty() const { return len == 0; }
    constexpr std::string_view view() const { return {ch, len}; }
    std::string str() const { return std::string(ch, len); }
    // The code of the character at 0-based index i.
    constexpr std::uint8_t at(std::size_t i) const { return static_cast<std::uint8_t>(ch[i]); }

    // Appends, keeping at most N characters.
    constexpr PString& operator+=(std::string_view s) {
        std::size_t n = std::min(s.size(), N - len);
        for (std::size_t i = 0; i < n; ++i) ch[len + i] = s[i];
        len = static_cast<std::uint8_t>(len + n);
        return *this;
    }
    constexpr PString& operator+=(char c) { return *this += std::string_view(&c, 1); }
    template <std::size_t M>
    constexpr PString& operator+=(const PString<M>& s) { return *this += s.view(); }

    friend constexpr bool operator==(const PString& a, const PString& b) { return a.view() == b.view(); }
};

using ShortString = PString<255>;
static_assert(sizeof(ShortString) == 256 && std::is_trivially_copyable_v<ShortString>);
static_assert(sizeof(PString<6>) == 7);

template <std::size_t N>
constexpr PString<N> operator+(PString<N> a, std::string_view b) { return a += b; }
template <std::size_t N, std::size_t M>
constexpr PString<N> operator+(PString<N> a, const PString<M>& b) { return a += b.view(); }

// A set of character codes 0 to 255: bit n mod 8 of byte n div 8 stands for code n.
struct CharSet {
    std::uint8_t bits[32];

    constexpr CharSet() : bits{} {}
    // The set of the codes lo to hi, both included.
    static constexpr CharSet range(std::uint8_t lo, std::uint8_t hi) {
        CharSet s;
        for (unsigned c = lo; c <= hi; ++c) s.add(static_cast<std::uint8_t>(c));
        return s;
    }
    // The set of the characters of a text.
    static constexpr CharSet of(std::string_view chars) {
        CharSet s;
        for (char c : chars) s.add(static_cast<std::uint8_t>(c));
        return s;
    }
    constexpr bool has(std::uint8_t c) const { return (bits[c >> 3] >> (c & 7)) & 1; }
    constexpr bool has(char c) const { return has(static_cast<std::uint8_t>(c)); }
    constexpr void add(std::uint8_t c) { bits[c >> 3] = static_cast<std::uint8_t>(bits[c >> 3] | (1u << (c & 7))); }
    constexpr void add(char c) { add(static_cast<std::uint8_t>(c)); }
    constexpr void remove(std::uint8_t c) { bits[c >> 3] = static_cast<std::uint8_t>(bits[c >> 3] & ~(1u << (c & 7))); }
    constexpr CharSet operator+(const CharSet& o) const {
        CharSet s;
        for (int i = 0; i < 32; ++i) s.bits[i] = static_cast<std::uint8_t>(bits[i] | o.bits[i]);
        return s;
    }
    friend constexpr bool operator==(const CharSet&, const CharSet&) = default;
};
static_assert(sizeof(CharSet) == 32);

// The extended real: long double, the 80-bit extended real on x86-64 and i686,
// 128 bits on aarch64 and s390x (the figures each prints are in
// docs/platform.md, "Systems").
using Extended = long double;

}  // namespace textmodes

// The platform's routines take and give these types by their short names.
namespace pf {
using textmodes::CharSet;
using textmodes::Extended;
using textmodes::PString;
using textmodes::ShortString;
}  // namespace pf

#ifndef TEXTMODES_NO_GLOBAL_NAMES
using namespace textmodes;
#endif
