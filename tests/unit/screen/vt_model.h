// A model of a terminal, for reading back what the renderer sends: cursor
// moves (CSI H), attributes (CSI m, as xterm reads them), clearing (CSI 2J,
// in the current background), private modes (CSI ? n h / l), UTF-8 glyphs
// (or Latin-1 ones, for a terminal in a Latin-1 locale), the keypad modes
// (ESC =, ESC >), the line-drawing set (ESC ( 0 and ESC ( B for G0, ESC ) 0
// with SO and SI for G1), and the wait to wrap after the last column. Colours are kept as PC
// attributes: the terminal's colour order mapped back to the PC's. Rows and runs (see edit()):
// the scroll region (CSI t;b r), index and reverse index (LF and ESC D at its bottom, ESC M at its
// top), scrolling (CSI n S, CSI n T), inserting and deleting lines (CSI n L, CSI n M), erasing
// (CSI K, CSI n X) and repeating (CSI n b).
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <textmodes/platform/terminal/screen.h>
#include <textmodes/platform/text/cp437.h>

namespace vt {

struct Glyph {
    char32_t ch = U' ';
    std::uint8_t attr = 7;
    friend bool operator==(const Glyph&, const Glyph&) = default;
};

// A cell erased on a terminal without bce: in its default colours, which
// no PC attribute names.
inline constexpr Glyph kErased{U'\0', 7};

class Model {
public:
    Model(int columns, int rows) : columns_(columns), rows_(rows), cells_(static_cast<std::size_t>(columns) * rows) {}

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
    bool bce = true;      // erasing and scrolling fill in the current background (else: kErased cells)
    bool keypad = false;  // the keypad's application mode (ESC =)
    int errors = 0;      // bytes the model does not understand
    int sequences = 0;   // control sequences read
    int sgrBytes = 0;    // bytes of the CSI m sequences

private:
    std::uint8_t attr() const {
        int f = fg_ + (bold_ && fg_ < 8 ? 8 : 0);
        return static_cast<std::uint8_t>(f | bg_ << 4 | (blink_ ? 0x80 : 0));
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
        if (pendingWrap_) {
            x_ = 1;
            lineFeed();
            pendingWrap_ = false;
        }
        cells_[static_cast<std::size_t>(y_ - 1) * columns_ + (x_ - 1)] = {ch, attr()};
        last_ = ch;
        if (x_ == columns_) pendingWrap_ = true;
        else ++x_;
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
                for (auto& c : cells_) c = {U' ', static_cast<std::uint8_t>(7 | bg_ << 4)};
                break;
            case 'm':
                sgrBytes += static_cast<int>(params.size()) + 3;
                for (int c : n) {
                    if (c == 0) fg_ = 7, bg_ = 0, bold_ = false, blink_ = false;
                    else if (c == 1) bold_ = true;
                    else if (c == 22) bold_ = false;
                    else if (c == 5) blink_ = true;
                    else if (c == 25) blink_ = false;
                    else if (c >= 30 && c <= 37) fg_ = kPc[c - 30];
                    else if (c >= 90 && c <= 97) fg_ = kPc[c - 90] + 8;
                    else if (c >= 40 && c <= 47) bg_ = kPc[c - 40];
                    else ++errors;
                }
                break;
            case 'r': case 'S': case 'T': case 'L': case 'M': case 'K': case 'X': case 'b': edit(n, final); break;
            default: ++errors;
        }
    }

    // What an erase or a scroll leaves: a blank in the current background
    // where the terminal has bce, else an erased cell in its default colours.
    Glyph fill() const { return bce ? Glyph{U' ', static_cast<std::uint8_t>(attr() & 0x7F)} : kErased; }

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

    void edit(const std::vector<int>& n, char final) {
        const int count = std::max(1, n[0]);
        Glyph* line = &cells_[static_cast<std::size_t>(y_ - 1) * columns_];
        switch (final) {
            case 'r': {
                const int t = std::max(1, n[0]), b = n.size() > 1 && n[1] ? std::min(rows_, n[1]) : rows_;
                if (t >= b) { ++errors; return; }
                top_ = t, bottom_ = b == rows_ ? 0 : b;
                x_ = y_ = 1, pendingWrap_ = false;
                break;
            }
            case 'S': scrollRows(top_, bottom(), count); break;
            case 'T': scrollRows(top_, bottom(), -count); break;
            case 'L': case 'M':
                if (y_ < top_ || y_ > bottom()) break;   // outside the region: nothing
                scrollRows(y_, bottom(), final == 'M' ? count : -count);
                x_ = 1, pendingWrap_ = false;
                break;
            case 'K':
                if (n[0] != 0) ++errors;
                std::fill(line + (x_ - 1), line + columns_, fill());
                pendingWrap_ = false;
                break;
            case 'X':
                std::fill(line + (x_ - 1), line + std::min(columns_, x_ - 1 + count), fill());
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
    std::map<int, bool> modes_;
};

// Where a terminal does not show a screen of cells (columns by rows, row by
// row) as it should: its first cell, within both, that differs, or the bytes
// it did not understand; empty when it shows every cell exactly.
inline std::string firstDifference(const Model& m, const std::vector<pf::Cell>& cells, int columns, int rows) {
    if (m.errors) return std::to_string(m.errors) + " bytes the terminal does not understand";
    for (int y = 1; y <= std::min(m.rows(), rows); ++y)
        for (int x = 1; x <= std::min(m.columns(), columns); ++x) {
            pf::Cell c = cells[static_cast<std::size_t>(y - 1) * columns + (x - 1)];
            Glyph want{pf::kCp437ToUnicode[c.ch] == 0 ? U' ' : pf::kCp437ToUnicode[c.ch], c.attr};
            Glyph got = m.at(x, y);
            if (got != want) {
                char text[160];
                std::snprintf(text, sizeof text, "cell %d,%d: shows U+%X in %u, the screen holds %u in %u", x, y,
                              static_cast<unsigned>(got.ch), got.attr, c.ch, c.attr);
                return text;
            }
        }
    return {};
}

}  // namespace vt
