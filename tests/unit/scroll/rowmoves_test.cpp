// Rows moved by scrolling: each scroll's bytes read back through the model
// terminal on every entry of the terminfo table, every sequence the one the
// entry itself gives (tput), and the planner on the scenes that scroll (a
// viewer, a list, a log) and on random ones, the terminal ending with
// exactly the new rows.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <tuple>
#include <string>
#include <vector>

#include <textmodes/platform/terminal/private/rowmoves.h>
#include <textmodes/platform/terminal/private/terminfo.h>
#include "unit/terminal/screen/vt_model.h"
#include "unit/scroll/entries.h"

namespace {

using pf::internal::RowCaps;
using pf::internal::RowShift;

RowCaps capsOf(const std::map<std::string, std::string>& e) {
    return pf::internal::rowCapsFrom(e.count("bce") > 0, [&](std::string_view name) -> std::string_view {
        auto it = e.find(std::string(name));
        return it == e.end() ? std::string_view() : std::string_view(it->second);
    });
}

// The terminal's rows as text (the fill shows as '.', an erased cell as '_').
std::vector<std::string> rowsOf(const vt::Model& m) {
    std::vector<std::string> rows;
    for (int y = 1; y <= m.rows(); ++y) {
        std::string row;
        for (int x = 1; x <= m.columns(); ++x) {
            vt::Glyph g = m.at(x, y);
            const bool defaultColours = g.style.bg.kind == tmx::Color::Kind::Default;
            row += g.ch == U' ' && defaultColours ? '_' : g.ch == U' ' ? (g.attr == 0x17 ? '.' : ' ') : static_cast<char>(g.ch);
        }
        rows.push_back(row);
    }
    return rows;
}

// Rows of text drawn on the model, in attribute 7; then the attribute the
// scrolls fill with (white on blue) is set.
void drawRows(vt::Model& m, const std::vector<std::string>& rows) {
    std::string out = "\x1b[0;37;40m";
    for (std::size_t y = 0; y < rows.size(); ++y) out += "\x1b[" + std::to_string(y + 1) + ";1H" + rows[y];
    out += "\x1b[0;37;44m";
    m.feed(out);
}

// Each sequence of `bytes` is one the entry gives, with its parameters put in
// as tput puts them; empty when so, else the first that is not.
std::string foreignSequence(const std::string& term, const std::string& bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        std::size_t end = i + 1;
        std::string cap;
        std::vector<int> p;
        if (bytes[i] == '\x1b' && end < bytes.size() && bytes[end] == '[') {
            while (end < bytes.size() && !(bytes[end] >= 0x40 && bytes[end] <= 0x7e && end > i + 1)) ++end;
            std::string params = bytes.substr(i + 2, end - i - 2);
            for (std::size_t k = 0; k < params.size();) {
                std::size_t semi = params.find(';', k);
                p.push_back(std::stoi(params.substr(k, semi - k)));
                k = semi == std::string::npos ? params.size() : semi + 1;
            }
            const char final = bytes[end++];
            switch (final) {
                case 'r': cap = "csr", p = {p.at(0) - 1, p.at(1) - 1}; break;
                case 'H': cap = "cup", p = {p.at(0) - 1, p.at(1) - 1}; break;
                case 'S': cap = "indn"; break;
                case 'T': cap = "rin"; break;
                case 'L': cap = p.empty() ? "il1" : "il"; break;
                case 'M': cap = p.empty() ? "dl1" : "dl"; break;
                case 'K': cap = "el"; break;
                case 'X': cap = "ech"; break;
                default: cap = "?";
            }
        } else if (bytes[i] == '\x1b' && end < bytes.size()) {
            cap = bytes[end++] == 'M' ? "ri" : "ind";
        } else {
            cap = "ind";
        }
        const std::string seq = bytes.substr(i, end - i);
        if (entries::tput(term, cap, p) != seq) return cap + " as " + seq.substr(1);
        i = end;
    }
    return {};
}

