// A model of the screen's cells for the new routines: a grid of texts (a
// character and the code points attached to it), widths and styles, written
// by the rules alone, with the widths of glibc's wcwidth in C.UTF-8 (the
// measure most terminals draw by); for the unit tests and the fuzz target.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <textmodes/platform/terminal/canvas.h>
#include <textmodes/platform/terminal/private/cell.h>
#include <textmodes/platform/text/cp437.h>
#include "unit/terminal/screen/vt_model.h"

namespace cells {

inline std::string utf8(std::u32string_view text) {
    std::string out;
    for (char32_t cp : text) pf::internal::appendCodePoint(out, cp);
    return out;
}

struct ModelCell {
    std::u32string text = U" ";   // empty: the second half of a wide character
    int width = 1;
    tmx::Style style = tmx::classicStyle(7);
};

// The cells as the rules say.
class CellModel {
public:
    CellModel(int columns, int rows) : columns_(columns), rows_(rows), cells_(static_cast<std::size_t>(columns) * rows) {}

    ModelCell& at(int x, int y) { return cells_[static_cast<std::size_t>(y - 1) * columns_ + (x - 1)]; }

    // A character of width 1 or 2 at (x, y); a wide character partly
    // covered is blanked whole.
    void set(int x, int y, const ModelCell& c) {
        if (x < 1 || x > columns_ || y < 1 || y > rows_) return;
        if (c.width == 2 && x == columns_) return set(x, y, blank(c.style));
        for (int k = x; k < x + c.width; ++k) {
            ModelCell& old = at(k, y);
            if (old.width == 0) at(k - 1, y) = blank(at(k - 1, y).style);
            if (old.width == 2 && k + 1 <= columns_ && k + 1 >= x + c.width) at(k + 1, y) = blank(at(k + 1, y).style);
        }
        at(x, y) = c;
        if (c.width == 2) at(x + 1, y) = ModelCell{U"", 0, c.style};
    }

    static ModelCell blank(const tmx::Style& s) { return ModelCell{U" ", 1, s}; }

    // What one code point of a text is on the screen: (the character, its width), width 0 attached.
    static std::pair<char32_t, int> glyph(char32_t cp, bool valid) {
        if (!valid) return {U'\uFFFD', 1};
        if (cp < 0x20) return {0x2400 + cp, 1};
        if (cp == 0x7F) return {U'\u2421', 1};
        if (cp >= 0x80 && cp < 0xA0) return {U'\uFFFD', 1};
        if (cp < 0x80) return {cp, 1};
        const int w = vt::wcwidthUtf8(cp);
        if (w < 0) return {U'\uFFFD', 1};
        return {cp, w};
    }

    int put(int row, int col, std::string_view text, const tmx::Style& style, int width, int skip) {
        if (row < 1 || row > rows_ || col < 1 || col > columns_ || width == 0) return 0;
        const int right = width < 0 ? columns_ : std::min(columns_, col + width - 1);
        // The text as characters laid out from column 0, the marks with the one before.
        struct Char {
            char32_t cp;
            int width;
            std::u32string marks;
        };
        std::vector<Char> chars;
        for (std::size_t i = 0; i < text.size();) {
            pf::Utf8Char u = pf::decodeUtf8(text.substr(i));
            const std::size_t len = u.length == 0 ? text.size() - i : u.length;
            auto [cp, w] = glyph(u.value, u.length != 0 && u.valid);
            i += len;
            if (w == 0) {
                if (!chars.empty() && chars.back().marks.size() < 16) chars.back().marks += cp;
            } else {
                chars.push_back({cp, w, {}});
            }
        }
        int t = 0, last = col - 1;
        for (const Char& c : chars) {
            const int start = t;
            t += c.width;
            if (t <= skip) continue;
            if (start < skip) {
                set(col, row, blank(style));
                last = col;
                continue;
            }
            const int x = col + start - skip;
            if (x + c.width - 1 > right) {
                if (x <= right) set(x, row, blank(style)), last = x;
                break;
            }
            set(x, row, ModelCell{std::u32string(1, c.cp) + c.marks, c.width, style});
            last = x + c.width - 1;
        }
        return last - col + 1;
    }

    void blanks(int y, int x1, int x2, const tmx::Style& s) {
        for (int x = std::max(1, x1); x <= std::min(x2, columns_); ++x) set(x, y, blank(s));
    }

    void putPadded(int row, int col, std::string_view text, const tmx::Style& style, int width, int skip) {
        int n = put(row, col, text, style, width, skip);
        if (row >= 1 && row <= rows_ && col >= 1 && width != 0)
            blanks(row, col + n, width < 0 ? columns_ : col + width - 1, style);
    }

    void fill(const tmx::Rect& a, const tmx::Style& style, char32_t ch) {
        auto [cp, w] = glyph(ch, true);
        if (w == 0) cp = U'\uFFFD', w = 1;
        const int right = a.col + a.columns - 1;
        for (int y = a.row; y < a.row + a.rows; ++y) {
            if (y < 1 || y > rows_) continue;
            for (int x = a.col; x <= right && x <= columns_; x += w) {
                if (x < 1) {
                    blanks(y, 1, x + w - 1, style);
                } else if (x + w - 1 > right || x + w - 1 > columns_) {
                    blanks(y, x, right, style);
                } else {
                    set(x, y, ModelCell{std::u32string(1, cp), w, style});
                }
            }
        }
    }

    void writeAt(std::string_view text, int row, int col, std::uint8_t attr) {
        if (row < 1 || row > rows_ || col < 1 || col > columns_) return;
        for (char ch : text) {
            if (col > columns_) break;
            const char32_t g = pf::kCp437ToUnicode[static_cast<std::uint8_t>(ch)];
            set(col++, row, ModelCell{std::u32string(1, g == 0 ? U' ' : g), 1, tmx::classicStyle(attr)});
        }
    }

    int columns() const { return columns_; }
    int rows() const { return rows_; }

private:
    int columns_, rows_;
    std::vector<ModelCell> cells_;
};

// The first cell where the screen and the model differ, or empty.
inline std::string firstDifference(CellModel& m) {
    for (int y = 1; y <= m.rows(); ++y)
        for (int x = 1; x <= m.columns(); ++x) {
            const tmx::CellText got = tmx::cellAt(y, x);
            const ModelCell& want = m.at(x, y);
            if (got.text != utf8(want.text) || got.width != want.width || !(got.style == want.style))
                return "cell " + std::to_string(x) + "," + std::to_string(y) + ": \"" + got.text + "\" width " +
                       std::to_string(got.width) + ", the model: \"" + utf8(want.text) + "\" width " +
                       std::to_string(want.width);
        }
    return {};
}

}  // namespace cells
