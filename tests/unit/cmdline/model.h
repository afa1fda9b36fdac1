// The command-line parser's rules written again with std::string and
// <regex>: what a tail should give, for the random tests and the fuzz target.
#pragma once

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include <textmodes/modules/cmdline/cmdline.h>

namespace cltest {

// An expected switch: name, type and value.
struct Want {
    std::string name;
    SwitchType type;
    std::string text;
    long long integer = 0;
    Extended real = 0;
};
inline Want Str(std::string name, std::string text) { return {std::move(name), svString, std::move(text)}; }
inline Want Int(std::string name, long long v) { return {std::move(name), svInteger, "", v}; }
inline Want Real(std::string name, Extended v) { return {std::move(name), svReal, "", 0, v}; }

struct Model {
    int error = 0;
    std::vector<Want> switches;
};

inline bool modelInteger(const std::string& v, long long& out) {
    static const std::regex dec("^ *([+-]?)([0-9]+)$"), hex("^ *([+-]?)\\$([0-9A-Fa-f]+)$");
    std::smatch m;
    // Both patterns keep the sign in group 1 and the digits in group 2, and decimal is tried only
    // when hex fails, so m holds the groups of the pattern that matched.
    bool isHex = std::regex_match(v, m, hex);
    if (!isHex && !std::regex_match(v, m, dec)) return false;
    std::string digits = m[2].str();
    // Leading zeros don't count towards the length limit. For all zeros find_first_not_of gives
    // npos, min cuts that to the size, and the empty rest is read as 0.
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
    if (digits.size() > (isHex ? 8u : 10u)) return false;
    unsigned long long n = digits.empty() ? 0 : std::stoull(digits, nullptr, isHex ? 16 : 10);
    // The limit is applied before the sign, so -2147483648 is refused here and goes on to
    // modelReal.
    if (!isHex && n > 2147483647ull) return false;
    if (m[1] == "-") n = (0ull - n) & 0xFFFFFFFFull;
    // The low 16 bits read as signed: 40000 is $9C40 and comes out as -25536.
    out = static_cast<std::int16_t>(n & 0xFFFF);
    return true;
}

inline bool modelReal(const std::string& v, Extended& out) {
    static const std::regex real("^ *[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?0*([0-9]+))?$");
    std::smatch m;
    if (!std::regex_match(v, m, real)) return false;
    // Group 3 is the exponent without its leading zeros. The length is tested first so that stoi
    // gets at most four digits; 0e5000 is refused although its value is 0.
    if (m[3].matched && (m[3].length() > 4 || std::stoi(m[3].str()) > 4999)) return false;
    errno = 0;
    Extended x = std::strtold(v.c_str(), nullptr);
    // A value too large is refused, while one too small passes as 0 or as a subnormal.
    if (std::isinf(x)) return false;
    out = x;
    return true;
}

inline Model model(const std::string& tail, bool all, const CharSet& sw, const CharSet& sep) {
    Model r;
    std::string w;
    auto put = [&](char c) {
        // Characters past 255 are dropped, but the loop reads on, so a closing quote beyond the
        // cut still resets q.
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
            // A sign right after a separator stays in the value even if it is a switch character:
            // x=-5 is one switch, x=--7 splits at the second '-'.
            put(c);
        } else if (sw.has(c) && after) {
            // Before the first separator a switch character is plain text, which is why -a=5 gets
            // the name "-a".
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
            // Quote marks have done their work by now, keeping '12' from matching as a number;
            // names keep theirs.
            std::erase(value, '\3');
            r.switches.push_back(Str(name, value));
        }
    }
    return r;
}

}  // namespace cltest
