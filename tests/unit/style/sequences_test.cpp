// The sequences a style change sends, per terminfo entry, read back by a
// model terminal: what the terminal then shows is the style as the rule
// converts it (worked out here apart from the library), the terminal is
// sent only what its entry says it takes, no change is longer than the full
// form, and a change that shows nothing new sends nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include <textmodes/platform/terminal/private/renderer.h>
#include <textmodes/platform/terminal/private/sgr.h>
#include <textmodes/platform/terminal/private/terminfo.h>
#include "unit/style/reference.h"
#include "unit/style/sgr_model.h"

namespace {

using pf::internal::ColorCaps;
using sgrmodel::Colour;
using sgrmodel::Pen;

// The low seven bits, one for each of the seven style flags named below. Styles::next draws flags
// from the same range, 0 to 127.
constexpr std::uint8_t kAllFlags = 127;
// Reorders the three colour bits between the classic attribute, where bit 0 is blue and bit 2 red,
// and SGR, where bit 0 is red and bit 2 blue: classic 1 becomes 4, classic 3 becomes 6. The table
// is its own inverse.
constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// What each terminal shows, as its entry says (infocmp -x1).
struct Facts {
    const char* term;
    const char* colorterm;   // COLORTERM, or null
    int palette;             // colours by number: 0, 8, 16, 256
    bool rgb;                // 24-bit colours
    // Compared only where `rgb` is true; in the other rows the value is a filler.
    pf::internal::RgbForm form;
    std::uint8_t flags;      // the style flags it has
    // Applies only while a colour is shown: with both colours default these flags stay visible.
    std::uint8_t ncv;        // the flags it does not show with colours
    bool sixteenClassic;     // the classic bright foregrounds as 90-97
};

using tmx::kBlink, tmx::kBold, tmx::kDim, tmx::kItalic, tmx::kReverse, tmx::kStrike, tmx::kUnderline;
using pf::internal::RgbForm;

// TheShortestForm picks rows by position, so a row inserted or moved here changes which terminal
// its cases run on. Add new rows at the end.
const Facts kFacts[] = {
    {"xterm-256color", nullptr, 256, false, RgbForm::Semicolons, kAllFlags, 0, true},
    {"xterm-256color", "truecolor", 256, true, RgbForm::Semicolons, kAllFlags, 0, true},
    {"xterm-direct", nullptr, 8, true, RgbForm::ColonsWithSpace, kAllFlags, 0, true},
    {"tmux-256color", nullptr, 256, false, RgbForm::Semicolons, kAllFlags, 0, true},
    {"tmux-256color", "24bit", 256, true, RgbForm::Semicolons, kAllFlags, 0, true},
    {"linux", nullptr, 8, false, RgbForm::Semicolons, kBold | kDim | kUnderline | kBlink | kReverse, kUnderline | kDim, false},
    {"putty", nullptr, 8, false, RgbForm::Semicolons, kBold | kUnderline | kBlink | kReverse, kUnderline | kReverse | kDim, false},
    {"vt100", nullptr, 0, false, RgbForm::Semicolons, kBold | kUnderline | kBlink | kReverse, 0, false},
    {"xterm-mono", "truecolor", 0, false, RgbForm::Semicolons, kBold | kUnderline | kReverse, 0, true},
};

std::string name(const Facts& f) { return std::string(f.term) + (f.colorterm ? std::string(" COLORTERM=") + f.colorterm : ""); }

// Reads the terminfo database of the machine that runs the test. A missing entry fails the test
// but does not stop it: the caller goes on with what `e` then holds.
pf::internal::TermStrings entryOf(const char* term) {
    pf::internal::TermStrings e;
    EXPECT_TRUE(pf::internal::readTermStrings(term, e)) << term << ": no entry (package ncurses-term)";
    return e;
}

ColorCaps capsOf(const Facts& f) {
    pf::internal::TermStrings e = entryOf(f.term);
    return pf::internal::colorCapsFor(f.term, &e, f.colorterm);
}

// The rule, apart from the library.
struct Rule {
    // A reference, so the Facts must outlive the Rule; the rows of kFacts do.
    const Facts& f;
    bool noColor = false;

