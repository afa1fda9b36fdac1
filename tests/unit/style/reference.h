// The colour rule worked out apart from the library, for its tests: xterm's
// default palette from its definition, OKLab from its definition in long
// double, and the nearest colour by trying every candidate.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>

namespace ref {

struct Lab {
    long double l, a, b;
};

inline long double toLinear(int v) {
    long double c = v / 255.0L;
    return c <= 0.04045L ? c / 12.92L : std::pow((c + 0.055L) / 1.055L, 2.4L);
}

// OKLab as its author defines it (linear sRGB to LMS, cube roots, to Lab).
inline Lab oklab(int r8, int g8, int b8) {
    long double r = toLinear(r8), g = toLinear(g8), b = toLinear(b8);
    long double l = std::cbrt(0.4122214708L * r + 0.5363325363L * g + 0.0514459929L * b);
    long double m = std::cbrt(0.2119034982L * r + 0.6806995451L * g + 0.1073969566L * b);
    long double s = std::cbrt(0.0883024619L * r + 0.2817188376L * g + 0.6299787005L * b);
    return {0.2104542553L * l + 0.7936177850L * m - 0.0040720468L * s,
            1.9779984951L * l - 2.4285922050L * m + 0.4505937099L * s,
            0.0259040371L * l + 0.7827717662L * m - 0.8086757660L * s};
}

inline long double distance(const Lab& x, const Lab& y) {
    return std::sqrt((x.l - y.l) * (x.l - y.l) + (x.a - y.a) * (x.a - y.a) + (x.b - y.b) * (x.b - y.b));
}

// xterm's default palette: the 16 as xterm sets them, the 6x6x6 cube, the
// grey ramp.
inline std::array<int, 3> xtermColour(int n) {
    static const int sixteen[16][3] = {{0, 0, 0},       {205, 0, 0},   {0, 205, 0},     {205, 205, 0},
                                       {0, 0, 238},     {205, 0, 205}, {0, 205, 205},   {229, 229, 229},
                                       {127, 127, 127}, {255, 0, 0},   {0, 255, 0},     {255, 255, 0},
                                       {92, 92, 255},   {255, 0, 255}, {0, 255, 255},   {255, 255, 255}};
    if (n < 16) return {sixteen[n][0], sixteen[n][1], sixteen[n][2]};
    if (n >= 232) return {8 + 10 * (n - 232), 8 + 10 * (n - 232), 8 + 10 * (n - 232)};
    auto level = [](int i) { return i == 0 ? 0 : 55 + 40 * i; };
    int i = n - 16;
    return {level(i / 36), level(i / 6 % 6), level(i % 6)};
}

inline const Lab& paletteLab(int n) {
    static const std::array<Lab, 256> table = [] {
        std::array<Lab, 256> t{};
        for (int i = 0; i < 256; ++i) {
            auto c = xtermColour(i);
            t[static_cast<std::size_t>(i)] = oklab(c[0], c[1], c[2]);
        }
        return t;
    }();
    return table[static_cast<std::size_t>(n)];
}

// The nearest of the palette colours first..last-1 (the first of equals).
inline int nearest(int r, int g, int b, int first, int last) {
    Lab q = oklab(r, g, b);
    int best = first;
    long double bestDistance = INFINITY;
    for (int i = first; i < last; ++i) {
        long double d = distance(q, paletteLab(i));
        if (d < bestDistance) best = i, bestDistance = d;
    }
    return best;
}

}  // namespace ref
