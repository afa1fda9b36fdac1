/*
 * Finds the compiled terminfo entry for a terminal name and turns it into a TermStrings.
 * readTermStrings goes through the candidate directories; for each one readEntry loads the file
 * whole and parseTermStrings decodes it, and the first entry that parses wins. Decoding runs one
 * Reader over the bytes strictly front to back, since each part's place follows from the sizes of
 * the parts before it. The Reader's views point into the loaded bytes, while the strings stored in
 * the result are copies, so the result outlives the buffer. consoleTermStrings does this once for
 * TERM and keeps the answer.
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

// The places of the standard capabilities in the entry's tables.
constexpr int kBce = 28;                                    // flags
constexpr int kColors = 13, kNcv = 15;                      // numbers
enum : int {                                                // strings
    kCsr = 3, kEl = 6, kEd = 7, kHpa = 8, kCup = 10, kDl1 = 22, kSmacs = 25, kBlink = 26, kBold = 27, kDim = 30,
    kRev = 34, kSmul = 36, kEch = 37, kRmacs = 38, kSgr0 = 39, kRmul = 44, kIl1 = 53, kRmkx = 88, kSmkx = 89,
    kDl = 106, kIndn = 109, kIl = 110, kRin = 113, kRep = 121, kVpa = 127, kInd = 129, kRi = 130, kAcsc = 146,
    kEnacs = 155, kOp = 297, kSitm = 311, kRitm = 321, kSetaf = 359, kSetab = 360,
};

// Low byte first, then sign-extended, so FF FF gives -1 and FE FF gives -2, the marks for absent
// and cancelled. The caller must make sure that at + 1 is inside b.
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
            // With no closing '>' the "$<" is ordinary text and is kept.
            if (end != std::string_view::npos) {
                // The loop's ++i then steps past the '>'.
                i = end;
                continue;
            }
        }
        out += s[i];
    }
    return out;
}

// The string at `off` in a table (none where the offset is -1, absent, or
// -2, cancelled, or out of the table), without its padding.
std::string stringAt(std::string_view table, int off) {
    if (off < 0 || static_cast<std::size_t>(off) >= table.size()) return {};
    std::string_view s = table.substr(static_cast<std::size_t>(off));
    std::size_t end = s.find('\0');
    // A string that runs to the table's end without its NUL counts as absent.
    if (end == std::string_view::npos) return {};
    return withoutPadding(s.substr(0, end));
}

// The flags, numbers and string offsets of one section of an entry.
struct Section {
    // Raw bytes still in file form, as views into the entry: one byte a flag, numberSize bytes a
    // number, two bytes an offset.
    std::string_view flags, numbers, offsets;
};

// Reads an entry's parts in order; `failed` once a part runs past the end.
struct Reader {
    std::string_view b;
    std::size_t at;
    // 2 or 4, set by the entry's magic number; string offsets take two bytes in both forms.
    std::size_t numberSize;
    bool failed = false;

    // The next n bytes, or an empty view on failure. `failed` is never reset, so a caller can take
    // several parts in a row and test once at the end, before indexing any of them.
    std::string_view take(std::size_t n) {
        // Compared by subtraction, after n is known to fit, so that a large n cannot wrap the sum
        // at + n.
        if (failed || n > b.size() || at > b.size() - n) {
            failed = true;
            return {};
        }
        std::string_view part = b.substr(at, n);
        at += n;
        return part;
    }
    int count() {
        std::string_view two = take(2);
        if (failed) return 0;
        int n = number16(two, 0);
        // A negative count would turn into a huge size when cast, so it ends the reading here.
        if (n < 0) failed = true;
        return n;
    }
    // Evenness is measured from the start of the entry, not of the section: flags that end at byte
    // 35 are followed by numbers at 36.
    Section section(int flags, int numbers, int strings) {
        Section s;
        s.flags = take(static_cast<std::size_t>(flags));
        if (at % 2) ++at;   // numbers start on an even byte
        s.numbers = take(static_cast<std::size_t>(numbers) * numberSize);
        s.offsets = take(static_cast<std::size_t>(strings) * 2);
        return s;
    }
    int number(std::string_view numbers, int i) const {
        std::size_t p = static_cast<std::size_t>(i) * numberSize;
        if (numberSize == 2) return number16(numbers, p);
        std::uint32_t v = 0;
        // From the highest byte down, as the file stores the lowest first: 00 00 00 01 gives
        // 16777216.
        for (int k = 3; k >= 0; --k) v = v << 8 | static_cast<std::uint8_t>(numbers[p + static_cast<std::size_t>(k)]);
        return static_cast<std::int32_t>(v);
    }
};

bool readFile(const std::string& path, std::string& bytes) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return false;
    bytes.clear();
    char buf[4096];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        // A read error ends the loop like the end of the file; what was read before it is kept and
        // left to the parser to judge.
        if (n <= 0) break;
        bytes.append(buf, static_cast<std::size_t>(n));
        // Stops soon after the limit is passed; the size test at the end then refuses the file.
        // One of exactly kFileMax bytes is accepted.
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
    auto c = static_cast<unsigned char>(term[0]);
    std::string name(term);
    if (readFile(dir + "/" + static_cast<char>(c) + "/" + name, bytes)) return true;
    return readFile(dir + "/" + kHex[c >> 4] + kHex[c & 15] + "/" + name, bytes);
}

}  // namespace

// False means the standard part could not be read, and leaves `out` at its defaults; nothing is
// stored before that part is known to be whole.
bool parseTermStrings(std::string_view b, TermStrings& out) {
    out = TermStrings{};
    // Six 16-bit values: the magic number and the five counts.
    if (b.size() < 12) return false;
    const int magic = number16(b, 0);
    if (magic != 0432 && magic != 01036) return false;
    const std::size_t numberSize = magic == 01036 ? 4 : 2;
    Reader r{b, 2, numberSize};
    // Declarators are evaluated left to right, so the counts are read in file order; as arguments
    // of one call they would have no such order.
    int nameSize = r.count(), boolCount = r.count(), numCount = r.count(), strCount = r.count();
    int tableSize = r.count();
    if (r.failed) return false;
    // The names are skipped unchecked; if this passes the end, the next take fails.
    r.at += static_cast<std::size_t>(nameSize);
    Section s = r.section(boolCount, numCount, strCount);
    std::string_view strings = r.take(static_cast<std::size_t>(tableSize));
    if (r.failed) return false;
    // An entry may hold fewer items than the standard list, so an index past its count reads as
    // absent: false, -1 or an empty string.
    auto flag = [&](int i) { return i < boolCount && s.flags[static_cast<std::size_t>(i)] == 1; };
    auto number = [&](int i) { return i < numCount && r.number(s.numbers, i) >= 0 ? r.number(s.numbers, i) : -1; };
    auto get = [&](int i) { return i < strCount ? stringAt(strings, number16(s.offsets, 2 * static_cast<std::size_t>(i))) : std::string(); };
    out.keypadOn = get(kSmkx);
    out.keypadOff = get(kRmkx);
    out.acsOn = get(kSmacs);
    out.acsOff = get(kRmacs);
    out.acsChars = get(kAcsc);
    out.acsEnable = get(kEnacs);

    out.colors = number(kColors);
    out.ncv = number(kNcv);
    out.setaf = get(kSetaf);
    out.setab = get(kSetab);
    out.op = get(kOp);
    out.sgr0 = get(kSgr0);
    out.bold = get(kBold);
    out.dim = get(kDim);
    out.sitm = get(kSitm);
    out.ritm = get(kRitm);
    out.smul = get(kSmul);
    out.rmul = get(kRmul);
    out.rev = get(kRev);
    out.blink = get(kBlink);

    out.bce = flag(kBce);
    out.el = get(kEl);
    out.ech = get(kEch);
    out.ed = get(kEd);
    out.csr = get(kCsr);
    out.ind = get(kInd);
    out.ri = get(kRi);
    out.indn = get(kIndn);
    out.rin = get(kRin);
    out.il1 = get(kIl1);
    out.dl1 = get(kDl1);
    out.il = get(kIl);
    out.dl = get(kDl);
    out.rep = get(kRep);
    out.cup = get(kCup);
    out.hpa = get(kHpa);
    out.vpa = get(kVpa);

    // The extended section, where there is one: a header of five counts, then
    // flags, numbers and string offsets as above, then the offsets of the
    // names (flags', numbers', strings'), then the strings' table, which
    // holds the values first and the names after them. A section that does
    // not parse is left out: the standard part stands on its own.
    if (tableSize % 2) r.at += 1;
    if (r.at + 10 > b.size()) return true;
    int xBools = r.count(), xNums = r.count(), xStrs = r.count(), xItems = r.count(), xTable = r.count();
    // The strings' table holds one item for each string value and one name for every capability:
    // with 2 flags, 1 number and 3 strings, 3 + 6 = 9.
    if (r.failed || xItems != xStrs + xBools + xNums + xStrs) return true;
    Section x = r.section(xBools, xNums, xStrs);
    std::string_view nameOffsets = r.take(2 * static_cast<std::size_t>(xBools + xNums + xStrs));
    std::string_view table = r.take(static_cast<std::size_t>(xTable));
    if (r.failed) return true;
    // Name offsets count from the first name, not from the table's start, so the end of the values
    // has to be found first. Values of 5 and 6 bytes, NULs included, at offsets 0 and 5 put the
    // names at 11.
    std::size_t namesAt = 0;   // just past the last value
    for (int i = 0; i < xStrs; ++i) {
        int off = number16(x.offsets, 2 * static_cast<std::size_t>(i));
        if (off < 0 || static_cast<std::size_t>(off) >= table.size()) continue;
        std::size_t end = table.find('\0', static_cast<std::size_t>(off));
        if (end == std::string_view::npos) return true;
        if (end + 1 > namesAt) namesAt = end + 1;
    }
    std::string_view names = table.substr(namesAt);
    // Items are numbered through all three kinds: flags from 0, numbers from xBools, strings from
    // xBools + xNums.
    auto nameOf = [&](int item) {
        int off = number16(nameOffsets, 2 * static_cast<std::size_t>(item));
        if (off < 0 || static_cast<std::size_t>(off) >= names.size()) return std::string_view();
        std::string_view n = names.substr(static_cast<std::size_t>(off));
        return n.substr(0, n.find('\0'));
    };
    for (int i = 0; i < xBools; ++i) {
        std::string_view n = nameOf(i);
        bool on = x.flags[static_cast<std::size_t>(i)] == 1;
        // RGB may be given as a flag, a number or a string, and any of these forms sets rgb; hence
        // the "or", here and below.
        if (n == "RGB") out.rgb = out.rgb || on;
        if (n == "Tc") out.tc = on;
    }
    for (int i = 0; i < xNums; ++i)
        if (nameOf(xBools + i) == "RGB" && r.number(x.numbers, i) >= 0) out.rgb = true;
    for (int i = 0; i < xStrs; ++i) {
        std::string_view n = nameOf(xBools + xNums + i);
        int off = number16(x.offsets, 2 * static_cast<std::size_t>(i));
        if (n == "RGB" && off >= 0) out.rgb = true;
        if (n == "smxx") out.smxx = stringAt(table, off);
        if (n == "rmxx") out.rmxx = stringAt(table, off);
    }
    return true;
}

bool readTermStrings(std::string_view term, TermStrings& out) {
    out = TermStrings{};
    // The name becomes one component of a path, so it may neither contain a slash nor be a
    // directory's own or parent entry.
    if (term.empty() || term.find('/') != std::string_view::npos || term == "." || term == "..") return false;
    std::string bytes;
    // A file that is found but does not parse counts as a miss, and the search goes on to the next
    // directory.
    auto tryDir = [&](const std::string& dir) { return readEntry(dir, term, bytes) && parseTermStrings(bytes, out); };
    if (const char* t = std::getenv("TERMINFO"); t && *t && tryDir(t)) return true;
    if (const char* h = std::getenv("HOME"); h && *h && tryDir(std::string(h) + "/.terminfo")) return true;
    const std::string defaults[] = {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"};
    if (const char* dirs = std::getenv("TERMINFO_DIRS"); dirs && *dirs) {
        std::string_view rest(dirs);
        for (;;) {
            std::size_t colon = rest.find(':');
            // The last member has no colon after it; substr with npos then takes all that is left.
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
        // A TERMINFO_DIRS that is set replaces the usual places, which are then tried only where
        // it has an empty member: ":/opt/ti" tries them first, then /opt/ti.
        return false;
    }
    for (const auto& d : defaults)
        if (tryDir(d)) return true;
    return false;
}

const TermStrings& consoleTermStrings() {
    // Made at the first call, and only once even when threads race to it; a later change of TERM
    // has no effect. Without a TERM or a readable entry, the fields keep their defaults.
    static const TermStrings strings = [] {
        TermStrings t;
        const char* term = std::getenv("TERM");
        readTermStrings(term ? term : "", t);
        return t;
    }();
    return strings;
}

}  // namespace pf::internal
