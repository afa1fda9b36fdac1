// A model of a terminal, for reading back what the renderer sends: cursor
// moves (CSI H), attributes (CSI m, as xterm reads them), clearing (CSI 2J,
// in the current background), private modes (CSI ? n h / l), UTF-8 glyphs
// (or Latin-1 ones, for a terminal in a Latin-1 locale), the keypad modes
// (ESC =, ESC >), the line-drawing set (ESC ( 0 and ESC ( B for G0, ESC ) 0
// with SO and SI for G1), and the wait to wrap after the last column. Colours are kept as PC
// attributes: the terminal's colour order mapped back to the PC's; the whole style (256 and RGB
// colours, the default ones, each flag) is kept beside them as the SGR
// parameters set it. Rows and runs (see edit()):
// the scroll region (CSI t;b r), index and reverse index (LF and ESC D at its bottom, ESC M at its
// top), scrolling (CSI n S, CSI n T), inserting and deleting lines (CSI n L, CSI n M), erasing
// (CSI K, CSI n X), repeating (CSI n b) and the column alone (CSI n G); where the terminal has bce, what they leave is blank
// in the current colours, else in the default colours.
//
// Wide characters as xterm draws them: a character of width 2 takes its
// cell and the next (a continuation, width 0); one that would start in the
// last column leaves it blank and starts the next row; writing over either
// half of one blanks the other. A code point of width 0 is attached to the
// cell before the cursor. The widths are the model's own, `width` (by
// default glibc's wcwidth in C.UTF-8: a terminal's measure, independent of
// the library's table), so that a test can play a terminal that measures
// some characters otherwise.
#pragma once

#include <locale.h>
#include <wchar.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <textmodes/platform/terminal/screen.h>
#include <textmodes/platform/terminal/style.h>
#include <textmodes/platform/text/cp437.h>
#include <textmodes/platform/text/unicode.h>
#include <textmodes/platform/terminal/private/cell.h>

namespace vt {

struct Glyph {
    char32_t ch = U' ';
    std::uint8_t attr = 7;
    std::u32string marks{};        // the zero-width code points attached
    int width = 1;                 // 2: a wide character; 0: its second half
    tmx::Style style = tmx::classicStyle(7);
    friend bool operator==(const Glyph& a, const Glyph& b) {
        return a.ch == b.ch && a.attr == b.attr && a.marks == b.marks && a.width == b.width;
    }
};

// glibc's width of a code point in C.UTF-8 (-1: not printable), whatever
// the process's own locale. A missing C.UTF-8 ends the test, but under an
// emulator whose sysroot lacks it (TEXTMODES_EMULATOR), where the library's
// own table stands in (and says so once).
inline int wcwidthUtf8(char32_t cp) {
    static const locale_t utf8 = [] {
        locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
        if (l == static_cast<locale_t>(0)) {
            if (std::getenv("TEXTMODES_EMULATOR") == nullptr) {
                std::fprintf(stderr, "the model terminal needs the C.UTF-8 locale\n");
                std::abort();
            }
            std::fprintf(stderr, "the emulator lacks C.UTF-8: the model terminal takes the library's widths\n");
        }
        return l;
    }();
    if (utf8 == static_cast<locale_t>(0)) return tmx::codePointWidth(cp);
    locale_t old = uselocale(utf8);
    int w = wcwidth(static_cast<wchar_t>(cp));
    uselocale(old);
    return w;
}

class Model {
public:
    Model(int columns, int rows) : columns_(columns), rows_(rows), cells_(static_cast<std::size_t>(columns) * rows) {}

    // The terminal's width of a code point (1 where it says -1, as xterm
    // moves one column for a character it does not know).
    std::function<int(char32_t)> width = [](char32_t cp) { return cp < 0x80 ? 1 : wcwidthUtf8(cp); };

