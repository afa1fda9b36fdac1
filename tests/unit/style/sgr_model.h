// A model of a terminal's colours and styles, for reading back what the
// renderer sends: SGR sequences (CSI ... m) with the ECMA-48 and ITU T.416
// forms (38;5;N, 38;2;R;G;B, 38:5:N, 38:2:R:G:B, 38:2::R:G:B), read as xterm
// reads them. A strict model takes only the SGR parameters its terminfo
// entry's own strings send (each style's on and off, sgr0, op, setaf and
// setab for every colour the entry has), and counts anything else as an
// error: what a terminal of that entry may not understand.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <textmodes/platform/terminal/private/terminfo.h>
#include <textmodes/platform/terminal/style.h>

namespace sgrmodel {

struct Colour {
    enum class Kind { Default, Palette, Rgb } kind = Kind::Default;
    int n = 0;            // Palette
    int r = 0, g = 0, b = 0;   // Rgb
    friend bool operator==(const Colour&, const Colour&) = default;
};

inline Colour palette(int n) { return Colour{Colour::Kind::Palette, n, 0, 0, 0}; }
inline Colour rgb(int r, int g, int b) { return Colour{Colour::Kind::Rgb, 0, r, g, b}; }

struct Pen {
    Colour fg, bg;
    std::uint8_t flags = 0;   // tmx::StyleFlag bits
    friend bool operator==(const Pen&, const Pen&) = default;
};

inline std::string describe(const Colour& c) {
    switch (c.kind) {
    case Colour::Kind::Default: return "default";
    case Colour::Kind::Palette: return "palette " + std::to_string(c.n);
    case Colour::Kind::Rgb: return "rgb " + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
    }
    return "?";
}
inline std::string describe(const Pen& p) {
    return "fg " + describe(p.fg) + ", bg " + describe(p.bg) + ", flags " + std::to_string(p.flags);
}

class Terminal {
public:
    Terminal() = default;   // takes everything

    // Takes only what the entry's strings send, and 38;2;R;G;B beside them
    // where `rgbSemicolons` (a terminal said to take them by Tc or COLORTERM).
    Terminal(const pf::internal::TermStrings& e, bool rgbSemicolons) : strict_(true) {
        for (const std::string* s : {&e.bold, &e.dim, &e.sitm, &e.ritm, &e.smul, &e.rmul, &e.rev, &e.blink, &e.smxx,
                                     &e.rmxx, &e.op, &e.sgr0})
            learn(*s);
        int colours = e.colors > 256 ? 256 : e.colors;
        for (int n = 0; n < colours; ++n) {
            learn(pf::internal::expandCap(e.setaf, {n}));
            learn(pf::internal::expandCap(e.setab, {n}));
        }
        if (e.colors > 256) {   // 24-bit values
            learn(pf::internal::expandCap(e.setaf, {0x123456}));
            learn(pf::internal::expandCap(e.setab, {0x123456}));
        }
        if (taken_.count("24")) taken_.insert({"22", "25", "27"});   // ECMA-48's ends of each style come together
        if (rgbSemicolons) taken_.insert({"38;2;R;G;B", "48;2;R;G;B"});
    }

    Pen pen;
    int errors = 0;
    std::vector<std::string> rejected;

    void feed(std::string_view bytes) {
        std::size_t i = 0;
        while (i < bytes.size()) {
            if (bytes[i] != '\x1b' || i + 1 >= bytes.size() || bytes[i + 1] != '[') {
                ++errors, rejected.push_back("a byte outside an SGR");
                ++i;
                continue;
            }
            std::size_t j = i + 2;
            while (j < bytes.size() && (bytes[j] == ';' || bytes[j] == ':' || (bytes[j] >= '0' && bytes[j] <= '9'))) ++j;
            if (j >= bytes.size() || bytes[j] != 'm') {
                ++errors, rejected.push_back("not an SGR");
                return;
            }
            sgr(bytes.substr(i + 2, j - i - 2), true);
            i = j + 1;
        }
    }

private:
    bool strict_ = false;
    std::set<std::string> taken_;

    // The parameters of every SGR in a string the entry sends.
    void learn(std::string_view s) {
        for (std::size_t at = s.find("\x1b["); at != std::string_view::npos; at = s.find("\x1b[", at + 2)) {
            std::size_t j = at + 2;
            while (j < s.size() && (s[j] == ';' || s[j] == ':' || (s[j] >= '0' && s[j] <= '9'))) ++j;
            if (j < s.size() && s[j] == 'm') sgr(s.substr(at + 2, j - at - 2), false);
        }
    }

