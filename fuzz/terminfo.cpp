// The terminfo reader on any bytes, and parameterised strings on any text.
// A compiled entry of any bytes reads without a fault, and its extended
// section, cut off where the standard part ends (worked out here from the
// header's counts), leaves every standard field as it was and no extended
// one; no string read keeps padding. Any string expands with any parameters
// without a fault, to a bounded length.
#include <cstdint>
#include <string>

#include <textmodes/platform/terminal/private/terminfo.h>
#include "common.h"

namespace {

int number16(std::string_view b, std::size_t at) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint8_t>(b[at]) |
                                                                static_cast<std::uint8_t>(b[at + 1]) << 8));
}

// Where the standard part of an entry ends, or 0 where its header does not say.
std::size_t standardEnd(std::string_view b) {
    if (b.size() < 12) return 0;
    const int magic = number16(b, 0);
    const std::size_t numberSize = magic == 01036 ? 4 : 2;
    std::size_t at = 12;
    for (int i = 1; i < 6; ++i)
        if (number16(b, 2 * static_cast<std::size_t>(i)) < 0) return 0;
    at += static_cast<std::size_t>(number16(b, 2)) + static_cast<std::size_t>(number16(b, 4));
    if (at % 2) ++at;
    at += static_cast<std::size_t>(number16(b, 6)) * numberSize + static_cast<std::size_t>(number16(b, 8)) * 2 +
          static_cast<std::size_t>(number16(b, 10));
    return at <= b.size() ? at : 0;
}

std::string standardPart(const pf::internal::TermStrings& t) {
    std::string s;
    for (const std::string* f : {&t.keypadOn, &t.keypadOff, &t.acsOn, &t.acsOff, &t.acsChars, &t.acsEnable, &t.setaf,
                                 &t.setab, &t.op, &t.sgr0, &t.bold, &t.dim, &t.sitm, &t.smul, &t.rev, &t.blink,
                                 &t.ritm, &t.rmul, &t.el, &t.ech, &t.ed, &t.csr, &t.ind, &t.ri, &t.indn, &t.rin,
                                 &t.il1, &t.dl1, &t.il, &t.dl, &t.rep, &t.cup, &t.hpa, &t.vpa})
        s += *f + '\0';
    return s + std::to_string(t.colors) + "," + std::to_string(t.ncv) + "," + std::to_string(t.bce);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    pf::internal::TermStrings t;
    const bool read = pf::internal::parseTermStrings(bytes, t);
    for (const std::string* s : {&t.setaf, &t.cup, &t.smxx, &t.el})
        FUZZ_CHECK(s->find("$<") == std::string::npos || s->find('>', s->find("$<")) == std::string::npos,
                   "padding kept: " + fuzz::shown(*s));
    if (read) {
        const std::size_t end = standardEnd(bytes);
        FUZZ_CHECK(end > 0, "read, though the header does not fit: " + fuzz::shown(bytes.substr(0, 12)));
        pf::internal::TermStrings cut;
        FUZZ_CHECK(pf::internal::parseTermStrings(bytes.substr(0, end), cut), "the standard part alone does not read");
        FUZZ_CHECK(standardPart(cut) == standardPart(t), "the extended section changed a standard field");
        FUZZ_CHECK(!cut.rgb && !cut.tc && cut.smxx.empty() && cut.rmxx.empty(), "an extended field without its section");
    }
    // The same bytes as a parameterised string, the first 18 as its parameters.
    FuzzedDataProvider in(data, size);
    int p[9];
    for (int& v : p) v = in.ConsumeIntegral<int>();
    const std::string cap = in.ConsumeRemainingBytesAsString();
    const std::string out = pf::internal::expandCap(cap, {p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8]});
    FUZZ_CHECK(out.size() <= 64 * cap.size() + 64, "expanded to " + std::to_string(out.size()) + " bytes");
    return 0;
}