    void feed(std::string_view bytes) {
        std::size_t i = 0;
        while (i < bytes.size()) {
            unsigned char b = static_cast<unsigned char>(bytes[i]);
            if (b == 0x1B && i + 1 < bytes.size() && (bytes[i + 1] == '=' || bytes[i + 1] == '>')) {
                keypad = bytes[i + 1] == '=';
                i += 2;
            } else if (b == 0x1B && i + 2 < bytes.size() && (bytes[i + 1] == '(' || bytes[i + 1] == ')')) {
                (bytes[i + 1] == '(' ? g0Drawing_ : g1Drawing_) = bytes[i + 2] == '0';
                if (bytes[i + 2] != '0' && bytes[i + 2] != 'B') ++errors;
                i += 3;
            } else if (b == 0x1B && i + 1 < bytes.size() && (bytes[i + 1] == 'D' || bytes[i + 1] == 'M')) {
                index(bytes[i + 1] == 'D' ? 1 : -1);
                i += 2;
            } else if (b == 0x0E || b == 0x0F) {
                shifted_ = b == 0x0E;
                ++i;
            } else if (b == 0x1B && i + 1 < bytes.size() && bytes[i + 1] == '[') {
                std::size_t j = i + 2;
                while (j < bytes.size() && !(bytes[j] >= 0x40 && bytes[j] <= 0x7E)) ++j;
                if (j >= bytes.size()) { ++errors; return; }
                control(bytes.substr(i + 2, j - i - 2), bytes[j]);
                ++sequences;
                i = j + 1;
            } else if (b < 0x20) {
                if (b == '\r') x_ = 1, pendingWrap_ = false;
                else if (b == '\n') index(1);
                else if (b != 7) ++errors;
                ++i;
            } else if (latin1) {
                if (b >= 0x7F && b <= 0x9F) ++errors;   // a control code to an 8-bit terminal
                else glyph(drawing(b));
                ++i;
            } else {
                pf::Utf8Char u = pf::decodeUtf8(bytes.substr(i));
                if (u.length == 0 || !u.valid) { ++errors; i += u.length ? u.length : 1; continue; }
                glyph(drawing(u.value));
                i += u.length;
            }
        }
    }

    Glyph at(int x, int y) const { return cells_[static_cast<std::size_t>(y - 1) * columns_ + (x - 1)]; }
    int x() const { return x_; }
    int y() const { return y_; }
    bool mode(int n) const { auto it = modes_.find(n); return it != modes_.end() && it->second; }
    bool cursorVisible() const { return !modes_.count(25) || modes_.at(25); }
    int columns() const { return columns_; }
    int rows() const { return rows_; }

    bool latin1 = false;  // the terminal reads bytes as Latin-1 characters, not UTF-8
    bool keepsFirstHalf = false;   // a wide character keeps showing when its second half is written over (kitty)
    bool bce = true;      // erasing and scrolling fill in the current colours (else in the default ones)
    bool keypad = false;  // the keypad's application mode (ESC =)
    int errors = 0;      // bytes the model does not understand
    int sequences = 0;   // control sequences read
    int sgrBytes = 0;    // bytes of the CSI m sequences

private:
    std::uint8_t attr() const {
        int f = fg_ + (bold_ && fg_ < 8 ? 8 : 0);
        return static_cast<std::uint8_t>(f | bg_ << 4 | (blink_ ? 0x80 : 0));
    }

    Glyph& cell(int x, int y) { return cells_[static_cast<std::size_t>(y - 1) * columns_ + (x - 1)]; }

    // A cell written over: the other half of a wide character it was part of
    // becomes a blank (but the first half, where the terminal keeps it).
    void unpair(int x, int y) {
        Glyph& c = cell(x, y);
        if (c.width == 0 && x > 1 && !keepsFirstHalf) cell(x - 1, y) = Glyph{U' ', cell(x - 1, y).attr, {}, 1, cell(x - 1, y).style};
        if (c.width == 2 && x < columns_) cell(x + 1, y) = Glyph{U' ', cell(x + 1, y).attr, {}, 1, cell(x + 1, y).style};
    }

    // A character in the line-drawing set where that is in use (the VT100's
    // set: the letters j..x are the frame's pieces, ` a f g ~ the symbols).
    char32_t drawing(char32_t c) const {
        if (!(shifted_ ? g1Drawing_ : g0Drawing_) || c < 0x5F || c > 0x7E) return c;
        static constexpr char32_t kSet[] = U"\u00a0\u25c6\u2592\u2409\u240c\u240d\u240a\u00b0\u00b1\u2424\u240b"
                                           U"\u2518\u2510\u250c\u2514\u253c\u23ba\u23bb\u2500\u23bc\u23bd\u251c"
                                           U"\u2524\u2534\u252c\u2502\u2264\u2265\u03c0\u2260\u00a3\u00b7";
        return kSet[c - 0x5F];
    }