    static std::vector<std::string> split(std::string_view s, char by) {
        std::vector<std::string> parts;
        std::size_t start = 0;
        for (;;) {
            std::size_t end = s.find(by, start);
            parts.emplace_back(s.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
            if (end == std::string_view::npos) return parts;
            start = end + 1;
        }
    }

    static int number(const std::string& s) { return s.empty() ? 0 : std::stoi(s); }

    // One item's spelling (numbers of a colour stand as N, R, G, B): taken
    // into the set while learning, checked against it while reading.
    bool allowed(const std::string& spelling, bool reading) {
        if (!reading) {
            taken_.insert(spelling);
            return false;   // learning changes no state
        }
        if (strict_ && !taken_.count(spelling)) {
            ++errors, rejected.push_back(spelling);
            return false;
        }
        return true;
    }

    void sgr(std::string_view params, bool reading) {
        std::vector<std::string> items = split(params, ';');
        for (std::size_t k = 0; k < items.size(); ++k) {
            const std::string& item = items[k];
            if (item.find(':') != std::string::npos) {   // a colour with its sub-parameters
                std::vector<std::string> sub = split(item, ':');
                int which = number(sub[0]);
                if ((which != 38 && which != 48) || sub.size() < 3) {
                    ++errors, rejected.push_back(item);
                    continue;
                }
                Colour c;
                std::string spelling;
                if (sub[1] == "5" && sub.size() == 3) {
                    c = palette(number(sub[2])), spelling = sub[0] + ":5:N";
                } else if (sub[1] == "2" && (sub.size() == 5 || sub.size() == 6)) {
                    std::size_t o = sub.size() - 3;
                    c = rgb(number(sub[o]), number(sub[o + 1]), number(sub[o + 2]));
                    spelling = sub[0] + (sub.size() == 5 ? ":2:R:G:B" : sub[2].empty() ? ":2::R:G:B" : ":2:I:R:G:B");
                } else {
                    ++errors, rejected.push_back(item);
                    continue;
                }
                if (allowed(spelling, reading)) (which == 38 ? pen.fg : pen.bg) = c;
                continue;
            }
            int n = number(item);
            if (n == 38 || n == 48) {
                Colour c;
                std::string spelling;
                if (k + 2 < items.size() && items[k + 1] == "5") {
                    c = palette(number(items[k + 2])), spelling = item + ";5;N", k += 2;
                } else if (k + 4 < items.size() && items[k + 1] == "2") {
                    c = rgb(number(items[k + 2]), number(items[k + 3]), number(items[k + 4]));
                    spelling = item + ";2;R;G;B", k += 4;
                } else {
                    ++errors, rejected.push_back(item + " unfinished");
                    return;
                }
                if (allowed(spelling, reading)) (n == 38 ? pen.fg : pen.bg) = c;
                continue;
            }
            if (!allowed(std::to_string(n), reading)) continue;
            switch (n) {
            case 0: pen = Pen{}; break;
            case 1: pen.flags |= tmx::kBold; break;
            case 2: pen.flags |= tmx::kDim; break;
            case 3: pen.flags |= tmx::kItalic; break;
            case 4: pen.flags |= tmx::kUnderline; break;
            case 5: pen.flags |= tmx::kBlink; break;
            case 7: pen.flags |= tmx::kReverse; break;
            case 9: pen.flags |= tmx::kStrike; break;
            case 22: pen.flags &= static_cast<std::uint8_t>(~(tmx::kBold | tmx::kDim)); break;
            case 23: pen.flags &= static_cast<std::uint8_t>(~tmx::kItalic); break;
            case 24: pen.flags &= static_cast<std::uint8_t>(~tmx::kUnderline); break;
            case 25: pen.flags &= static_cast<std::uint8_t>(~tmx::kBlink); break;
            case 27: pen.flags &= static_cast<std::uint8_t>(~tmx::kReverse); break;
            case 29: pen.flags &= static_cast<std::uint8_t>(~tmx::kStrike); break;
            case 39: pen.fg = Colour{}; break;
            case 49: pen.bg = Colour{}; break;
            default:
                if (n >= 30 && n <= 37) pen.fg = palette(n - 30);
                else if (n >= 40 && n <= 47) pen.bg = palette(n - 40);
                else if (n >= 90 && n <= 97) pen.fg = palette(n - 90 + 8);
                else if (n >= 100 && n <= 107) pen.bg = palette(n - 100 + 8);
                else ++errors, rejected.push_back("unknown " + item);
            }
        }
    }
};

}  // namespace sgrmodel
