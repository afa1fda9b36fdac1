// The reader of redirected console input on any bytes, read from a file as a
// shell's redirection gives them, with the reader's 4096-byte blocks falling
// anywhere in them (a first line of chosen length moves the bytes along).
// Its lines against a model: the bytes up to each LF, a CR right before the LF
// dropped (every other CR kept), the keys decoded whole, only characters kept,
// at most 255 of them. No line holds a LF, and a control character other than
// CR comes only from that byte in the input (or 8 from 127, the terminal's
// Backspace). A line that is a number may be read by conReadInt instead, which
// must give its value.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include <textmodes/platform/terminal/console.h>
#include <textmodes/platform/terminal/keys.h>
#include <textmodes/platform/private/testing.h>
#include "common.h"

namespace {

using Status = pf::KeyDecode::Status;

// One line's bytes (without its LF) as the reader gives it.
std::string modelLine(std::string_view raw, bool endsWithLf) {
    std::string line;
    bool heldCr = false;
    std::size_t at = 0;
    while (at < raw.size()) {
        std::span<const std::uint8_t> rest(reinterpret_cast<const std::uint8_t*>(raw.data()) + at, raw.size() - at);
        pf::KeyDecode d = pf::decodeKey(rest, false);
        at += std::max<std::size_t>(d.consumed, 1);
        if (heldCr) line += '\r';
        heldCr = false;
        if (d.status != Status::Key || (d.code & 0xFF) == 0) continue;
        char c = static_cast<char>(d.code & 0xFF);
        if (c == '\r') heldCr = true;
        else line += c;
    }
    if (heldCr && !endsWithLf) line += '\r';
    return line.substr(0, 255);
}

std::vector<std::string> model(const std::string& bytes) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < bytes.size()) {
        std::size_t lf = bytes.find('\n', at);
        std::size_t end = lf == std::string::npos ? bytes.size() : lf;
        lines.push_back(modelLine(std::string_view(bytes).substr(at, end - at), lf != std::string::npos));
        at = end + 1;
    }
    return lines;
}

// Whether conReadInt takes a line as a number: blanks and tabs around an
// optional sign and decimal digits, the value within 32 bits.
bool integerLine(const std::string& line, long long& value) {
    std::size_t first = line.find_first_not_of(" \t"), last = line.find_last_not_of(" \t");
    if (first == std::string::npos) return false;
    std::string s = line.substr(first, last - first + 1);
    std::size_t digits = s[0] == '+' || s[0] == '-' ? 1 : 0;
    if (digits == s.size() || s.find_first_not_of("0123456789", digits) != std::string::npos) return false;
    std::size_t lead = std::min(s.find_first_not_of('0', digits), s.size());
    if (s.size() - lead > 10) return false;
    value = lead == s.size() ? 0 : std::stoll(s.substr(lead));
    if (s[0] == '-') value = -value;
    return value >= INT32_MIN && value <= INT32_MAX;
}

int input = -1;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::leaveTerminal();
    input = ::memfd_create("redirected", MFD_CLOEXEC);
    if (input < 0) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    pf::setKeyTerminal(in.ConsumeBool() ? "rxvt-unicode" : "xterm-256color");
    std::size_t lead = in.ConsumeIntegralInRange<std::size_t>(0, 4096);
    std::string bytes = lead ? std::string(lead - 1, 'f') + "\n" : "";
    const auto asNumbers = in.ConsumeIntegral<std::uint64_t>();   // bit i: line i is read by conReadInt
    bytes += in.ConsumeRemainingBytesAsString();
    if (::ftruncate(input, 0) != 0 || ::pwrite(input, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size()) ||
        ::lseek(input, 0, SEEK_SET) != 0)
        std::abort();
    pf::testing::conUseRedirectedInput(input);
    std::vector<std::string> want = model(bytes);
    for (std::size_t i = 0; i < want.size(); ++i) {
        long long number = 0;
        if ((asNumbers >> (i % 64) & 1) && integerLine(want[i], number)) {   // read by conReadInt instead
            const std::int32_t got = pf::conReadInt();
            FUZZ_CHECK(got == number, "conReadInt " + std::to_string(got) + " for " + fuzz::shown(want[i]));
            continue;
        }
        std::string got = pf::conReadLine().str();
        std::string context = "line " + std::to_string(i) + ": " + fuzz::shown(got) + "\nmodel " +
                              fuzz::shown(want[i]) + "\nbytes " + fuzz::shown(bytes.substr(lead));
        FUZZ_CHECK(got == want[i], context);
        FUZZ_CHECK(got.find('\n') == std::string::npos, context);
        for (char c : got)   // (the byte 127 is the terminal's Backspace, the PC's 8)
            FUZZ_CHECK(static_cast<unsigned char>(c) >= 0x20 || c == '\r' || bytes.find(c) != std::string::npos ||
                           (c == 8 && bytes.find('\x7f') != std::string::npos),
                       context);
    }
    return 0;
}
