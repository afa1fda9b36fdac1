// The C library's UTF-8 converter (iconv) as a reference for the first
// character of some bytes: valid (its length and value), invalid, or cut off.
#pragma once

#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <string_view>

namespace utf8ref {

struct Reference {
    enum Kind { Valid, Invalid, CutOff } kind;
    std::size_t length = 0;
    char32_t value = 0;
};

class Converter {
public:
    Converter() : cd_(iconv_open("UTF-32LE", "UTF-8")) {}
    ~Converter() {
        if (ok()) iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // It converts one character into room for one. A character it sees cut
    // off may already be invalid: it checks the second byte's range only
    // once the last byte has come.
    Reference first(std::string_view s) {
        std::string in(s.substr(0, 8));
        char* ip = in.data();
        std::size_t il = in.size();
        std::uint32_t out = 0;
        char* op = reinterpret_cast<char*>(&out);
        std::size_t ol = sizeof out;
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        errno = 0;
        iconv(cd_, &ip, &il, &op, &ol);
        if (ol == 0) return {Reference::Valid, in.size() - il, out};
        return {errno == EINVAL ? Reference::CutOff : Reference::Invalid};
    }

private:
    iconv_t cd_;
};

// What bytes the converter refuses are, by the encoding's form alone: a
// stray byte (a continuation byte with no lead before it); a whole sequence
// (a lead byte and as many continuation bytes as it announces, up to the
// old six-byte forms) that spells a code no character has, being overlong,
// a surrogate or past U+10FFFF; or a sequence broken off by a byte of another
// kind (or a lead byte that announces nothing, FE and FF).
enum class Refused { Stray, SpellsACode, BrokenOff };

inline Refused refused(std::string_view s) {
    auto b0 = static_cast<unsigned char>(s[0]);
    if (b0 >= 0x80 && b0 < 0xC0) return Refused::Stray;
    std::size_t length = b0 < 0xE0 ? 2 : b0 < 0xF0 ? 3 : b0 < 0xF8 ? 4 : b0 < 0xFC ? 5 : b0 < 0xFE ? 6 : 0;
    if (length == 0 || s.size() < length) return Refused::BrokenOff;
    for (std::size_t k = 1; k < length; ++k)
        if ((static_cast<unsigned char>(s[k]) & 0xC0) != 0x80) return Refused::BrokenOff;
    return Refused::SpellsACode;
}

}  // namespace utf8ref
