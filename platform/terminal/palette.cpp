// The palette's values and the nearest of them in OKLab.
#include "private/palette.h"

#include <array>
#include <cmath>

namespace pf::internal {
namespace {

struct Lab {
    float l, a, b;
};

constexpr Rgb kSixteen[16] = {
    {0, 0, 0},       {205, 0, 0},     {0, 205, 0},     {205, 205, 0},   {0, 0, 238},     {205, 0, 205},
    {0, 205, 205},   {229, 229, 229}, {127, 127, 127}, {255, 0, 0},     {0, 255, 0},     {255, 255, 0},
    {92, 92, 255},   {255, 0, 255},   {0, 255, 255},   {255, 255, 255}};
constexpr std::uint8_t kCubeLevel[6] = {0, 95, 135, 175, 215, 255};

// An sRGB component (0-255) made linear, for each of its 256 values.
const std::array<float, 256>& linear() {
    static const std::array<float, 256> table = [] {
        std::array<float, 256> t{};
        for (int i = 0; i < 256; ++i) {
            double c = i / 255.0;
            t[static_cast<std::size_t>(i)] = static_cast<float>(c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
        }
        return t;
    }();
    return table;
}

Lab oklab(Rgb c) {
    const auto& lin = linear();
    const float r = lin[c.r], g = lin[c.g], b = lin[c.b];
    const float l = std::cbrt(0.4122214708f * r + 0.5363325363f * g + 0.0514459929f * b);
    const float m = std::cbrt(0.2119034982f * r + 0.6806995451f * g + 0.1073969566f * b);
    const float s = std::cbrt(0.0883024619f * r + 0.2817188376f * g + 0.6299787005f * b);
    return {0.2104542553f * l + 0.7936177850f * m - 0.0040720468f * s,
            1.9779984951f * l - 2.4285922050f * m + 0.4505937099f * s,
            0.0259040371f * l + 0.7827717662f * m - 0.8086757660f * s};
}

const std::array<Lab, 256>& paletteLab() {
    static const std::array<Lab, 256> table = [] {
        std::array<Lab, 256> t{};
        for (int i = 0; i < 256; ++i) t[static_cast<std::size_t>(i)] = oklab(paletteRgb(i));
        return t;
    }();
    return table;
}

// The nearest of the palette colours first .. last-1.
int nearestIn(Rgb c, int first, int last) {
    const Lab q = oklab(c);
    const auto& lab = paletteLab();
    int best = first;
    float bestDistance = INFINITY;
    for (int i = first; i < last; ++i) {
        const Lab& p = lab[static_cast<std::size_t>(i)];
        const float dl = p.l - q.l, da = p.a - q.a, db = p.b - q.b;
        const float d = dl * dl + da * da + db * db;
        if (d < bestDistance) best = i, bestDistance = d;
    }
    return best;
}

}  // namespace

Rgb paletteRgb(int n) {
    n &= 255;
    if (n < 16) return kSixteen[n];
    if (n >= 232) {
        auto v = static_cast<std::uint8_t>(8 + 10 * (n - 232));
        return {v, v, v};
    }
    n -= 16;
    return {kCubeLevel[n / 36], kCubeLevel[n / 6 % 6], kCubeLevel[n % 6]};
}

namespace {

// The answers already found, by colour: a screen holds few colours, and
// each change of style looks up the one before it again. One entry per
// slot (the colour's low bits), the newest kept.
class Remembered {
public:
    template <typename Find>
    int get(Rgb c, Find find) {
        const std::uint32_t key = (static_cast<std::uint32_t>(c.r) << 16 | static_cast<std::uint32_t>(c.g) << 8 | c.b) + 1;
        Slot& s = slots_[(key * 2654435761u) >> (32 - kBits)];
        if (s.key != key) s = Slot{key, static_cast<std::uint8_t>(find(c))};
        return s.value;
    }

private:
    static constexpr int kBits = 12;
    struct Slot {
        std::uint32_t key = 0;   // the colour + 1 (0: empty)
        std::uint8_t value = 0;
    };
    std::array<Slot, 1u << kBits> slots_{};
};

}  // namespace

int nearest256(Rgb c) {
    static Remembered remembered;
    return remembered.get(c, [](Rgb v) { return nearestIn(v, 16, 256); });
}

int nearest16(Rgb c) {
    static Remembered remembered;
    return remembered.get(c, [](Rgb v) { return nearestIn(v, 0, 16); });
}

}  // namespace pf::internal
