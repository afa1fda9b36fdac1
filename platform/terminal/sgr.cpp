// Styles as SGR sequences: what a style shows as on a terminal, and the
// shortest change from one to the next.
#include "private/sgr.h"

#include <cstdlib>
#include <string_view>

#include "private/palette.h"
#include "private/renderer.h"

namespace pf::internal {
namespace {

// PC colour numbers to the terminal's (see renderer.cpp).
constexpr int kAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// A colour as the terminal is told it.
struct Shade {
    enum class Kind : std::uint8_t { Default, Palette, Rgb } kind = Kind::Default;
    std::uint8_t n = 0;   // Palette: 0-255
    Rgb rgb;
    friend bool operator==(const Shade&, const Shade&) = default;
};

// A style as the terminal shows it: what was sent, after the conversions.
struct Shown {
    Shade fg, bg;
    std::uint8_t flags = 0;
};

Shade palette(int n) { return Shade{Shade::Kind::Palette, static_cast<std::uint8_t>(n), {}}; }

// One of the 16 on a terminal with 16 or 8.
Shade sixteen(int n, bool foreground, const ColorCaps& caps, std::uint8_t& flags) {
    if (caps.colors >= 16 || n < 8) return palette(n);
    if (foreground && (caps.flags & tmx::kBold)) flags |= tmx::kBold;
    return palette(n - 8);
}

// Palette colour n (the terminal's numbering): itself where the terminal has
// it, else its value where the terminal takes 24-bit colours, else the
// nearest of the 16 (a bright one on a terminal with 8 as its dark colour).
Shade paletteShade(int n, bool foreground, const ColorCaps& caps, std::uint8_t& flags) {
    if (n < caps.colors) return palette(n);
    if (caps.rgb) return Shade{Shade::Kind::Rgb, 0, paletteRgb(n)};
    return sixteen(n < 16 ? n : nearest16(paletteRgb(n)), foreground, caps, flags);
}

Shade shade(const tmx::Color& c, bool foreground, const ColorCaps& caps, std::uint8_t& flags) {
    switch (c.kind) {
    case tmx::Color::Kind::Default: return {};
    case tmx::Color::Kind::Classic:
        return paletteShade(kAnsiColour[c.index & 7] + (c.index & 8), foreground, caps, flags);
    case tmx::Color::Kind::Indexed: return paletteShade(c.index, foreground, caps, flags);
    case tmx::Color::Kind::Rgb: {
        const Rgb v{c.r, c.g, c.b};
        if (caps.rgb) return Shade{Shade::Kind::Rgb, 0, v};
        if (caps.colors >= 256) return palette(nearest256(v));
        return sixteen(nearest16(v), foreground, caps, flags);
    }
    }
    return {};
}

// What the classic renderer's attribute leaves on the terminal.
Shown classicShown(std::uint8_t attr, bool sixteenColours) {
    const int fg = attr & 15;
    Shown s;
    s.fg = palette(kAnsiColour[fg & 7] + (sixteenColours && fg >= 8 ? 8 : 0));
    s.bg = palette(kAnsiColour[(attr >> 4) & 7]);
    if (!sixteenColours && fg >= 8) s.flags |= tmx::kBold;
    if (attr & 0x80) s.flags |= tmx::kBlink;
    return s;
}

Shown shownFor(const tmx::Style& style, const ColorCaps& caps) {
    std::uint8_t attr = 0;
    if (!caps.noColor && tmx::isClassic(style, &attr)) return classicShown(attr, caps.sixteenColours);
    Shown s;
    s.flags = style.flags & caps.flags;
    if (caps.noColor || caps.colors == 0) return s;
    s.fg = shade(style.fg, true, caps, s.flags);
    s.bg = shade(style.bg, false, caps, s.flags);
    const bool coloured = s.fg.kind != Shade::Kind::Default || s.bg.kind != Shade::Kind::Default;
    if (coloured && caps.notWithColour) {
        s.flags &= static_cast<std::uint8_t>(~(caps.notWithColour & ~tmx::kReverse));
        if ((s.flags & tmx::kReverse) && (caps.notWithColour & tmx::kReverse)) {
            if (s.fg.kind != Shade::Kind::Default && s.bg.kind != Shade::Kind::Default) {
                std::swap(s.fg, s.bg);
                s.flags &= static_cast<std::uint8_t>(~tmx::kReverse);
            } else {
                s.fg = s.bg = Shade{};
            }
        }
    }
    return s;
}

// An SGR's parameters, built in place (the longest, every flag off and on
// and two colours in the longest form, is under 100 bytes).
struct Params {
    char text[128];
    std::size_t size = 0;