TEST(RowShifts, EveryScrollMovesTheRowsOnEveryEntryWithTheEntrysOwnSequences) {
    ASSERT_EQ(entries::tput("xterm", "csr", {1, 4}), "\x1b[2;5r") << "tput (ncurses-bin) is needed as the oracle";
    for (const char* term : entries::kTerminals) {
        SCOPED_TRACE(term);
        const auto e = entries::entry(term);
        ASSERT_FALSE(e.empty()) << "no entry (package ncurses-term)";
        const RowCaps caps = capsOf(e);
        const bool scrolls = e.count("csr") && e.count("ind") && e.count("ri");
        for (int height : {7, 9}) {   // the moves on all of a terminal of 7 rows, and on its top of 9
            for (int top = 0; top < 7; ++top)
                for (int bottom = top; bottom < 7; ++bottom)
                    for (int shift = -(bottom - top + 1); shift <= bottom - top + 1; ++shift) {
                        if (shift == 0) continue;
                        const RowShift move{top, bottom, shift};
                        int cx = 0, cy = 0;
                        const std::string bytes = pf::internal::rowShiftBytes(move, caps, height, &cx, &cy);
                        const std::string where = std::to_string(height) + " rows, " + std::to_string(top) + ".." +
                                                  std::to_string(bottom) + " by " + std::to_string(shift);
                        if (bytes.empty()) {   // a region of one row is none: it needs lines deleted
                            ASSERT_FALSE(scrolls && top < bottom) << where << ": the entry scrolls, yet no bytes";
                            continue;
                        }
                        std::vector<std::string> rows;
                        for (int y = 0; y < height; ++y) rows.push_back(std::string(6, static_cast<char>('A' + y)));
                        vt::Model m(6, height);
                        m.bce = caps.bce;
                        drawRows(m, rows);
                        m.feed(bytes);
                        std::string blank(6, caps.bce ? '.' : '_');
                        pf::internal::applyRowShift(rows, 1, move, blank);
                        ASSERT_EQ(m.errors, 0) << where;
                        ASSERT_EQ(rowsOf(m), rows) << where;
                        if (cx > 0) {
                            ASSERT_EQ(m.x() * 100 + m.y(), cx * 100 + cy) << where << ": the cursor";
                        }
                        ASSERT_EQ(foreignSequence(term, bytes), "") << where;
                    }
        }
    }
}

// The caps from the library's own reading of an entry are those from
// infocmp's.
TEST(RowShifts, TheCapsOfTheLibrarysReadingAreThoseOfInfocmps) {
    const auto same = [](const RowCaps& a, const RowCaps& b) {
        return std::tie(a.cursor, a.column, a.bce, a.eraseLine, a.eraseChars, a.region, a.index, a.reverseIndex, a.scrollUp,
                        a.scrollDown, a.insertLine, a.deleteLine, a.insertLines, a.deleteLines, a.repeat) ==
               std::tie(b.cursor, b.column, b.bce, b.eraseLine, b.eraseChars, b.region, b.index, b.reverseIndex, b.scrollUp,
                        b.scrollDown, b.insertLine, b.deleteLine, b.insertLines, b.deleteLines, b.repeat);
    };
    int scrolling = 0, repeating = 0;
    for (const char* term : entries::kTerminals) {
        pf::internal::TermStrings t;
        ASSERT_TRUE(pf::internal::readTermStrings(term, t)) << term << ": no entry (package ncurses-term)";
        const RowCaps ours = pf::internal::rowCapsFrom(t), theirs = capsOf(entries::entry(term));
        EXPECT_TRUE(same(ours, theirs)) << term;
        scrolling += ours.scrolls(), repeating += ours.repeat;
    }
    EXPECT_GE(scrolling, 10);   // the table holds both kinds
    EXPECT_GE(repeating, 2);
    EXPECT_FALSE(capsOf(entries::entry("dumb")).scrolls());
}

