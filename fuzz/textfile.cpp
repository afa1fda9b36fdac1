// The text files' reader on any bytes and any sequence of ReadStr, ReadLn,
// Eoln and Eof, the reader's 4096-byte buffer falling anywhere in the bytes
// (a first line of chosen length moves them along): each answer against a
// model of the rules. A line ends at LF, a CR right before the LF belongs to
// the line end (every other CR is a character), the end of the file counts
// as a line end, ReadStr gives at most 255 characters and stops before the
// end, ReadLn goes past the next LF. The file is written either directly or
// by the writer (Rewrite, Write, WriteLn in pieces), which must give the
// bytes exactly.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include <textmodes/platform/files/ioresult.h>
#include <textmodes/platform/files/textfile.h>
#include "common.h"

namespace {

struct Model {
    std::string bytes;
    std::size_t at = 0;
    bool atLineEnd() const {
        if (at >= bytes.size()) return true;
        if (bytes[at] == '\n') return true;
        return bytes[at] == '\r' && at + 1 < bytes.size() && bytes[at + 1] == '\n';
    }
    std::string readStr() {
        std::string s;
        while (s.size() < 255 && !atLineEnd()) s += bytes[at++];
        return s;
    }
    void readLn() {
        std::size_t lf = bytes.find('\n', at);
        at = lf == std::string::npos ? bytes.size() : lf + 1;
    }
};

std::string folder, file;

void removeScratch() {
    ::unlink(file.c_str());
    ::rmdir(folder.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char name[] = "/tmp/textmodes-fuzz-XXXXXX";
    if (::mkdtemp(name) == nullptr) std::abort();
    folder = name;
    file = folder + "/input.txt";
    std::atexit(removeScratch);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    std::size_t lead = in.ConsumeIntegralInRange<std::size_t>(0, 4096);
    std::string ops = in.ConsumeRandomLengthString(64);
    const bool throughWriter = in.ConsumeBool();
    const auto pieces = in.ConsumeIntegral<std::uint64_t>();
    Model m;
    m.bytes = lead ? std::string(lead - 1, 'f') + "\n" : "";
    m.bytes += in.ConsumeRemainingBytesAsString();
    if (throughWriter) {
        // Written by Rewrite, Write and WriteLn in pieces of 1 to 16 bytes
        // (a LF at a piece's end by WriteLn): the file holds the bytes exactly.
        pf::TextFile out;
        pf::Assign(out, file);
        pf::Rewrite(out);
        for (std::size_t at = 0, k = 0; at < m.bytes.size(); ++k) {
            std::size_t n = std::min<std::size_t>(1 + (pieces >> (k % 60) & 15), m.bytes.size() - at);
            std::string_view piece = std::string_view(m.bytes).substr(at, n);
            if (piece.back() == '\n') pf::WriteLn(out, piece.substr(0, n - 1));
            else pf::Write(out, piece);
            at += n;
        }
        pf::Close(out);
        FUZZ_CHECK(pf::ioResult() == 0, std::string("writing failed"));
        std::string back(m.bytes.size() + 1, '\0');
        int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        ssize_t got = fd < 0 ? -1 : ::read(fd, back.data(), back.size());
        if (fd >= 0) ::close(fd);
        FUZZ_CHECK(got == static_cast<ssize_t>(m.bytes.size()) && back.compare(0, m.bytes.size(), m.bytes) == 0,
                   "the file written holds other bytes: " + fuzz::shown(m.bytes));
    } else {
        int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0 || ::write(fd, m.bytes.data(), m.bytes.size()) != static_cast<ssize_t>(m.bytes.size())) std::abort();
        ::close(fd);
    }

    pf::TextFile f;
    pf::Assign(f, file);
    pf::Reset(f);
    FUZZ_CHECK(pf::ioResult() == 0, std::string("Reset failed"));
    if (lead) {
        pf::ReadLn(f);
        m.readLn();
    }
    std::string context = "bytes " + fuzz::shown(m.bytes.substr(lead)) + "\nops " + fuzz::shown(ops);
    // Each op byte is one call; the sequence ends with reading every line to the end.
    for (std::size_t i = 0; i < ops.size() + 2 * (m.bytes.size() + 1); ++i) {
        char op = i < ops.size() ? ops[i] : static_cast<char>(i % 2);   // then ReadStr and ReadLn in turn
        std::string step = context + "\nop " + std::to_string(i) + " at byte " + std::to_string(m.at);
        switch (op & 3) {
            case 0: {
                std::string got = pf::ReadStr(f).str(), want = m.readStr();
                FUZZ_CHECK(got == want, step + ": ReadStr " + fuzz::shown(got) + " for " + fuzz::shown(want));
                break;
            }
            case 1:
                pf::ReadLn(f);
                m.readLn();
                break;
            case 2: FUZZ_CHECK(pf::Eoln(f) == m.atLineEnd(), step + ": Eoln"); break;
            case 3: FUZZ_CHECK(pf::Eof(f) == (m.at >= m.bytes.size()), step + ": Eof"); break;
        }
        FUZZ_CHECK(pf::ioResult() == 0, step + ": an I/O error");
        if (i >= ops.size() && m.at >= m.bytes.size()) break;
    }
    FUZZ_CHECK(pf::Eof(f), context + ": not at the end after reading every line");
    pf::Close(f);
    FUZZ_CHECK(pf::ioResult() == 0, context + ": Close");
    return 0;
}