    void lineFeed() {
        if (y_ == bottom()) scrollRows(top_, bottom(), 1);
        else if (y_ < rows_) ++y_;
    }

    void glyph(char32_t ch) {
        int w = latin1 ? 1 : width(ch);
        if (w < 0) w = 1;
        if (w == 0) {   // attached to the cell before the cursor
            int x = pendingWrap_ ? x_ : x_ - 1;
            if (x < 1) return;
            Glyph* c = &cell(x, y_);
            if (c->width == 0 && x > 1) c = &cell(x - 1, y_);
            c->marks += ch;
            return;
        }
        if (w == 2 && columns_ == 1) w = 1;
        if (pendingWrap_ || (w == 2 && x_ == columns_)) {
            if (!pendingWrap_) {   // no room for its second half: the last column stays blank
                unpair(x_, y_);
                cell(x_, y_) = Glyph{U' ', attr(), {}, 1, style_};
            }
            x_ = 1;
            lineFeed();
            pendingWrap_ = false;
        }
        unpair(x_, y_);
        if (w == 2) unpair(x_ + 1, y_);
        cell(x_, y_) = Glyph{ch, attr(), {}, w, style_};
        if (w == 2) cell(x_ + 1, y_) = Glyph{0, attr(), {}, 0, style_};
        last_ = w == 1 ? ch : 0;
        const int last = x_ + w - 1;
        if (last == columns_) {
            x_ = last;
            pendingWrap_ = true;
        } else {
            x_ = last + 1;
        }
    }

    // Extended colours: 5;N or 2;R;G;B after 38 or 48; the index of the
    // last parameter taken.
    std::size_t extended(const std::vector<int>& n, std::size_t i, tmx::Color& c) {
        if (i + 2 < n.size() && n[i + 1] == 5) {
            c = tmx::indexedColor(static_cast<std::uint8_t>(n[i + 2]));
            return i + 2;
        }
        if (i + 4 < n.size() && n[i + 1] == 2) {
            c = tmx::rgbColor(static_cast<std::uint8_t>(n[i + 2]), static_cast<std::uint8_t>(n[i + 3]),
                              static_cast<std::uint8_t>(n[i + 4]));
            return i + 4;
        }
        ++errors;
        return n.size();
    }

    static std::vector<int> numbers(std::string_view p) {
        std::vector<int> v{0};
        for (char c : p) {
            if (c == ';') v.push_back(0);
            else if (c >= '0' && c <= '9') v.back() = v.back() * 10 + (c - '0');
        }
        return v;
    }

    void control(std::string_view params, char final) {
        if (final != 'b') last_ = 0;
        static constexpr int kPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};   // terminal colour -> PC colour
        if (!params.empty() && params[0] == '?') {
            for (int n : numbers(params.substr(1))) modes_[n] = final == 'h';
            if (final != 'h' && final != 'l') ++errors;
            return;
        }
        std::vector<int> n = numbers(params);
        switch (final) {
            case 'H':
                y_ = std::max(1, std::min(rows_, n[0] ? n[0] : 1));
                x_ = std::max(1, std::min(columns_, n.size() > 1 && n[1] ? n[1] : 1));
                pendingWrap_ = false;
                break;
            case 'J':
                if (n[0] != 2) ++errors;
                for (auto& c : cells_) {
                    c = Glyph{U' ', static_cast<std::uint8_t>(7 | bg_ << 4)};
                    c.style.bg = style_.bg;
                }
                break;
            case 'm':
                sgrBytes += static_cast<int>(params.size()) + 3;
                for (std::size_t i = 0; i < n.size(); ++i) {
                    const int c = n[i];
                    auto flag = [&](std::uint8_t f, bool on) {
                        style_.flags = static_cast<std::uint8_t>(on ? style_.flags | f : style_.flags & ~f);
                    };
                    if (c == 0) fg_ = 7, bg_ = 0, bold_ = false, blink_ = false, style_ = tmx::Style{tmx::defaultColor(), tmx::defaultColor(), 0};
                    else if (c == 1) bold_ = true, flag(tmx::kBold, true);
                    else if (c == 2) flag(tmx::kDim, true);
                    else if (c == 3) flag(tmx::kItalic, true);
                    else if (c == 4) flag(tmx::kUnderline, true);
                    else if (c == 7) flag(tmx::kReverse, true);
                    else if (c == 9) flag(tmx::kStrike, true);
                    else if (c == 22) bold_ = false, flag(tmx::kBold | tmx::kDim, false);
                    else if (c == 23) flag(tmx::kItalic, false);
                    else if (c == 24) flag(tmx::kUnderline, false);
                    else if (c == 27) flag(tmx::kReverse, false);
                    else if (c == 29) flag(tmx::kStrike, false);
                    else if (c == 5) blink_ = true, flag(tmx::kBlink, true);
                    else if (c == 25) blink_ = false, flag(tmx::kBlink, false);
                    else if (c >= 30 && c <= 37) fg_ = kPc[c - 30], style_.fg = tmx::classicColor(static_cast<std::uint8_t>(fg_));
                    else if (c >= 90 && c <= 97) fg_ = kPc[c - 90] + 8, style_.fg = tmx::classicColor(static_cast<std::uint8_t>(fg_));
                    else if (c >= 40 && c <= 47) bg_ = kPc[c - 40], style_.bg = tmx::classicColor(static_cast<std::uint8_t>(bg_));
                    else if (c >= 100 && c <= 107) style_.bg = tmx::classicColor(static_cast<std::uint8_t>(kPc[c - 100] + 8));
                    else if (c == 39) style_.fg = tmx::defaultColor();
                    else if (c == 49) style_.bg = tmx::defaultColor();
                    else if (c == 38) i = extended(n, i, style_.fg);
                    else if (c == 48) i = extended(n, i, style_.bg);
                    else ++errors;
                }
                break;
            case 'r': case 'S': case 'T': case 'L': case 'M': case 'K': case 'X': case 'b': case 'G': edit(n, final); break;
            default: ++errors;
        }
    }