TEST(RowShifts, TheFewestBytesOfWhatTheTerminalHas) {
    struct Case {
        const char* term;
        RowShift move;
        int rows;
        std::string bytes;
    };
    const Case cases[] = {
        {"xterm-256color", {0, 23, 1}, 24, "\x1b[1S"},                       // the whole screen: no region
        {"xterm-256color", {0, 22, 1}, 24, "\x1b[1;23r\x1b[1S\x1b[1;24r"},       // a viewer above its status line
        {"xterm-256color", {0, 22, -2}, 24, "\x1b[1;23r\x1b[2T\x1b[1;24r"},
        {"vt100", {0, 22, 1}, 24, "\x1b[1;23r\x1b[23;1H\n\x1b[1;24r"},           // index at the region's bottom
        {"vt100", {2, 22, -1}, 24, "\x1b[3;23r\x1b[3;1H\x1bM\x1b[1;24r"},        // reverse index at its top
        {"vt100", {0, 23, 3}, 24, "\x1b[24;1H\n\n\n"},
        {"linux", {0, 23, 2}, 24, "\x1b[24;1H\n\n"},                         // no indn: two line feeds are shorter
        {"linux", {0, 23, 20}, 24, "\x1b[1;1H\x1b[20M"},                     // twenty deleted lines
        {"vt220", {4, 23, 2}, 24, "\x1b[5;1H\x1b[2M"},                       // down to the bottom: no region
        {"dumb", {0, 23, 1}, 24, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.term);
        EXPECT_EQ(pf::internal::rowShiftBytes(c.move, capsOf(entries::entry(c.term)), c.rows), c.bytes)
            << c.move.top << ".." << c.move.bottom << " by " << c.move.shift;
    }
}

// A screen of text rows on the model: drawing a row costs a cursor position
// and its text; the planner's scrolls and then the rows that still differ.
struct Scene {
    std::vector<std::string> before, after;
};

std::uint64_t hashOf(const std::string& s) { return std::hash<std::string>{}(s); }

// A cursor position and the cells from the first that differs to the last.
int drawCost(const std::string& want, const std::string& have) {
    std::size_t first = 0, last = want.size();
    while (first < want.size() && want[first] == have[first]) ++first;
    if (first == want.size()) return 0;
    while (want[last - 1] == have[last - 1]) --last;
    return 8 + static_cast<int>(last - first);
}

struct Outcome {
    std::vector<RowShift> plan;
    std::size_t bytes = 0, bytesWithout = 0;
};

Outcome play(const Scene& s, const RowCaps& caps, const std::string& term = "") {
    const int rows = static_cast<int>(s.before.size()), columns = static_cast<int>(s.before[0].size());
    const std::string blank(static_cast<std::size_t>(columns), ' ');
    std::vector<std::uint64_t> shown, wanted;
    for (int y = 0; y < rows; ++y) shown.push_back(hashOf(s.before[y])), wanted.push_back(hashOf(s.after[y]));
    Outcome o;
    for (int y = 0; y < rows; ++y) o.bytesWithout += drawCost(s.after[y], s.before[y]);
    o.plan = pf::internal::planRowShifts(shown, wanted, hashOf(blank),
                                         [&](int row, int source) {
                                             return drawCost(s.after[row], source < 0 ? blank : s.before[source]);
                                         },
                                         caps, rows);
    vt::Model m(columns, rows);
    m.bce = true;
    m.feed("\x1b[0;37;40m");
    for (int y = 0; y < rows; ++y) m.feed("\x1b[" + std::to_string(y + 1) + ";1H" + s.before[y]);
    std::vector<std::string> now = s.before;
    std::string out;
    for (const RowShift& move : o.plan) {
        const std::string bytes = pf::internal::rowShiftBytes(move, caps, rows);
        EXPECT_NE(bytes, "") << "a scroll the terminal cannot do";
        if (!term.empty()) {
            EXPECT_EQ(foreignSequence(term, bytes), "");
        }
        out += bytes;
        pf::internal::applyRowShift(now, 1, move, blank);
    }
    for (int y = 0; y < rows; ++y) {
        if (now[y] != s.after[y]) out += "\x1b[" + std::to_string(y + 1) + ";1H" + s.after[y];
    }
    for (const RowShift& move : o.plan) o.bytes += pf::internal::rowShiftBytes(move, caps, rows).size();
    for (int y = 0; y < rows; ++y) o.bytes += drawCost(s.after[y], now[y]);
    m.feed(out);
    EXPECT_EQ(m.errors, 0);
    for (int y = 0; y < rows; ++y) {
        std::string row;
        for (int x = 1; x <= columns; ++x) row += static_cast<char>(m.at(x, y + 1).ch);
        EXPECT_EQ(row, s.after[y]) << "row " << y;
    }
    return o;
}