    // Takes a number from 0 to 15. On fewer than 16 colours a bright one falls back to its base,
    // and only a foreground makes up for it with bold, added to the caller's flags: 9 on "linux"
    // shows as 1 with kBold, while a background 9 shows as plain 1.
    Colour sixteen(int n, bool fg, std::uint8_t& flags) const {
        if (f.palette >= 16 || n < 8) return sgrmodel::palette(n);
        if (fg && (f.flags & kBold)) flags |= kBold;
        return sgrmodel::palette(n - 8);
    }
    // The order decides: a number the terminal has is kept, then an exact 24-bit value is
    // preferred, and only then the nearest of the 16. On "xterm-direct", with 8 numbered colours,
    // 196 is past the palette and becomes rgb 255,0,0.
    Colour byNumber(int n, bool fg, std::uint8_t& flags) const {
        if (n < f.palette) return sgrmodel::palette(n);
        auto c = ref::xtermColour(n);
        if (f.rgb) return sgrmodel::rgb(c[0], c[1], c[2]);
        return sixteen(n < 16 ? n : ref::nearest(c[0], c[1], c[2], 0, 16), fg, flags);
    }
    Colour colour(const tmx::Color& c, bool fg, std::uint8_t& flags) const {
        switch (c.kind) {
        case tmx::Color::Kind::Default: return {};
        // Only the low three bits are reordered and bit 3 stays as brightness: classic 12 gives
        // kAnsi[4] + 8 = 9.
        case tmx::Color::Kind::Classic: return byNumber(kAnsi[c.index & 7] + (c.index & 8), fg, flags);
        case tmx::Color::Kind::Indexed: return byNumber(c.index, fg, flags);
        case tmx::Color::Kind::Rgb:
            if (f.rgb) return sgrmodel::rgb(c.r, c.g, c.b);
            // The search starts at 16, so an RGB value never lands on one of the first 16 even
            // when one matches exactly: 255,0,0 gives 196 and not 9.
            if (f.palette >= 256) return sgrmodel::palette(ref::nearest(c.r, c.g, c.b, 16, 256));
            return sixteen(ref::nearest(c.r, c.g, c.b, 0, 16), fg, flags);
        }
        return {};
    }
    // Works in a fixed order: classic attributes are settled on their own, then flags are cut to
    // what the terminal has, colours are converted (which may add bold), and last the flags that
    // cannot go with colours are dropped.
    Pen shown(const tmx::Style& s) const {
        std::uint8_t attr = 0;
        Pen p;
        // A classic style skips the entry's flag and colour limits, since its bytes are the
        // classic renderer's. Under noColor it takes the general path below and loses its colours.
        if (!noColor && tmx::isClassic(s, &attr)) {
            const int fg = attr & 15;
            // The low four bits are the foreground: 0x1F has 15, shown as palette 15 with the
            // 90-97 codes, or as palette 7 with bold without them. Its background 1 becomes
            // palette 4.
            p.fg = sgrmodel::palette(kAnsi[fg & 7] + (f.sixteenClassic && fg >= 8 ? 8 : 0));
            p.bg = sgrmodel::palette(kAnsi[(attr >> 4) & 7]);
            if (!f.sixteenClassic && fg >= 8) p.flags |= kBold;
            // The top bit is blink and not a bright background, which is why the background above
            // is masked with 7.
            if (attr & 0x80) p.flags |= kBlink;
            return p;
        }
        p.flags = s.flags & f.flags;
        if (noColor || f.palette == 0) return p;
        p.fg = colour(s.fg, true, p.flags);
        p.bg = colour(s.bg, false, p.flags);
        // Two default colours mean no colour is in use, so the limit on flags does not apply:
        // underline on "linux" survives here.
        if (p.fg == Colour{} && p.bg == Colour{}) return p;
        // Reverse is left out of the mask because it can often be kept by other means, worked out
        // next.
        p.flags &= static_cast<std::uint8_t>(~(f.ncv & ~kReverse));
        // Reverse that cannot go with colours is done by swapping them: 3 on 4 with kReverse on
        // "putty" becomes 4 on 3 without it. A default colour has no number to send on the other
        // side, so then reverse stays and the colours go.
        if ((p.flags & kReverse) && (f.ncv & kReverse)) {
            if (!(p.fg == Colour{}) && !(p.bg == Colour{})) {
                std::swap(p.fg, p.bg);
                p.flags &= static_cast<std::uint8_t>(~kReverse);
            } else {
                p.fg = p.bg = Colour{};
            }
        }
        return p;
    }
};

// Styles of every kind, classic ones among them where `classic`.
class Styles {
public:
    // A fixed seed gives the same walk on each run of a build, so a failure can be repeated.
    explicit Styles(unsigned seed) : random_(seed) {}
    // Without `classic`, a random style that happens to equal an attribute byte is thrown away and
    // drawn again, hence the loop. With it, about one style in four is replaced by a random
    // attribute byte.
    tmx::Style next(bool classic) {
        for (;;) {
            tmx::Style s{colour(), colour(), static_cast<std::uint8_t>(pick(8) < 3 ? 0 : pick(128))};
            if (classic && pick(4) == 0) s = tmx::classicStyle(static_cast<std::uint8_t>(pick(256)));
            if (classic || !tmx::isClassic(s)) return s;
        }
    }

private:
    std::mt19937 random_;
    // Gives 0 to n-1; n must be above zero.
    int pick(int n) { return static_cast<int>(random_() % static_cast<unsigned>(n)); }
    tmx::Color colour() {
        switch (pick(4)) {
        case 0: return tmx::defaultColor();
        case 1: return tmx::classicColor(static_cast<std::uint8_t>(pick(16)));
        case 2: return tmx::indexedColor(static_cast<std::uint8_t>(pick(256)));
        default: {
            // A few values again and again, so that changes of one colour alone come often.
            auto v = [&] { return static_cast<std::uint8_t>(pick(3) == 0 ? pick(2) * 255 : pick(256)); };
            return tmx::rgbColor(v(), v(), v());
        }
        }
    }
};

TEST(StyleCaps, EachEntrysCapsAreWhatItSays) {
    for (const Facts& f : kFacts) {
        SCOPED_TRACE(name(f));
        ColorCaps c = capsOf(f);
        EXPECT_EQ(c.colors, f.palette);
        EXPECT_EQ(c.rgb, f.rgb);
        // The form has a meaning only where 24-bit colours are sent at all.
        if (f.rgb) {
            EXPECT_EQ(static_cast<int>(c.rgbForm), static_cast<int>(f.form));
        }
        EXPECT_EQ(c.flags, f.flags);
        EXPECT_EQ(c.notWithColour, f.ncv);
        EXPECT_EQ(c.sixteenColours, f.sixteenClassic);
        EXPECT_FALSE(c.noColor);
    }
    // Without an entry: the classic renderer's guess by the name, the styles every terminal has.
    ColorCaps none = pf::internal::colorCapsFor("xterm-unknown", nullptr, nullptr);
    // With no entry the name decides: "xterm-unknown" gets 16 colours and "unknown" gets 8, while
    // COLORTERM can still turn on 24-bit colours.
    EXPECT_EQ(none.colors, 16);
    EXPECT_FALSE(none.rgb);
    EXPECT_EQ(none.flags, kBold | kUnderline | kBlink | kReverse);
    EXPECT_EQ(pf::internal::colorCapsFor("unknown", nullptr, "24bit").colors, 8);
    EXPECT_TRUE(pf::internal::colorCapsFor("unknown", nullptr, "24bit").rgb);
}

// A walk through many styles, each change read back by the entry's strict
// model (new styles only: the classic ones keep the classic renderer's
// bytes, whatever the entry) and by a model that takes everything (new and
// classic styles mixed).
TEST(StyleSequences, EveryChangeShowsTheConvertedStyleInWhatTheEntryTakes) {
    for (const Facts& f : kFacts) {
        SCOPED_TRACE(name(f));
        const ColorCaps caps = capsOf(f);
        const Rule rule{f};
        for (bool classic : {false, true}) {
            SCOPED_TRACE(classic ? "classic styles among them" : "new styles only");
            // The semicolon form is allowed beside the entry's strings only where COLORTERM is
            // what brought 24-bit colours. "xterm-direct" has them from its entry, so there the
            // strict model accepts just the entry's own form.
            sgrmodel::Terminal model = classic ? sgrmodel::Terminal() : sgrmodel::Terminal(entryOf(f.term), f.rgb && f.colorterm);
            Styles styles(classic ? 7u : 11u);
            tmx::Style prev = styles.next(classic);
            std::string first;
            // The null previous style means the terminal's state is unknown, so this sends the
            // full form. Each later change is relative, and the model must be fed every one in
            // order to stay in step.
            pf::internal::appendStyleChange(first, nullptr, prev, caps);
            model.feed(first);
            // Stops at the first failure, because a model that is out of step would fail at each
            // step after it.
            for (int step = 0; step < 4000 && !HasFailure(); ++step) {
                tmx::Style next = styles.next(classic);
                // Two random styles seldom differ in a single flag, so this forces it: step 10
                // flips bit 2 of the previous style.
                if (step % 5 == 0) next = prev, next.flags ^= static_cast<std::uint8_t>(1 << (step / 5 % 7));
                // Likewise for the foreground alone: step 7 keeps flags and background and sets
                // 7,9,200.
                if (step % 7 == 0) next = prev, next.fg = tmx::rgbColor(static_cast<std::uint8_t>(step), 9, 200);
                std::string change, full;
                pf::internal::appendStyleChange(change, &prev, next, caps);
                pf::internal::appendStyleChange(full, nullptr, next, caps);
                model.feed(change);
                // Drops the escape character, so that a failure message prints the sequence as
                // text and does not restyle the console.
                const std::string seen = change.empty() ? "nothing" : change.substr(1);
                EXPECT_EQ(model.pen, rule.shown(next)) << "after " << seen << ": " << sgrmodel::describe(model.pen)
                                                      << " for " << sgrmodel::describe(rule.shown(next));
                EXPECT_EQ(model.errors, 0) << "after " << seen << ": " << (model.rejected.empty() ? "" : model.rejected.back());
                EXPECT_LE(change.size(), full.size()) << seen << " against " << full.substr(1);
                // Compares what is shown, not the styles: rgb 255,0,0 and indexed 196 differ as
                // styles but show the same on 256 colours, so nothing may be sent between them.
                if (rule.shown(prev) == rule.shown(next)) {
                    EXPECT_EQ(change, "");
                } else {
                    EXPECT_NE(change, "");
                }
                prev = next;
            }
        }
    }
}

// The bytes themselves, where the shortest form is plain to see.
TEST(StyleSequences, TheShortestForm) {
    using tmx::classicColor, tmx::defaultColor, tmx::indexedColor, tmx::rgbColor;
    struct Case {
        int facts;   // into kFacts
        // False means the terminal's state is unknown: `from` is then ignored and null is passed.
        bool known;
        tmx::Style from, to;
        const char* bytes;
    };
    const tmx::Style plain{defaultColor(), defaultColor(), 0};
    const tmx::Style red{rgbColor(1, 2, 3), defaultColor(), 0};
    // Some cases rest on how SGR works: 22 ends both bold and dim, so dropping bold alone needs
    // "22;2". On "linux" classic 0x0F is colour 7 with bold, so going to indexed 7 on black only
    // has to end the bold.
    const Case cases[] = {
        {1, false, {}, red, "\x1b[0;38;2;1;2;3m"},
        {1, true, red, {rgbColor(4, 5, 6), defaultColor(), 0}, "\x1b[38;2;4;5;6m"},
        {1, true, red, {rgbColor(1, 2, 3), defaultColor(), kBold}, "\x1b[1m"},
        {1, true, {red.fg, red.bg, kBold | kDim}, {red.fg, red.bg, kDim}, "\x1b[22;2m"},
        {1, true, {red.fg, red.bg, kItalic | kStrike | kUnderline}, red, "\x1b[23;24;29m"},
        {0, true, {indexedColor(196), defaultColor(), 0}, {indexedColor(196), indexedColor(21), 0}, "\x1b[48;5;21m"},
        {0, true, {indexedColor(196), indexedColor(21), kBold | kUnderline | kReverse}, plain, "\x1b[m"},
        {0, true, {indexedColor(196), indexedColor(21), kBold | kUnderline}, {defaultColor(), indexedColor(21), kBold | kUnderline}, "\x1b[39m"},
        {0, true, tmx::classicStyle(0x1F), {classicColor(15), classicColor(1), kBold}, "\x1b[1m"},
        {0, true, tmx::classicStyle(0x1F), {indexedColor(9), classicColor(1), 0}, "\x1b[91m"},
        {0, false, {rgbColor(255, 0, 0), defaultColor(), 0}, {rgbColor(255, 0, 0), defaultColor(), 0}, "\x1b[0;38;5;196m"},
        {2, false, {}, {rgbColor(10, 20, 30), rgbColor(40, 50, 60), 0}, "\x1b[0;38:2::10:20:30m\x1b[48:2::40:50:60m"},
        {2, false, {}, {indexedColor(196), defaultColor(), 0}, "\x1b[0;38:2::255:0:0m"},
        {2, false, {}, {classicColor(2), defaultColor(), kItalic}, "\x1b[0;3;32m"},
        {5, false, {}, {rgbColor(255, 0, 0), defaultColor(), 0}, "\x1b[0;1;31m"},
        {5, false, {}, {indexedColor(4), defaultColor(), kItalic | kUnderline}, "\x1b[0;34m"},
        {5, true, tmx::classicStyle(0x0F), {indexedColor(7), classicColor(0), 0}, "\x1b[22m"},
        {6, false, {}, {indexedColor(3), indexedColor(4), kReverse}, "\x1b[0;34;43m"},
        {6, false, {}, {indexedColor(3), defaultColor(), kReverse}, "\x1b[0;7m"},
        {7, false, {}, {rgbColor(9, 9, 9), defaultColor(), kBold | kItalic}, "\x1b[0;1m"},
        {7, true, {defaultColor(), defaultColor(), kBold}, {defaultColor(), defaultColor(), kUnderline}, "\x1b[0;4m"},
        {7, true, {defaultColor(), defaultColor(), kBold}, {defaultColor(), defaultColor(), kBold | kUnderline}, "\x1b[4m"},
        {8, false, {}, {indexedColor(5), defaultColor(), kBlink}, "\x1b[m"},
    };
    for (const Case& c : cases) {
        std::string out;
        pf::internal::appendStyleChange(out, c.known ? &c.from : nullptr, c.to, capsOf(kFacts[c.facts]));
        // The guard is needed because substr(1) throws on an empty string. The expected bytes are
        // stepped past their escape without a guard, so a case must not expect an empty string.
        EXPECT_EQ(out, c.bytes) << name(kFacts[c.facts]) << ": " << out.substr(out.empty() ? 0 : 1) << " against "
                                << (c.bytes + 1);
    }
}

// Between two classic attribute styles, the classic renderer's bytes.
TEST(StyleSequences, ClassicAttributesSendTheClassicBytes) {
    for (bool sixteen : {true, false}) {
        ColorCaps caps;
        caps.sixteenColours = sixteen;
        for (int to = 0; to < 256; ++to) {
            const tmx::Style next = tmx::classicStyle(static_cast<std::uint8_t>(to));
            // For sgrChange -1 stands for an unknown previous attribute, which appendStyleChange
            // is told by a null pointer. The `prev` built from 0 in that round is not passed on.
            for (int from = -1; from < 256; ++from) {
                std::string ours, classic;
                const tmx::Style prev = tmx::classicStyle(static_cast<std::uint8_t>(from < 0 ? 0 : from));
                pf::internal::appendStyleChange(ours, from < 0 ? nullptr : &prev, next, caps);
                pf::internal::sgrChange(classic, from, static_cast<std::uint8_t>(to), sixteen);
                ASSERT_EQ(ours, classic) << from << " to " << to;
            }
        }
    }
}

// NO_COLOR, for a program that follows it: styles stay, colours go; a
// program that does not ask is not affected.
TEST(StyleSequences, NoColorForTheProgramsThatFollowIt) {
    const tmx::Style s{tmx::rgbColor(200, 10, 10), tmx::indexedColor(17), kBold | kUnderline};
    ::setenv("NO_COLOR", "1", 1);
    ColorCaps caps = pf::internal::consoleColorCaps();
    EXPECT_FALSE(caps.noColor) << "only a program that asks follows NO_COLOR";
    tmx::followNoColor(true);
    caps = pf::internal::consoleColorCaps();
    EXPECT_TRUE(caps.noColor);
    std::string out;
    pf::internal::appendStyleChange(out, nullptr, s, caps);
    sgrmodel::Terminal model;
    model.feed(out);
    // The flags are cut to caps.flags because these caps come from the environment the test runs
    // in, whose terminal may lack some of them.
    EXPECT_EQ(model.pen, (Pen{{}, {}, static_cast<std::uint8_t>(s.flags & caps.flags)}));
    out.clear();
    pf::internal::appendStyleChange(out, nullptr, tmx::classicStyle(0x1E), caps);
    // 0x1E has no blink bit, so without its colours nothing is left but the reset.
    EXPECT_EQ(out, "\x1b[m") << "a classic attribute drawn by the new routines loses its colours too";
    ::setenv("NO_COLOR", "", 1);
    // Asked again after the variable changes, so the check below covers both the request and the
    // new value.
    tmx::followNoColor(true);
    EXPECT_FALSE(pf::internal::consoleColorCaps().noColor) << "an empty NO_COLOR is not set";
    ::setenv("NO_COLOR", "1", 1);
    // Also puts the setting back for other tests in this process. The checks here are EXPECTs, so
    // a failure still reaches this and the unsetenv.
    tmx::followNoColor(false);
    EXPECT_FALSE(pf::internal::consoleColorCaps().noColor);
    ::unsetenv("NO_COLOR");
}

}  // namespace

