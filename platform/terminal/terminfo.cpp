/*
 * Finds the terminal's compiled terminfo entry on disk and takes from it the strings that switch
 * the keypad and the line-drawing character set. A lookup goes from the TERM name through a list
 * of directories, reads the entry's file whole, checks its header and picks the strings by their
 * fixed index. A directory whose file is missing or does not parse is passed over for the next
 * one. Failure at any stage leaves the strings empty. The console's own strings are looked up once
 * and kept for the rest of the run.
 */
#include "private/terminfo.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstdint>

namespace pf::internal {
namespace {

constexpr std::size_t kFileMax = 65536;   // larger than any real entry

// The standard strings' places in the entry's table of strings.
constexpr int kSmacs = 25, kRmacs = 38, kRmkx = 88, kSmkx = 89, kAcsc = 146, kEnacs = 155;

// Little-endian and signed: bytes 1A 01 give 282 (octal 0432), while FF FF gives -1, which the
// callers treat as absent. The caller must make sure that at + 1 lies inside b.
int number16(std::string_view b, std::size_t at) {
    auto lo = static_cast<std::uint8_t>(b[at]), hi = static_cast<std::uint8_t>(b[at + 1]);
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(lo | hi << 8));
}

// A string without its padding ($<5>, $<2*/>): the console writes no delays.
std::string withoutPadding(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '$' && i + 1 < s.size() && s[i + 1] == '<') {
            std::size_t end = s.find('>', i);
            if (end != std::string_view::npos) {
                // The loop's own ++i then steps past the '>'. A "$<" that is never closed is kept
                // as ordinary text.
                i = end;
                continue;
            }
        }
        out += s[i];
    }
    return out;
}

bool readFile(const std::string& path, std::string& bytes) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return false;
    bytes.clear();
    char buf[4096];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        bytes.append(buf, static_cast<std::size_t>(n));
        // Stops one buffer past the limit at most, so a huge or endless file cannot fill memory;
        // the size test below then refuses it.
        if (bytes.size() > kFileMax) break;
    }
    ::close(fd);
    return !bytes.empty() && bytes.size() <= kFileMax;
}

// The entry's file in one directory: <dir>/<first letter>/<name>, or the
// first letter as two hex digits where the file system folds case.
bool readEntry(const std::string& dir, std::string_view term, std::string& bytes) {
    if (dir.empty()) return false;
    static constexpr char kHex[] = "0123456789abcdef";
    // term must not be empty here; readTermStrings refuses an empty name first. For "xterm" the
    // two tries are x/xterm and 78/xterm.
    auto c = static_cast<unsigned char>(term[0]);
    std::string name(term);
    if (readFile(dir + "/" + static_cast<char>(c) + "/" + name, bytes)) return true;
    return readFile(dir + "/" + kHex[c >> 4] + kHex[c & 15] + "/" + name, bytes);
}

}  // namespace

bool parseTermStrings(std::string_view b, TermStrings& out) {
    out = TermStrings{};
    if (b.size() < 12) return false;
    int magic = number16(b, 0);
    int nameSize = number16(b, 2), boolCount = number16(b, 4), numCount = number16(b, 6);
    int strCount = number16(b, 8), tableSize = number16(b, 10);
    if ((magic != 0432 && magic != 01036) || nameSize < 0 || boolCount < 0 || numCount < 0 || strCount < 0 ||
        tableSize < 0)
        return false;
    std::size_t at = 12 + static_cast<std::size_t>(nameSize) + static_cast<std::size_t>(boolCount);
    // The numbers start on an even offset: with 20 bytes of names and 21 flags, 12 + 41 = 53
    // becomes 54.
    if (at % 2) ++at;
    at += static_cast<std::size_t>(numCount) * (magic == 01036 ? 4 : 2);
    std::size_t offsets = at;
    std::size_t table = offsets + static_cast<std::size_t>(strCount) * 2;
    // This one test also covers the offsets read in get, since they lie before the table.
    if (table + static_cast<std::size_t>(tableSize) > b.size()) return false;
    std::string_view strings = b.substr(table, static_cast<std::size_t>(tableSize));
    auto get = [&](int index) -> std::string {
        // An entry may hold fewer strings than the standard list; one beyond its count, with a
        // negative offset or without a closing zero comes back empty.
        if (index >= strCount) return {};
        int off = number16(b, offsets + static_cast<std::size_t>(index) * 2);
        if (off < 0 || static_cast<std::size_t>(off) >= strings.size()) return {};
        std::string_view s = strings.substr(static_cast<std::size_t>(off));
        std::size_t end = s.find('\0');
        if (end == std::string_view::npos) return {};
        return withoutPadding(s.substr(0, end));
    };
    out.keypadOn = get(kSmkx);
    out.keypadOff = get(kRmkx);
    out.acsOn = get(kSmacs);
    out.acsOff = get(kRmacs);
    out.acsChars = get(kAcsc);
    out.acsEnable = get(kEnacs);
    return true;
}

bool readTermStrings(std::string_view term, TermStrings& out) {
    out = TermStrings{};
    // The name becomes part of a path, so one that could lead out of the directory is refused.
    if (term.empty() || term.find('/') != std::string_view::npos || term == "." || term == "..") return false;
    std::string bytes;
    auto tryDir = [&](const std::string& dir) { return readEntry(dir, term, bytes) && parseTermStrings(bytes, out); };
    if (const char* t = std::getenv("TERMINFO"); t && *t && tryDir(t)) return true;
    if (const char* h = std::getenv("HOME"); h && *h && tryDir(std::string(h) + "/.terminfo")) return true;
    const std::string defaults[] = {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"};
    if (const char* dirs = std::getenv("TERMINFO_DIRS"); dirs && *dirs) {
        // With TERMINFO_DIRS set, the usual places are tried only where a member is empty:
        // "/a::/b" means /a, the usual places, then /b.
        std::string_view rest(dirs);
        for (;;) {
            std::size_t colon = rest.find(':');
            std::string_view dir = rest.substr(0, colon);
            if (dir.empty()) {   // an empty member stands for the usual places
                for (const auto& d : defaults)
                    if (tryDir(d)) return true;
            } else if (tryDir(std::string(dir))) {
                return true;
            }
            if (colon == std::string_view::npos) break;
            rest.remove_prefix(colon + 1);
        }
        return false;
    }
    for (const auto& d : defaults)
        if (tryDir(d)) return true;
    return false;
}

const TermStrings& consoleTermStrings() {
    static const TermStrings strings = [] {
        TermStrings t;
        const char* term = std::getenv("TERM");
        // The result can be ignored, because a failed lookup leaves t empty; an unset TERM fails
        // the same way.
        readTermStrings(term ? term : "", t);
        return t;
    }();
    return strings;
}

}  // namespace pf::internal
