// Styles as SGR sequences for the renderer (a first form: classic
// attributes as the classic renderer sends them, other styles in full).
#include "private/sgr.h"

#include <cstdlib>

#include "private/renderer.h"

namespace pf::internal {
namespace {

constexpr int kAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

void param(std::string& out, int n) {
    if (out.back() != '[') out += ';';
    out += std::to_string(n);
}

void colour(std::string& out, const tmx::Color& c, bool background) {
    switch (c.kind) {
    case tmx::Color::Kind::Default: param(out, background ? 49 : 39); break;
    case tmx::Color::Kind::Classic:
        param(out, (c.index >= 8 ? (background ? 100 : 90) : (background ? 40 : 30)) + kAnsiColour[c.index & 7]);
        break;
    case tmx::Color::Kind::Indexed:
        param(out, background ? 48 : 38), param(out, 5), param(out, c.index);
        break;
    case tmx::Color::Kind::Rgb:
        param(out, background ? 48 : 38), param(out, 2), param(out, c.r), param(out, c.g), param(out, c.b);
        break;
    }
}

}  // namespace

const ColorCaps& consoleColorCaps() {
    static const ColorCaps caps = [] {
        ColorCaps c;
        c.sixteenColours = sixteenColoursFor(std::getenv("TERM"));
        c.colors = c.sixteenColours ? 256 : 8;
        return c;
    }();
    return caps;
}

void appendStyleChange(std::string& out, const tmx::Style* from, const tmx::Style& to, const ColorCaps& caps) {
    std::uint8_t toAttr = 0, fromAttr = 0;
    if (tmx::isClassic(to, &toAttr) && (from == nullptr || tmx::isClassic(*from, &fromAttr))) {
        sgrChange(out, from == nullptr ? -1 : fromAttr, toAttr, caps.sixteenColours);
        return;
    }
    if (from != nullptr && *from == to) return;
    out += "\x1b[0";
    colour(out, to.fg, false);
    colour(out, to.bg, true);
    constexpr std::pair<std::uint8_t, int> kFlags[] = {{tmx::kBold, 1}, {tmx::kDim, 2}, {tmx::kItalic, 3},
        {tmx::kUnderline, 4}, {tmx::kBlink, 5}, {tmx::kReverse, 7}, {tmx::kStrike, 9}};
    for (auto [flag, n] : kFlags)
        if (to.flags & flag) param(out, n);
    out += 'm';
}

}  // namespace pf::internal

namespace tmx {

bool isClassic(const Style& style, std::uint8_t* attr) {
    if (style.fg.kind != Color::Kind::Classic || style.bg.kind != Color::Kind::Classic || style.bg.index >= 8) return false;
    if ((style.flags & ~kBlink) != 0) return false;
    if (attr != nullptr) *attr = static_cast<std::uint8_t>(style.fg.index | style.bg.index << 4 | ((style.flags & kBlink) ? 0x80 : 0));
    return true;
}

}  // namespace tmx
