// Colours and styles for new programs (namespace tmx): a foreground and a
// background, each one of the 16 classic colours, one of 256, a 24-bit RGB
// colour or the terminal's default, and bold, dim, italic, underline, blink,
// reverse and strikethrough, each on its own.
//
// The renderer sends what the terminal has (its terminfo entry and
// COLORTERM) and converts the rest: RGB to the nearest of the 256 (by
// distance in OKLab), one of the 256 to the nearest of the 16, a bright
// colour on a terminal with 8 to its dark one (in bold for a foreground),
// no colours on a monochrome terminal, a style the terminal lacks left out.
// Each change of style is one SGR sequence of only what changed, in the
// shortest form the terminal takes. docs/newapi.md states the rule whole.
// A classic attribute byte is one such style (classicStyle), drawn exactly
// as the classic routines draw it.
#pragma once

#include <cstdint>

#include <textmodes/platform/runtime/export.h>

namespace tmx {

// ---- Colours ----

// A colour: the terminal's default, one of the 16 classic colours (in the
// PC's order: black, blue, green, cyan, red, magenta, brown, grey, then the
// bright ones), one of the terminal's 256 (its own order: 0-15 the
// terminal's 16, 16-231 the 6x6x6 cube, 232-255 the grey ramp), or RGB.
struct Color {
    enum class Kind : std::uint8_t { Default, Classic, Indexed, Rgb };
    Kind kind = Kind::Default;
    std::uint8_t index = 0;        // Classic: 0-15 (the PC's order); Indexed: 0-255
    std::uint8_t r = 0, g = 0, b = 0;
    friend constexpr bool operator==(const Color&, const Color&) = default;
};

constexpr Color defaultColor() { return Color{}; }
constexpr Color classicColor(std::uint8_t pc) { return Color{Color::Kind::Classic, static_cast<std::uint8_t>(pc & 15), 0, 0, 0}; }
constexpr Color indexedColor(std::uint8_t n) { return Color{Color::Kind::Indexed, n, 0, 0, 0}; }
constexpr Color rgbColor(std::uint8_t r, std::uint8_t g, std::uint8_t b) { return Color{Color::Kind::Rgb, 0, r, g, b}; }

// ---- Styles ----

// The style flags, each on its own.
enum StyleFlag : std::uint8_t {
    kBold = 1, kDim = 2, kItalic = 4, kUnderline = 8, kBlink = 16, kReverse = 32, kStrike = 64,
};

// A foreground, a background and flags (StyleFlag bits). The default is
// the classic attribute 7: grey on black.
struct Style {
    Color fg = classicColor(7);
    Color bg = classicColor(0);
    std::uint8_t flags = 0;
    friend constexpr bool operator==(const Style&, const Style&) = default;
};

// The classic attribute byte as a style: foreground attr & 15, background
// (attr >> 4) & 7, blink from bit 7.
constexpr Style classicStyle(std::uint8_t attr) {
    return Style{classicColor(attr & 15), classicColor((attr >> 4) & 7),
                 static_cast<std::uint8_t>((attr & 0x80) ? kBlink : 0)};
}

// ---- Classic attributes and NO_COLOR ----

// Whether a style is a classic attribute byte, and which (into *attr).
TEXTMODES_API bool isClassic(const Style& style, std::uint8_t* attr = nullptr);

// Off by default. On: where the environment sets NO_COLOR (not empty), the
// styles of the new routines keep their flags but lose their colours (the
// terminal's default colours). The classic routines are not affected. The
// environment is read at each call.
TEXTMODES_API void followNoColor(bool on);

}  // namespace tmx