namespace {

// A classic attribute byte is one style exactly, and no other style is one.
TEST(StyleClassic, EachAttributeByteIsOneStyle) {
    // An int, since an 8-bit counter would wrap at 255 and never end the loop.
    for (int a = 0; a < 256; ++a) {
        std::uint8_t back = 0;
        const tmx::Style s = tmx::classicStyle(static_cast<std::uint8_t>(a));
        ASSERT_TRUE(tmx::isClassic(s, &back)) << a;
        EXPECT_EQ(back, a);
        EXPECT_TRUE(tmx::isClassic(s));
    }
    // The byte holds 16 foregrounds, 8 backgrounds and blink, 16 * 8 * 2 = 256 styles, so each of
    // these has something it cannot express.
    const tmx::Style notClassic[] = {
        {tmx::classicColor(7), tmx::classicColor(9), 0},            // a bright background
        {tmx::classicColor(7), tmx::classicColor(0), kBold},        // a flag the byte has no bit for
        {tmx::classicColor(7), tmx::classicColor(0), kBlink | kUnderline},
        {tmx::indexedColor(7), tmx::classicColor(0), 0},            // one of the 256, though it looks the same
        {tmx::classicColor(7), tmx::defaultColor(), 0},
        {tmx::rgbColor(0, 0, 0), tmx::classicColor(0), 0},
    };
    for (const tmx::Style& s : notClassic) EXPECT_FALSE(tmx::isClassic(s));
}

}  // namespace