    void raw(std::string_view s) {
        for (char c : s) text[size++] = c;
    }
    void number(int n) {
        char digits[4];
        int len = 0;
        do digits[len++] = static_cast<char>('0' + n % 10); while ((n /= 10) > 0);
        while (len > 0) text[size++] = digits[--len];
    }
    bool colonColour = false;   // a colour in the colon form with its colour space is in this SGR

    void add(int n) {
        if (size > 0 && text[size - 1] != '[') text[size++] = ';';
        number(n);
    }
    void colour(const Shade& s, bool background, const ColorCaps& caps) {
        const int base = background ? 40 : 30;
        switch (s.kind) {
        case Shade::Kind::Default: add(base + 9); break;
        case Shade::Kind::Palette:
            if (s.n < 8) add(base + s.n);
            else if (s.n < 16) add(base + 60 + s.n - 8);
            else add(base + 8), add(5), add(s.n);
            break;
        case Shade::Kind::Rgb:
            if (caps.rgbForm == RgbForm::ColonsWithSpace) {
                // xterm reads a second colour of this form in one SGR a field off: it starts an SGR of its own.
                if (colonColour) raw("m\x1b[");
                colonColour = true;
            }
            add(base + 8);
            if (caps.rgbForm == RgbForm::Semicolons) {
                add(2), add(s.rgb.r), add(s.rgb.g), add(s.rgb.b);
            } else {
                raw(caps.rgbForm == RgbForm::Colons ? ":2:" : ":2::");
                number(s.rgb.r), raw(":"), number(s.rgb.g), raw(":"), number(s.rgb.b);
            }
            break;
        }
    }
    std::string_view view() const { return {text, size}; }
};

constexpr std::pair<std::uint8_t, int> kFlagOn[] = {{tmx::kBold, 1},      {tmx::kDim, 2},   {tmx::kItalic, 3},
                                                    {tmx::kUnderline, 4}, {tmx::kBlink, 5}, {tmx::kReverse, 7},
                                                    {tmx::kStrike, 9}};
constexpr std::pair<std::uint8_t, int> kFlagOff[] = {{tmx::kItalic, 23}, {tmx::kUnderline, 24}, {tmx::kBlink, 25},
                                                     {tmx::kReverse, 27}, {tmx::kStrike, 29}};

// Everything off, then `to` in full.
void fullForm(Params& p, const Shown& to, const ColorCaps& caps) {
    p.add(0);
    for (auto [flag, n] : kFlagOn)
        if (to.flags & flag) p.add(n);
    if (to.fg.kind != Shade::Kind::Default) p.colour(to.fg, false, caps);
    if (to.bg.kind != Shade::Kind::Default) p.colour(to.bg, true, caps);
}

// Only what differs; false where the terminal cannot turn a style off alone.
bool changeForm(Params& p, const Shown& from, const Shown& to, const ColorCaps& caps) {
    const std::uint8_t off = from.flags & ~to.flags;
    std::uint8_t on = to.flags & ~from.flags;
    if (off && !caps.partialOff) return false;
    if (off & (tmx::kBold | tmx::kDim)) {   // 22 ends both
        p.add(22);
        on |= to.flags & (tmx::kBold | tmx::kDim);
    }
    for (auto [flag, n] : kFlagOff)
        if (off & flag) p.add(n);
    for (auto [flag, n] : kFlagOn)
        if (on & flag) p.add(n);
    if (!(from.fg == to.fg)) p.colour(to.fg, false, caps);
    if (!(from.bg == to.bg)) p.colour(to.bg, true, caps);
    return true;
}

void emit(std::string& out, std::string_view params) {
    out += "\x1b[";
    if (params != "0") out += params;   // ESC [ m is everything off
    out += 'm';
}

ColorCaps& consoleCapsRecord() {
    static ColorCaps caps = [] {
        const char* term = std::getenv("TERM");
        TermStrings entry;
        const bool found = term != nullptr && readTermStrings(term, entry);
        return colorCapsFor(term ? term : "", found ? &entry : nullptr, std::getenv("COLORTERM"));
    }();
    return caps;
}

}  // namespace

ColorCaps colorCapsFor(std::string_view term, const TermStrings* entry, const char* colorterm) {
    ColorCaps c;
    c.sixteenColours = sixteenColoursFor(std::string(term).c_str());
    c.colors = 8;
    bool direct = false;
    if (entry != nullptr) {
        const int n = entry->colors;
        c.colors = n >= 256 ? 256 : n >= 16 ? 16 : n >= 8 ? 8 : 0;
        c.rgb = entry->rgb || entry->tc || n >= 0x1000000;
        direct = n >= 0x1000000;
        if (direct) {   // setaf takes 24-bit values above its palette's few colours
            auto isRgb = [&](int v) {
                std::string s = expandCap(entry->setaf, {v});
                return s.find("38;2") != std::string::npos || s.find("38:2") != std::string::npos;
            };
            c.colors = !isRgb(255) ? 256 : !isRgb(15) ? 16 : 8;
        }
        c.flags = 0;
        const std::pair<const std::string*, std::uint8_t> has[] = {
            {&entry->bold, tmx::kBold},      {&entry->dim, tmx::kDim},     {&entry->sitm, tmx::kItalic},
            {&entry->smul, tmx::kUnderline}, {&entry->blink, tmx::kBlink}, {&entry->rev, tmx::kReverse},
            {&entry->smxx, tmx::kStrike}};
        for (auto [cap, flag] : has)
            if (!cap->empty()) c.flags |= flag;
        if (entry->setaf.find("38:2::") != std::string::npos) c.rgbForm = RgbForm::ColonsWithSpace;
        else if (entry->setaf.find("38:2:") != std::string::npos) c.rgbForm = RgbForm::Colons;
        // ncv's bits follow the standout order: standout, underline, reverse, blink, dim, bold.
        if (entry->ncv > 0) {
            const std::pair<int, std::uint8_t> bits[] = {{2, tmx::kUnderline}, {4, tmx::kReverse}, {8, tmx::kBlink},
                                                         {16, tmx::kDim},      {32, tmx::kBold}};
            for (auto [bit, flag] : bits)
                if (entry->ncv & bit) c.notWithColour |= flag;
        }
        // A terminal that ends underlining by 24 takes the rest of 22-29 too;
        // one that ends it by resetting everything (the VT100) may not.
        c.partialOff = entry->rmul == "\x1b[24m" || entry->ritm == "\x1b[23m";
    } else if (c.sixteenColours) {
        c.colors = 16;
    }
    if (c.colors == 8 && c.sixteenColours && !direct) c.colors = 16;   // as the classic renderer draws its bright colours
    if (colorterm != nullptr && (std::string_view(colorterm) == "truecolor" || std::string_view(colorterm) == "24bit"))
        c.rgb = true;
    if (c.colors == 0) c.rgb = false;
    return c;
}

const ColorCaps& consoleColorCaps() { return consoleCapsRecord(); }

void appendStyleChange(std::string& out, const tmx::Style* from, const tmx::Style& to, const ColorCaps& caps) {
    std::uint8_t toAttr = 0, fromAttr = 0;
    if (!caps.noColor && tmx::isClassic(to, &toAttr) && (from == nullptr || tmx::isClassic(*from, &fromAttr))) {
        sgrChange(out, from == nullptr ? -1 : fromAttr, toAttr, caps.sixteenColours);
        return;
    }
    const Shown next = shownFor(to, caps);
    Params full;
    fullForm(full, next, caps);
    if (from == nullptr) {
        emit(out, full.view());
        return;
    }
    Params change;
    if (!changeForm(change, shownFor(*from, caps), next, caps)) {
        emit(out, full.view());
        return;
    }
    if (change.size == 0) return;   // the same on this terminal
    const std::size_t fullSize = full.size == 1 ? 0 : full.size;   // a lone 0 goes unsaid
    emit(out, change.size <= fullSize ? change.view() : full.view());
}

}  // namespace pf::internal

namespace tmx {

bool isClassic(const Style& style, std::uint8_t* attr) {
    if (style.fg.kind != Color::Kind::Classic || style.bg.kind != Color::Kind::Classic || style.bg.index >= 8) return false;
    if ((style.flags & ~kBlink) != 0) return false;
    if (attr != nullptr) *attr = static_cast<std::uint8_t>(style.fg.index | style.bg.index << 4 | ((style.flags & kBlink) ? 0x80 : 0));
    return true;
}

void followNoColor(bool on) {
    const char* noColor = std::getenv("NO_COLOR");
    pf::internal::consoleCapsRecord().noColor = on && noColor != nullptr && *noColor != '\0';
}

}  // namespace tmx
