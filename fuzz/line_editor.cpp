// The console's line editor on a terminal's keys (the test's keys take the
// terminal's path through the decoder and the editor): each line it gives,
// and all it echoes, against a model of the editing rules built on the key
// decoder. Enter (CR or LF) ends a line, a LF right after a CR being part of
// that line end; Backspace takes the last character back; characters below
// 32 are no part of a line, and only 255 are kept; in a bracketed paste a
// control character other than a line end is no command either, and a CR
// right after a pasted CR that ended a line is part of that line end. Lines
// are read only as long as the model says one ends before the program would
// (Ctrl-C, Ctrl-D on an empty line, the end of the keys).
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include <textmodes/platform/terminal/console.h>
#include <textmodes/platform/terminal/keys.h>
#include <textmodes/platform/text/cp437.h>
#include <textmodes/platform/private/testing.h>
#include "common.h"

namespace {

using Status = pf::KeyDecode::Status;

struct Model {
    std::vector<std::string> lines;
    std::string echo;
};

Model model(const std::string& bytes) {
    Model m;
    std::size_t at = 0;
    bool afterCr = false, afterPastedCr = false;   // the last line ended with a CR (typed in a paste)
    bool pasting = false;                           // between the bracketed-paste markers
    std::string line, echo;   // the line being typed and its echo so far
    while (at < bytes.size()) {
        if (afterCr) {   // a LF right after the CR is part of that line end; in a paste, a CR too
            if (bytes[at] == '\n' || (bytes[at] == '\r' && afterPastedCr && pasting)) ++at;
            afterCr = afterPastedCr = false;
            continue;
        }
        std::span<const std::uint8_t> rest(reinterpret_cast<const std::uint8_t*>(bytes.data()) + at,
                                           bytes.size() - at);
        pf::KeyDecode d = pf::decodeKey(rest, true);
        if (d.status == Status::NeedMore) d = pf::decodeKey(rest, false);
        at += d.consumed;
        if (d.status == Status::PasteStart || d.status == Status::PasteEnd) pasting = d.status == Status::PasteStart;
        if (d.status != Status::Key) continue;
        auto c = static_cast<std::uint8_t>(d.code & 0xFF);
        if (c == 13 || c == 10) {
            afterCr = c == 13;
            afterPastedCr = c == 13 && pasting;
            m.lines.push_back(line);
            m.echo += echo + "\r\n";   // only lines that end are read
            line.clear();
            echo.clear();
        } else if (c < 32 && pasting) {
            // a pasted control character is neither a command nor kept
        } else if (c == 3 || (c == 4 && line.empty())) {
            break;   // the program ends here
        } else if (c == 8) {
            if (!line.empty()) {
                line.pop_back();
                echo += "\b \b";
            }
        } else if (c >= 32 && line.size() < 255) {
            line += static_cast<char>(c);
            pf::appendUtf8(echo, std::string(1, static_cast<char>(c)));
        }
    }
    return m;
}

int echoFile = -1;

std::string takeEcho() {
    off_t size = ::lseek(echoFile, 0, SEEK_CUR);
    std::string s(static_cast<std::size_t>(size), '\0');
    if (size > 0 && ::pread(echoFile, s.data(), s.size(), 0) != size) std::abort();
    if (::ftruncate(echoFile, 0) != 0 || ::lseek(echoFile, 0, SEEK_SET) != 0) std::abort();
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::leaveTerminal();
    // Standard output, where the console echoes without a terminal, is a
    // file in memory that each run reads back.
    echoFile = ::memfd_create("echo", MFD_CLOEXEC);
    if (echoFile < 0 || ::dup2(echoFile, 1) < 0) std::abort();
    FUZZ_CHECK(!pf::conIsTerminal(), std::string("the console found a terminal"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    pf::setKeyTerminal(in.ConsumeBool() ? "rxvt-unicode" : "xterm-256color");
    std::string bytes = in.ConsumeRemainingBytesAsString();
    Model want = model(bytes);
    takeEcho();
    pf::testing::conScriptKeys(bytes);
    for (std::size_t i = 0; i < want.lines.size(); ++i) {
        std::string got = pf::conReadLine().str();
        FUZZ_CHECK(got == want.lines[i], "line " + std::to_string(i) + ": " + fuzz::shown(got) + " for " +
                                             fuzz::shown(want.lines[i]) + "\nkeys " + fuzz::shown(bytes));
    }
    std::string echo = takeEcho();
    FUZZ_CHECK(echo == want.echo, "echo " + fuzz::shown(echo) + "\nmodel " + fuzz::shown(want.echo));
    return 0;
}
