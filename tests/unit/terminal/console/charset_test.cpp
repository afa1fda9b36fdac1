// The terminal's strings from its terminfo entry, against tput (the terminfo
// library's own reading), and the text for a terminal in a locale that is
// not UTF-8, against the character sets' own numbering.
#include <gtest/gtest.h>
#include <iconv.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include <textmodes/platform/text/cp437.h>
#include <textmodes/platform/terminal/private/charset.h>
#include <textmodes/platform/terminal/private/renderer.h>
#include <textmodes/platform/terminal/private/terminfo.h>
#include <textmodes/platform/terminal/console.h>
#include <textmodes/platform/text/numtext.h>
#include "unit/terminal/console/pty_child.h"
#include "unit/converter.h"
#include "unit/terminal/screen/vt_model.h"

namespace {

using pf::internal::Charset;
using pf::internal::TermStrings;

// What tput prints for a capability of a terminal ("" where it has none).
std::string tput(const std::string& term, const char* cap) {
    std::string cmd = "tput -T '" + term + "' " + cap + " 2>/dev/null";
    std::FILE* p = ::popen(cmd.c_str(), "r");
    if (p == nullptr) return "(no tput)";
    std::string out;
    char buf[256];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    int rc = ::pclose(p);
    if (rc != 0 && !out.empty()) return "(tput failed)";
    return out;
}

const char* kTerminals[] = {"xterm", "xterm-256color", "tmux-256color", "screen", "rxvt", "rxvt-unicode-256color",
                            "linux", "vt220", "vt100", "st-256color", "kitty", "foot+base", "alacritty", "vte-256color",
                            "konsole", "putty", "dumb", "ansi"};

TEST(TermInfo, TheStringsAreTheOnesTputReads) {
    ASSERT_EQ(tput("xterm", "smkx"), "\x1b[?1h\x1b=") << "tput (ncurses-bin) is needed as the oracle";
    for (const char* term : kTerminals) {
        TermStrings t;
        ASSERT_TRUE(pf::internal::readTermStrings(term, t)) << term << ": no entry (package ncurses-term)";
        EXPECT_EQ(t.keypadOn, tput(term, "smkx")) << term;
        EXPECT_EQ(t.keypadOff, tput(term, "rmkx")) << term;
        EXPECT_EQ(t.acsOn, tput(term, "smacs")) << term;
        EXPECT_EQ(t.acsOff, tput(term, "rmacs")) << term;
        EXPECT_EQ(t.acsChars, tput(term, "acsc")) << term;
        EXPECT_EQ(t.acsEnable, tput(term, "enacs")) << term;
    }
    TermStrings t;
    for (const char* bad : {"", "no-such-terminal", "../x/xterm", "x/../../xterm", ".", ".."})
        EXPECT_FALSE(pf::internal::readTermStrings(bad, t)) << bad;
    EXPECT_TRUE(t.keypadOn.empty());
}

TEST(TermInfo, ABrokenEntryIsNone) {
    TermStrings t;
    std::string header("\x1a\x01\x05\x00\x00\x00\x00\x00\x20\x00\x10\x00", 12);   // 32 strings, a table of 16 bytes
    for (std::size_t cut = 0; cut < header.size() + 20; ++cut)
        EXPECT_FALSE(pf::internal::parseTermStrings((header + "name\0").substr(0, cut), t)) << cut;
    EXPECT_FALSE(pf::internal::parseTermStrings(std::string(12, '\xff'), t));
}

TermStrings xterm() {
    TermStrings t;
    pf::internal::readTermStrings("xterm-256color", t);
    return t;
}

// Everything a charset sends for every code, as glyphs (the screen's cells) or as text.
std::string allCodes(const Charset& cs, bool glyphs) {
    std::string codes, out;
    for (int c = 0; c < 256; ++c) codes += static_cast<char>(c);
    bool drawing = false;
    pf::internal::appendText(out, cs, codes, glyphs, drawing);
    pf::internal::lineDrawingOff(out, cs, drawing);
    return out;
}

TEST(Charset, UTF8IsAsBefore) {
    Charset cs = pf::internal::makeCharset("UTF-8", false, xterm());
    EXPECT_TRUE(cs.utf8);
    std::string codes;
    for (int c = 0; c < 256; ++c) codes += static_cast<char>(c);
    EXPECT_EQ(allCodes(cs, false), pf::toUtf8(codes)) << "text: control codes as themselves";
    std::string glyphs;
    for (int c = 0; c < 256; ++c) pf::appendGlyphUtf8(glyphs, static_cast<std::uint8_t>(c));
    EXPECT_EQ(allCodes(cs, true), glyphs);
}

// Whether the C library's converter knows a set (a cross sysroot run under an
// emulator may know none).
bool converterFor(const char* codeset) {
    iconv_t cd = ::iconv_open("WCHAR_T", codeset);
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    ::iconv_close(cd);
    return true;
}

// The locale's set as the environment names it: C is plain ASCII, one byte a
// character. A locale that cannot be taken up (not installed) gives the set
// its name says, plain ASCII where the name says none or one the converter
// does not know; never UTF-8 unless the name says UTF-8.
TEST(Charset, TheLocalesSetAndALocaleThatIsNotThere) {
    struct Case { const char* locale; const char* codeset; bool singleByte; } cases[] = {
        {"C", "ANSI_X3.4-1968", true},
        {"POSIX", "ANSI_X3.4-1968", true},
        {"C.UTF-8", "UTF-8", false},
        {"xx_NOWHERE.ISO-8859-1", "ISO-8859-1", true},
        {"xx_NOWHERE.ISO-8859-15@euro", "ISO-8859-15", true},
        {"xx_NOWHERE.KOI8-R", "KOI8-R", true},
        {"xx_NOWHERE.CP1252", "CP1252", true},
        {"xx_NOWHERE.UTF-8", "UTF-8", false},
        {"xx_NOWHERE.utf8", "UTF-8", false},
        {"xx_NOWHERE.Utf_8@latin", "UTF-8", false},
        {"xx_NOWHERE.EUC-JP", "EUC-JP", false},   // a set of several bytes a character: plain ASCII is sent
        {"xx_NOWHERE", "ANSI_X3.4-1968", true},   // no set in the name
        {"xx_NOWHERE.NO-SUCH-SET", "ANSI_X3.4-1968", true},
    };
    std::vector<std::pair<const char*, std::string>> saved;
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr) saved.emplace_back(name, value);
        ::unsetenv(name);
    }
    for (const Case& c : cases) {
        ::setenv("LC_ALL", c.locale, 1);
        const bool known = std::string(c.codeset) == "UTF-8" || converterFor(c.codeset);
        bool singleByte = !c.singleByte;
        EXPECT_EQ(pf::internal::localeCodeset(singleByte), known ? c.codeset : "ANSI_X3.4-1968") << c.locale;
        EXPECT_EQ(singleByte, known ? c.singleByte : true) << c.locale;
    }
    ::unsetenv("LC_ALL");
    ::setenv("LC_CTYPE", "xx_NOWHERE.KOI8-R", 1);   // LC_CTYPE before LANG, LC_ALL before both
    ::setenv("LANG", "xx_NOWHERE.UTF-8", 1);
    bool singleByte = false;
    EXPECT_EQ(pf::internal::localeCodeset(singleByte), converterFor("KOI8-R") ? "KOI8-R" : "ANSI_X3.4-1968");
    ::unsetenv("LC_CTYPE");
    EXPECT_EQ(pf::internal::localeCodeset(singleByte), "UTF-8");
    ::unsetenv("LANG");
    for (const auto& [name, value] : saved) ::setenv(name, value.c_str(), 1);
}