    // What an erase or a scroll leaves: a blank in the current background
    // where the terminal has bce, else an erased cell in its default colours.
    Glyph fill() const {
        if (!bce) return Glyph{U' ', 7, {}, 1, tmx::Style{tmx::defaultColor(), tmx::defaultColor(), 0}};
        tmx::Style s = style_;
        s.flags = 0;
        return Glyph{U' ', static_cast<std::uint8_t>(attr() & 0x7F), {}, 1, s};
    }

    // Rows top..bottom (1-based) scrolled up by n (down where n < 0).
    void scrollRows(int top, int bottom, int n) {
        const auto row = [&](int y) { return cells_.begin() + static_cast<std::ptrdiff_t>((y - 1) * columns_); };
        const int k = std::min(n < 0 ? -n : n, bottom - top + 1);
        if (n > 0) std::move(row(top + k), row(bottom + 1), row(top));
        else std::move_backward(row(top), row(bottom + 1 - k), row(bottom + 1));
        std::fill(n > 0 ? row(bottom + 1 - k) : row(top), n > 0 ? row(bottom + 1) : row(top + k), fill());
    }

    // LF and ESC D (n = 1), ESC M (n = -1): a move, or a scroll at the region's edge.
    void index(int n) {
        last_ = 0;
        if (n > 0) lineFeed();
        else if (y_ == top_) scrollRows(top_, bottom(), -1);
        else if (y_ > 1) --y_;
    }

    int bottom() const { return bottom_ ? bottom_ : rows_; }

    // Erased cells: the halves of a wide character cut by the edge blanked.
    void erase(int from, int to) {   // columns from..to-1 of the cursor's row, 1-based
        if (from > to - 1) return;
        unpair(from, y_);
        unpair(to - 1, y_);
        for (int x = from; x < to; ++x) cell(x, y_) = fill();
    }

    void edit(const std::vector<int>& n, char final) {
        const int count = std::max(1, n[0]);
        switch (final) {
            case 'r': {
                const int t = std::max(1, n[0]), b = n.size() > 1 && n[1] ? std::min(rows_, n[1]) : rows_;
                if (t >= b) { ++errors; return; }
                top_ = t, bottom_ = b == rows_ ? 0 : b;
                x_ = y_ = 1, pendingWrap_ = false;
                break;
            }
            case 'G': x_ = std::min(columns_, count), pendingWrap_ = false; break;   // the column alone
            case 'S': scrollRows(top_, bottom(), count); break;
            case 'T': scrollRows(top_, bottom(), -count); break;
            case 'L': case 'M':
                if (y_ < top_ || y_ > bottom()) break;   // outside the region: nothing
                scrollRows(y_, bottom(), final == 'M' ? count : -count);
                x_ = 1, pendingWrap_ = false;
                break;
            case 'K':
                if (n[0] != 0) ++errors;
                erase(x_, columns_ + 1);
                pendingWrap_ = false;
                break;
            case 'X':
                erase(x_, std::min(columns_, x_ - 1 + count) + 1);
                pendingWrap_ = false;
                break;
            case 'b':
                if (last_ == 0) { ++errors; return; }   // nothing to repeat
                for (int i = 0; i < count; ++i) glyph(last_);
                break;
        }
    }

