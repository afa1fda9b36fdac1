// The screen's cells: their classic reading and the table of the code
// points attached to them.
#include "private/cell.h"

#include <algorithm>
#include <array>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <textmodes/platform/text/unicode.h>

namespace pf::internal {
namespace {

// The glyphs of code page 437 in order of their code points, with their codes.
struct Reverse {
    std::array<std::pair<char32_t, std::uint8_t>, 256> byGlyph{};
    Reverse() {
        for (int c = 0; c < 256; ++c) byGlyph[c] = {kCp437ToUnicode[c], static_cast<std::uint8_t>(c)};
        std::sort(byGlyph.begin(), byGlyph.end());
    }
};

const Reverse& reverse() {
    static const Reverse r;
    return r;
}

struct Marks {
    std::vector<std::u32string> sequences{std::u32string()};
    std::vector<std::string> utf8{std::string()};
    std::unordered_map<std::u32string, std::uint32_t> index;
};

Marks& marks() {
    static Marks* m = new Marks;   // used until the very end (cells drawn by the exit table)
    return *m;
}

// The terminal's colour order (black, red, green, yellow, blue, magenta,
// cyan, white) to the PC's.
constexpr std::uint8_t kPcColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// A colour as one of the 16 classic ones, or -1.
int classicNumber(const tmx::Color& c) {
    switch (c.kind) {
    case tmx::Color::Kind::Classic: return c.index & 15;
    case tmx::Color::Kind::Indexed:
        if (c.index < 16) return kPcColour[c.index & 7] | (c.index & 8);
        return -1;
    default: return -1;
    }
}

}  // namespace

int classicCode(const TextCell& cell) {
    if (cell.width != kNarrow || cell.marks != 0) return -1;
    if (cell.cp >= 0x20 && cell.cp < 0x7F) return static_cast<int>(cell.cp);
    const auto& table = reverse().byGlyph;
    auto it = std::lower_bound(table.begin(), table.end(), std::pair<char32_t, std::uint8_t>{cell.cp, 0});
    if (it == table.end() || it->first != cell.cp) return -1;
    return it->second;
}

std::uint8_t classicAttr(const tmx::Style& style) {
    std::uint8_t attr = 0;
    if (tmx::isClassic(style, &attr)) return attr;
    const int fg = classicNumber(style.fg), bg = classicNumber(style.bg);
    return static_cast<std::uint8_t>((fg < 0 ? 7 : fg) | (bg < 0 ? 0 : bg & 7) << 4 |
                                     ((style.flags & tmx::kBlink) ? 0x80 : 0));
}

Cell classicOf(const TextCell& cell) {
    const int code = classicCode(cell);
    return Cell{static_cast<std::uint8_t>(code < 0 ? '?' : code), classicAttr(cell.style)};
}

std::uint32_t markIndex(std::u32string_view sequence) {
    if (sequence.empty()) return 0;
    Marks& m = marks();
    std::u32string key(sequence.substr(0, kMaxMarksPerCell));
    auto it = m.index.find(key);
    if (it != m.index.end()) return it->second;
    if (m.sequences.size() >= kMaxMarkSequences) return 0;
    const auto n = static_cast<std::uint32_t>(m.sequences.size());
    std::string utf8;
    for (char32_t cp : key) appendCodePoint(utf8, cp);
    m.sequences.push_back(key);
    m.utf8.push_back(std::move(utf8));
    m.index.emplace(std::move(key), n);
    return n;
}

std::u32string_view marksOf(std::uint32_t index) {
    const Marks& m = marks();
    return index < m.sequences.size() ? std::u32string_view(m.sequences[index]) : std::u32string_view();
}

std::string_view marksUtf8(std::uint32_t index) {
    const Marks& m = marks();
    return index < m.utf8.size() ? std::string_view(m.utf8[index]) : std::string_view();
}

std::size_t markSequences() { return marks().sequences.size() - 1; }

void forgetMarks() {
    Marks& m = marks();
    m.sequences.resize(1);
    m.utf8.resize(1);
    m.index.clear();
}

void appendCodePoint(std::string& out, char32_t cp) { tmx::appendUtf8(out, cp); }

void appendCellUtf8(std::string& out, const TextCell& cell) {
    if (cell.width == kContinuation) return;
    appendCodePoint(out, cell.cp == 0 ? U' ' : cell.cp);
    if (cell.marks != 0) out += marksUtf8(cell.marks);
}

}  // namespace pf::internal