// End to end: a program under a Latin-1 locale that is not installed sends
// its text in Latin-1 (e acute as 0xE9, the frame through the line-drawing
// set, no byte from 0x80 to 0x9F) and reads a typed 0xE9 as e acute.
TEST(Charset, AProgramUnderALocaleThatIsNotInstalledSpeaksTheSetItsNameSays) {
    NEEDS_CONVERTER("ISO-8859-1");
    console_test::Terminal t(80, 25, "xterm", [] {
        pf::conWriteLn("caf\x82 \xc4\xc4 end");
        pf::conWriteLn(pf::hexStr(pf::conReadKeyWord(), 4).view());
    }, "xx_NOWHERE.ISO-8859-1");
    ASSERT_TRUE(t.readUntil(" end"));
    ASSERT_TRUE(t.waitRaw());
    t.send("\xe9");
    EXPECT_EQ(t.exitCode(), 0);
    EXPECT_NE(t.output.find("caf\xe9 "), std::string::npos) << t.output;
    EXPECT_NE(t.output.find("\x1b(0qq\x1b(B end"), std::string::npos) << "the frame in the line-drawing set: " << t.output;
    EXPECT_NE(t.output.find("0082"), std::string::npos) << t.output;
    for (char c : t.output) EXPECT_FALSE(static_cast<unsigned char>(c) >= 0x80 && static_cast<unsigned char>(c) <= 0x9F);
}

