// The exact decimal expansion of a long double, by integer arithmetic alone
// (no printf): the reference the number texts are checked against.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzzref {

// Digits of a value's magnitude and how many of them stand before the point
// (at least one; a value below 1 has the single whole digit 0). Trailing
// zeros after the point are left out.
struct Exact {
    std::string digits;
    int whole = 1;
};

// A natural number in base 10^9, least significant limb first.
class Big {
public:
    explicit Big(std::uint64_t v) {
        do {
            limbs_.push_back(static_cast<std::uint32_t>(v % kBase));
            v /= kBase;
        } while (v != 0);
    }
    void multiply(std::uint32_t factor) {
        std::uint64_t carry = 0;
        for (auto& l : limbs_) {
            std::uint64_t p = std::uint64_t{l} * factor + carry;
            l = static_cast<std::uint32_t>(p % kBase);
            carry = p / kBase;
        }
        while (carry != 0) {
            limbs_.push_back(static_cast<std::uint32_t>(carry % kBase));
            carry /= kBase;
        }
    }
    std::string decimal() const {
        std::string s = std::to_string(limbs_.back());
        for (std::size_t i = limbs_.size() - 1; i-- > 0;) {
            std::string part = std::to_string(limbs_[i]);
            s.append(9 - part.size(), '0');
            s += part;
        }
        return s;
    }

private:
    static constexpr std::uint64_t kBase = 1000000000;
    std::vector<std::uint32_t> limbs_;
};

// value = M x 2^k with a 64-bit M; for k < 0 that is M x 5^-k / 10^-k.
inline Exact exact(long double value) {
    value = std::fabs(value);
    Exact r;
    if (value == 0) {
        r.digits = "0";
        return r;
    }
    int e = 0;
    long double m = std::frexp(value, &e);
    auto mantissa = static_cast<std::uint64_t>(std::ldexp(m, 64));
    int k = e - 64;
    Big n(mantissa);
    int twos = k > 0 ? k : 0, fives = k < 0 ? -k : 0;
    for (; twos >= 16; twos -= 16) n.multiply(1u << 16);
    if (twos > 0) n.multiply(1u << twos);
    for (; fives >= 13; fives -= 13) n.multiply(1220703125u);   // 5^13
    for (; fives > 0; --fives) n.multiply(5);
    std::string d = n.decimal();
    int places = k < 0 ? -k : 0;   // digits after the point
    if (static_cast<int>(d.size()) <= places) d.insert(0, static_cast<std::size_t>(places + 1) - d.size(), '0');
    r.whole = static_cast<int>(d.size()) - places;
    std::size_t lead = d.find_first_not_of('0');
    std::size_t strip = std::min<std::size_t>(lead, static_cast<std::size_t>(r.whole - 1));
    d.erase(0, strip);
    r.whole -= static_cast<int>(strip);
    while (static_cast<int>(d.size()) > r.whole && d.back() == '0') d.pop_back();
    r.digits = d;
    return r;
}

}  // namespace fuzzref