    int columns_, rows_;
    std::vector<Glyph> cells_;
    int top_ = 1, bottom_ = 0;   // the scroll region (bottom 0: the last row)
    char32_t last_ = 0;          // the character a repeat repeats (0: none)
    int x_ = 1, y_ = 1;
    bool pendingWrap_ = false;
    int fg_ = 7, bg_ = 0;
    bool bold_ = false, blink_ = false;
    bool g0Drawing_ = false, g1Drawing_ = false, shifted_ = false;
    tmx::Style style_{tmx::defaultColor(), tmx::defaultColor(), 0};
    std::map<int, bool> modes_;
};

// A cell of the screen as the model shows it: its character (the code
// point 0 as a blank), its attached code points, its width, its classic
// attribute.
inline Glyph expected(const pf::internal::TextCell& c) {
    Glyph g{c.width == pf::internal::kContinuation ? 0 : c.cp == 0 ? U' ' : c.cp, pf::internal::classicAttr(c.style)};
    g.marks = std::u32string(pf::internal::marksOf(c.marks));
    g.width = c.width;
    return g;
}

// A colour as the terminal numbers it: each of the 16 as its number in the
// terminal's palette, whether it was set as a classic colour or as one of the 256.
inline tmx::Color paletteColor(const tmx::Color& c) {
    static constexpr std::uint8_t kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};   // PC colour -> terminal colour
    if (c.kind != tmx::Color::Kind::Classic) return c;
    return tmx::indexedColor(static_cast<std::uint8_t>(kAnsi[c.index & 7] | (c.index & 8)));
}

inline bool sameStyle(const tmx::Style& a, const tmx::Style& b) {
    return paletteColor(a.fg) == paletteColor(b.fg) && paletteColor(a.bg) == paletteColor(b.bg) && a.flags == b.flags;
}

// Where a terminal does not show a screen of cells (columns by rows, row by
// row) as it should: its first cell, within both, that differs, or the bytes
// it did not understand; empty when it shows every cell exactly. A style
// that is no classic attribute byte is compared whole, as the SGR set it; a
// wide character whose second half the terminal does not show is a blank.
inline std::string firstDifference(const Model& m, const std::vector<pf::internal::TextCell>& cells, int columns,
                                   int rows) {
    if (m.errors) return std::to_string(m.errors) + " bytes the terminal does not understand";
    const int shownColumns = std::min(m.columns(), columns);
    for (int y = 1; y <= std::min(m.rows(), rows); ++y)
        for (int x = 1; x <= shownColumns; ++x) {
            const pf::internal::TextCell& c = cells[static_cast<std::size_t>(y - 1) * columns + (x - 1)];
            Glyph want = expected(c);
            if (c.width == pf::internal::kWide && x == shownColumns) want = Glyph{U' ', want.attr};
            Glyph got = m.at(x, y);
            if (!tmx::isClassic(c.style)) want.attr = got.attr;   // the style compared whole instead
            // A classic cell's background is a colour of its own, never the
            // terminal's default (what an erase leaves without bce).
            bool same = got == want && (tmx::isClassic(c.style) ? got.style.bg.kind != tmx::Color::Kind::Default
                                                                : sameStyle(got.style, c.style));
            if (!same) {
                char text[200];
                std::snprintf(text, sizeof text,
                              "cell %d,%d: shows U+%X (+%zu, width %d) in %u, the screen holds U+%X (+%zu, width %d) in %u",
                              x, y, static_cast<unsigned>(got.ch), got.marks.size(), got.width, got.attr,
                              static_cast<unsigned>(want.ch), want.marks.size(), want.width, want.attr);
                return text;
            }
        }
    return {};
}

}  // namespace vt