// Latin-1, whose byte is the character's number: each glyph it has goes as
// that byte, the frames through xterm's line-drawing set, and never a byte
// from 0x80 to 0x9F.
TEST(Charset, Latin1SendsItsOwnBytesAndTheFramesInTheLineDrawingSet) {
    NEEDS_CONVERTER("ISO-8859-1");
    for (const char* codeset : {"ISO-8859-1", "ISO-8859-15", "KOI8-R", "CP1252", "ANSI_X3.4-1968"}) {
        for (bool withDrawing : {true, false}) {
            Charset cs = pf::internal::makeCharset(codeset, true, withDrawing ? xterm() : TermStrings{});
            ASSERT_FALSE(cs.utf8);
            for (bool glyphs : {true, false}) {
                std::string out = allCodes(cs, glyphs);
                for (unsigned char b : out) {
                    EXPECT_FALSE(b >= 0x80 && b <= 0x9F) << codeset << " sends " << int(b);
                    if (glyphs) {
                        EXPECT_TRUE(b >= 0x20 || b == 0x1B) << codeset << " sends the control code " << int(b);
                    }
                }
            }
            vt::Model m(256, 1);
            m.latin1 = true;
            std::string latin1 = std::string_view(codeset) == "ISO-8859-1" ? allCodes(cs, true) : "";
            m.feed(latin1);
            for (int c = 0; c < 256 && !latin1.empty(); ++c) {
                char32_t u = c == 0 ? U' ' : pf::kCp437ToUnicode[c];
                char32_t shown = m.at(c + 1, 1).ch;
                if (u < 0x100 && !(u >= 0x7F && u < 0xA0)) {
                    EXPECT_EQ(shown, u) << "code " << c << ": Latin-1 has it";
                } else if (withDrawing && (u == U'\u2550' || u == U'\u2554' || u == U'\u255d' || u == U'\u2502')) {
                    char32_t single = u == U'\u2550' ? U'\u2500' : u == U'\u2554' ? U'\u250c' : u == U'\u255d' ? U'\u2518' : u;
                    EXPECT_EQ(shown, single) << "code " << c << ": the frame as the terminal's own";
                } else if (cs.lineDrawing[c]) {
                    EXPECT_GE(shown, 0x80u) << "code " << c << ": a character of the terminal's line-drawing set";
                    EXPECT_TRUE(withDrawing);
                } else if (!withDrawing && u >= 0x2500 && u < 0x2580) {
                    EXPECT_NE(std::string_view("+-|").find(static_cast<char>(shown)), std::string_view::npos) << c;
                } else {
                    EXPECT_LT(shown, 0x80u) << "code " << c << ": a stand-in";
                }
            }
            if (!latin1.empty()) {
                EXPECT_EQ(m.errors, 0) << codeset;
            }
        }
    }
}

TEST(Charset, TypedBytesAreTheSetsCharacters) {
    NEEDS_CONVERTER("ISO-8859-1");
    Charset latin1 = pf::internal::makeCharset("ISO-8859-1", true, {});
    for (int i = 0; i < 128; ++i)
        EXPECT_EQ(latin1.typed[i], i < 0x20 ? 0 : static_cast<char32_t>(0x80 + i)) << i;
    Charset koi8 = pf::internal::makeCharset("KOI8-R", true, {});
    EXPECT_EQ(koi8.typed[0xC1 - 0x80], U'\u0430') << "Cyrillic small a";
    EXPECT_EQ(koi8.typed[0x80 - 0x80], 0u) << "0x80..0x9F are never taken as typed characters";
    Charset ascii = pf::internal::makeCharset("ANSI_X3.4-1968", true, {});
    for (char32_t u : ascii.typed) EXPECT_EQ(u, 0u);
}

// The renderer in an ASCII locale: the panel's double frame in the
// terminal's line-drawing set, read back by a model of the terminal.
TEST(Charset, TheRendererDrawsFramesInTheLineDrawingSet) {
    for (const char* term : {"xterm-256color", "linux", "dumb"}) {
        TermStrings t;
        pf::internal::readTermStrings(term, t);
        Charset cs = pf::internal::makeCharset("ANSI_X3.4-1968", true, t);
        pf::internal::Renderer r;
        r.charset = &cs;
        std::string out;
        pf::internal::renderStart(r, 10, 3, 10, 3, out);
        std::vector<pf::internal::TextCell> cells(30, pf::internal::classicCell(' ', 7));
        const std::uint8_t top[] = {0xD5, 0xCD, 'T', 0xCD, 0xB8};
        for (int i = 0; i < 5; ++i) cells[i] = pf::internal::classicCell(top[i], 0x1F);
        cells[10] = pf::internal::classicCell(0xB3, 7);
        cells[11] = pf::internal::classicCell(0x82, 7);
        std::vector<std::uint8_t> dirty(3, 1);
        pf::internal::renderCells(r, cells, dirty, 1, 1, true, out);
        vt::Model m(10, 3);
        m.feed(out);
        bool drawing = !t.acsChars.empty();
        std::u32string row;
        for (int x = 1; x <= 5; ++x) row += m.at(x, 1).ch;
        EXPECT_EQ(row, drawing ? U"\u250c\u2500T\u2500\u2510" : U"+-T-+") << term;
        EXPECT_EQ(m.at(1, 2).ch, drawing ? U'\u2502' : U'|') << term;
        EXPECT_EQ(m.at(2, 2).ch, U'e') << term;
        EXPECT_EQ(m.at(3, 1).attr, 0x1F) << term;
        EXPECT_EQ(m.errors, 0) << term;
        for (unsigned char b : out) EXPECT_LT(b, 0x80) << term;
        EXPECT_FALSE(drawing && out.rfind(t.acsOff) < out.rfind(t.acsOn)) << "the drawing ends out of the set";
    }
}

}  // namespace