std::string line(int n, int width = 40) {
    std::string s = "line " + std::to_string(n) + " of the file, its text";
    s.resize(static_cast<std::size_t>(width), ' ');
    return s;
}

// A viewer: rows 0..rows-2 show the file from line `first`, the last row
// its status.
std::vector<std::string> viewer(int first, int rows, const std::string& status = "status") {
    std::vector<std::string> v;
    for (int y = 0; y < rows - 1; ++y) v.push_back(line(first + y));
    std::string s = status;
    s.resize(40, ' ');
    v.push_back(s);
    return v;
}

TEST(RowShifts, TheScenesThatScrollAreScrolledAndTheOthersAreNot) {
    const RowCaps xterm = capsOf(entries::entry("xterm-256color"));
    struct Case {
        const char* name;
        Scene scene;
        std::vector<RowShift> plan;
    };
    std::vector<std::string> list = viewer(1, 24), moved = list;
    moved[5] = "> " + moved[5].substr(2);
    moved[6] = "  " + moved[6].substr(2);
    std::vector<std::string> blanks = viewer(1, 24);
    for (int y : {3, 4, 5, 9, 10}) blanks[static_cast<std::size_t>(y)] = std::string(40, ' ');
    std::vector<std::string> blanksDown(blanks.begin() + 1, blanks.end() - 1);
    blanksDown.push_back(line(99));
    blanksDown.push_back(blanks.back());
    std::vector<std::string> twoPanes = viewer(1, 24), twoPanesAfter = twoPanes;
    for (int y = 0; y < 11; ++y) twoPanes[static_cast<std::size_t>(y)] = line(100 + y);
    for (int y = 0; y < 11; ++y) twoPanesAfter[static_cast<std::size_t>(y)] = line(101 + y);   // up by one
    for (int y = 12; y < 23; ++y) twoPanes[static_cast<std::size_t>(y)] = line(200 + y);
    for (int y = 12; y < 23; ++y) twoPanesAfter[static_cast<std::size_t>(y)] = line(199 + y);   // down by one
    std::vector<std::string> shortRows(24, std::string(40, '-'));   // a band of one row, one cell apart
    shortRows[0][39] = 'a', shortRows[1][39] = 'b';
    std::vector<std::string> shortAfter = shortRows;
    shortAfter[0][39] = 'b', shortAfter[1][39] = 'z';
    // A list one line further on, its scroll indicator in the last column:
    // the thumb a row lower, so that two rows of the band differ from
    // where they came from in that one cell; and a viewer one line down
    // whose first row came with a mark in its last column.
    const auto withIndicator = [](int first, int thumb) {
        std::vector<std::string> v = viewer(first, 24);
        for (int y = 0; y < 23; ++y) v[static_cast<std::size_t>(y)][39] = y == thumb ? '#' : '|';
        return v;
    };
    std::vector<std::string> marked = viewer(2, 24);
    marked[0][39] = '*';
    const Case cases[] = {
        {"a list one line down, its indicator's thumb a row lower", {withIndicator(1, 4), withIndicator(2, 5)}, {{0, 22, 1}}},
        {"viewer one line down, a mark on the first row", {viewer(1, 24), marked}, {{0, 22, 1}}},
        {"viewer one line down", {viewer(1, 24), viewer(2, 24)}, {{0, 22, 1}}},
        {"viewer three lines up", {viewer(10, 24), viewer(7, 24)}, {{0, 22, -3}}},
        {"viewer one line down, the status changed", {viewer(1, 24), viewer(2, 24, "line 2")}, {{0, 22, 1}}},
        {"viewer page down", {viewer(1, 24), viewer(24, 24)}, {}},
        {"viewer half a page down", {viewer(1, 24), viewer(12, 24)}, {{0, 22, 11}}},
        {"selection one line down", {list, moved}, {}},
        {"nothing changed", {list, list}, {}},
        {"blank lines in the band", {blanks, blanksDown}, {{0, 22, 1}}},
        {"two panes, one up and one down", {twoPanes, twoPanesAfter}, {{0, 10, 1}, {12, 22, -1}}},
        {"a row too short to pay for a scroll", {shortRows, shortAfter}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Outcome o = play(c.scene, xterm, "xterm-256color");
        EXPECT_EQ(o.plan, c.plan);
        EXPECT_LE(o.bytes, o.bytesWithout);
    }
}

// Random screens: bands of rows moved up and down, rows changed and blanked,
// on terminals with each way of scrolling alone.
TEST(RowShifts, RandomMovesEndWithTheNewRowsAndNeverCostMore) {
    RowCaps region, regionIndex, lines, none;
    region.cursor = regionIndex.cursor = lines.cursor = none.cursor = true;
    region.region = region.scrollUp = region.scrollDown = true;
    regionIndex.region = true, regionIndex.index = "\n", regionIndex.reverseIndex = "\x1bM";
    lines.insertLines = lines.deleteLines = true;
    const RowCaps* all[] = {&region, &regionIndex, &lines, &none};
    std::mt19937 rng(32);
    for (int round = 0; round < 400; ++round) {
        const int rows = 2 + static_cast<int>(rng() % 30);
        Scene s;
        for (int y = 0; y < rows; ++y) s.before.push_back(rng() % 5 == 0 ? std::string(40, ' ') : line(static_cast<int>(rng() % 1000)));
        s.after = s.before;
        for (int k = static_cast<int>(rng() % 3); k >= 0; --k) {
            const int top = static_cast<int>(rng() % rows), bottom = top + static_cast<int>(rng() % (rows - top));
            const int size = bottom - top + 1, shift = static_cast<int>(rng() % (2 * size + 1)) - size;
            pf::internal::applyRowShift(s.after, 1, RowShift{top, bottom, shift}, line(static_cast<int>(rng() % 1000)));
        }
        for (int k = static_cast<int>(rng() % 4); k > 0; --k) s.after[rng() % rows] = line(static_cast<int>(rng() % 1000));
        const RowCaps& caps = *all[round % 4];
        SCOPED_TRACE("round " + std::to_string(round));
        Outcome o = play(s, caps);
        EXPECT_LE(o.bytes, o.bytesWithout);
        if (&caps == &none) {
            EXPECT_TRUE(o.plan.empty());
        }
    }
}

// Erasing and repeating on the model: the run erased in the fill, the
// cursor left where it was; the character repeated, the cursor past it.
TEST(RowRuns, EraseAndRepeatAsTheModelReadsThem) {
    vt::Model m(10, 3);
    m.feed("\x1b[0;37;40m\x1b[1;1Habcdefghij\x1b[0;37;44m\x1b[1;3H");
    std::string out;
    pf::internal::appendEraseChars(out, 4);
    m.feed(out);
    EXPECT_EQ(rowsOf(m)[0], "ab....ghij");
    EXPECT_EQ(m.x(), 3);
    m.feed("\x1b[1;8H");
    m.feed(pf::internal::kEraseToEnd);
    EXPECT_EQ(rowsOf(m)[0], "ab....g...");
    out = "\x1b[2;5Hx";
    pf::internal::appendRepeat(out, 5);
    m.feed(out + "y");   // six x to the last column, then y at the start of the next row
    EXPECT_EQ(m.errors, 0);
    EXPECT_EQ(rowsOf(m)[1], "    xxxxxx");
    EXPECT_EQ(rowsOf(m)[2].substr(0, 1), "y");
    EXPECT_EQ(pf::internal::decimalDigits(0) * 1000 + pf::internal::decimalDigits(9) * 100 +
                  pf::internal::decimalDigits(10) * 10 + pf::internal::decimalDigits(12345),
              1000 + 100 + 20 + 5);
}

}  // namespace
