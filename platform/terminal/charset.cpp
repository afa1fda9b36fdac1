#include "private/charset.h"

#include <iconv.h>
#include <langinfo.h>

#include <cctype>
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cwchar>

#include <textmodes/platform/text/cp437.h>

namespace pf::internal {
namespace {

// The VT100 line-drawing character (the names in terminfo's acsc) for the
// codes that have one: single and double frames both as the single frame,
// the shades, the full block and a few symbols.
char lineDrawingName(std::uint8_t code) {
    switch (code) {
        case 0xC4: case 0xCD: return 'q';                         // horizontal
        case 0xB3: case 0xBA: return 'x';                         // vertical
        case 0xDA: case 0xC9: case 0xD5: case 0xD6: return 'l';   // upper left corner
        case 0xBF: case 0xBB: case 0xB8: case 0xB7: return 'k';   // upper right
        case 0xC0: case 0xC8: case 0xD4: case 0xD3: return 'm';   // lower left
        case 0xD9: case 0xBC: case 0xBE: case 0xBD: return 'j';   // lower right
        case 0xC3: case 0xCC: case 0xC6: case 0xC7: return 't';   // tee with its stem to the right
        case 0xB4: case 0xB9: case 0xB5: case 0xB6: return 'u';   // to the left
        case 0xC2: case 0xCB: case 0xD1: case 0xD2: return 'w';   // down
        case 0xC1: case 0xCA: case 0xCF: case 0xD0: return 'v';   // up
        case 0xC5: case 0xCE: case 0xD8: case 0xD7: return 'n';   // cross
        case 0xB0: case 0xB1: return 'a';                         // light and medium shade
        case 0xB2: return 'h';                                    // dark shade
        case 0xDB: return '0';                                    // full block
        case 0x04: return '`';                                    // diamond
        case 0xF8: return 'f';                                    // degree
        case 0xF1: return 'g';                                    // plus or minus
        case 0xF9: case 0xFA: return '~';                         // bullet
        case 0xF3: return 'y';                                    // less or equal
        case 0xF2: return 'z';                                    // greater or equal
        case 0xE3: return '{';                                    // pi
        case 0x9C: return '}';                                    // pound
        case 0x18: return '-';                                    // arrows up, down, right, left
        case 0x19: return '.';
        case 0x1A: return '+';
        case 0x1B: return ',';
        default: return 0;
    }
}

// Plain ASCII for the codes 0x80 to 0xFF, sixteen a row, where nothing
// better can be sent: letters without their accents, frames as + - |.
constexpr std::string_view kHighStandIns[8] = {
    "CueaaaaceeeiiiAA", "E?\?ooouuyOUc?Y?f", "aiounNao?--?\?!<>", "###|++++++|+++++",
    "++++-++++++++-++", "+++++++++++#####", "aBGpSsutFOOd?fe?", "=?><?\?/~o..?n2# ",
};

char standIn(std::uint8_t code) {
    if (code >= 0x80) return kHighStandIns[(code - 0x80) / 16][code % 16];
    switch (code) {
        case 0: return ' ';
        case 0x10: case 0x1A: return '>';
        case 0x11: case 0x1B: return '<';
        case 0x18: case 0x1E: return '^';
        case 0x19: case 0x1F: return 'v';
        case 0x04: case 0x07: return '*';
        default: return code < 0x20 || code == 0x7F ? '?' : static_cast<char>(code);
    }
}

// A byte an 8-bit terminal shows as a character (not a control code, C1 included).
bool showable(unsigned char b) { return b >= 0x20 && !(b >= 0x7F && b <= 0x9F); }

// One character through iconv: its one byte in the target set, or -1.
int toByte(iconv_t cd, char32_t u) {
    wchar_t w = static_cast<wchar_t>(u);
    char* in = reinterpret_cast<char*>(&w);
    std::size_t inLeft = sizeof w;
    char out[8];
    char* op = out;
    std::size_t outLeft = sizeof out;
    ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (::iconv(cd, &in, &inLeft, &op, &outLeft) == static_cast<std::size_t>(-1)) return -1;
    if (::iconv(cd, nullptr, nullptr, &op, &outLeft) == static_cast<std::size_t>(-1)) return -1;
    return sizeof out - outLeft == 1 ? static_cast<unsigned char>(out[0]) : -1;
}

// One byte of the source set through iconv: its character, or 0.
char32_t fromByte(iconv_t cd, unsigned char b) {
    char in[1] = {static_cast<char>(b)};
    char* ip = in;
    std::size_t inLeft = 1;
    wchar_t w = 0;
    char* op = reinterpret_cast<char*>(&w);
    std::size_t outLeft = sizeof w;
    ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (::iconv(cd, &ip, &inLeft, &op, &outLeft) == static_cast<std::size_t>(-1) || outLeft != 0) return 0;
    return static_cast<char32_t>(w);
}

// The terminal's character for a VT100 line-drawing name, from acsc (0: none).
char acsCharacter(std::string_view acsc, char name) {
    for (std::size_t i = 0; i + 1 < acsc.size(); i += 2)
        if (acsc[i] == name) return acsc[i + 1];
    return 0;
}

void appendCode(std::string& out, const Charset& cs, std::uint8_t code, bool& inLineDrawing) {
    bool drawing = cs.lineDrawing[code];
    if (drawing != inLineDrawing) {
        out += drawing ? cs.acsOn : cs.acsOff;
        inLineDrawing = drawing;
    }
    out += static_cast<char>(cs.byte[code]);
}

}  // namespace

namespace {

// The locale's name as the environment gives it for LC_CTYPE.
std::string_view localeName() {
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') return value;
    }
    return "C";
}

// Whether iconv reads each byte of the set alone: a set of one byte per
// character (false where some byte starts a longer character, as in EUC-JP).
bool oneBytePerCharacter(iconv_t cd) {
    for (int b = 0x80; b <= 0xFF; ++b) {
        char in[1] = {static_cast<char>(b)};
        char* ip = in;
        std::size_t inLeft = 1;
        wchar_t w = 0;
        char* op = reinterpret_cast<char*>(&w);
        std::size_t outLeft = sizeof w;
        ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
        if (::iconv(cd, &ip, &inLeft, &op, &outLeft) == static_cast<std::size_t>(-1) && errno == EINVAL) return false;
    }
    return true;
}

}  // namespace

std::string codesetOfName(std::string_view locale, bool& singleByte) {
    singleByte = true;
    const std::size_t dot = locale.find('.');
    if (dot == std::string_view::npos) return "ANSI_X3.4-1968";   // the name says nothing: plain ASCII
    std::string codeset(locale.substr(dot + 1, locale.find('@', dot) - dot - 1));
    std::string plain;   // lower case, without - and _: utf8, iso88591, koi8r
    for (char c : codeset)
        if (c != '-' && c != '_') plain += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (plain == "utf8") {
        singleByte = false;
        return "UTF-8";
    }
    iconv_t cd = ::iconv_open("WCHAR_T", codeset.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) return "ANSI_X3.4-1968";   // a set nobody knows: plain ASCII
    singleByte = oneBytePerCharacter(cd);
    ::iconv_close(cd);
    return codeset;
}

std::string localeCodeset(bool& singleByte) {
    const char* now = std::setlocale(LC_CTYPE, nullptr);
    std::string saved = now ? now : "C";
    std::string codeset;
    if (std::setlocale(LC_CTYPE, "") != nullptr) {
        codeset = nl_langinfo(CODESET);
        singleByte = MB_CUR_MAX == 1;
    } else {
        // A locale that cannot be taken up (not installed, or no memory for
        // it): its name tells the terminal's set where it has one.
        codeset = codesetOfName(localeName(), singleByte);
    }
    std::setlocale(LC_CTYPE, saved.c_str());
    return codeset;
}

Charset makeCharset(std::string_view codeset, bool singleByte, const TermStrings& terminal) {
    Charset cs;
    std::string name(codeset);
    cs.utf8 = name == "UTF-8" || name == "utf8" || name == "UTF8";
    if (cs.utf8) return cs;
    iconv_t out = singleByte ? ::iconv_open(name.c_str(), "WCHAR_T") : reinterpret_cast<iconv_t>(-1);
    iconv_t in = singleByte ? ::iconv_open("WCHAR_T", name.c_str()) : reinterpret_cast<iconv_t>(-1);
    const bool hasOut = out != reinterpret_cast<iconv_t>(-1), hasIn = in != reinterpret_cast<iconv_t>(-1);
    const bool hasLineDrawing = !terminal.acsOn.empty() && !terminal.acsOff.empty() && !terminal.acsChars.empty();
    if (hasLineDrawing) {
        cs.acsOn = terminal.acsEnable + terminal.acsOn;
        cs.acsOff = terminal.acsOff;
    }
    for (int c = 0; c < 256; ++c) {
        auto code = static_cast<std::uint8_t>(c);
        char32_t u = code == 0 ? U' ' : kCp437ToUnicode[code];
        int b = u < 0x80 ? static_cast<int>(u) : hasOut ? toByte(out, u) : -1;
        if (b >= 0 && showable(static_cast<unsigned char>(b))) {
            cs.byte[code] = static_cast<std::uint8_t>(b);
            continue;
        }
        char acs = hasLineDrawing ? acsCharacter(terminal.acsChars, lineDrawingName(code)) : 0;
        if (lineDrawingName(code) != 0 && acs > 0x20 && acs < 0x7F) {
            cs.byte[code] = static_cast<std::uint8_t>(acs);
            cs.lineDrawing[code] = true;
            continue;
        }
        cs.byte[code] = static_cast<std::uint8_t>(standIn(code));
    }
    for (int i = 0; i < 128; ++i) {
        auto b = static_cast<unsigned char>(0x80 + i);
        cs.typed[i] = hasIn && showable(b) ? fromByte(in, b) : 0;
    }
    if (hasOut) ::iconv_close(out);
    if (hasIn) ::iconv_close(in);
    return cs;
}

const Charset& terminalCharset() {
    static const Charset cs = [] {
        bool singleByte = true;
        std::string codeset = localeCodeset(singleByte);
        return makeCharset(codeset, singleByte, consoleTermStrings());
    }();
    return cs;
}

void appendText(std::string& out, const Charset& cs, std::string_view cp437, bool glyphs, bool& inLineDrawing) {
    for (char ch : cp437) {
        auto code = static_cast<std::uint8_t>(ch);
        if (!glyphs && (code < 0x20 || code == 0x7F)) {
            lineDrawingOff(out, cs, inLineDrawing);
            out += ch;   // control codes pass as themselves
            continue;
        }
        if (cs.utf8) appendGlyphUtf8(out, code);
        else appendCode(out, cs, code, inLineDrawing);
    }
}

void lineDrawingOff(std::string& out, const Charset& cs, bool& inLineDrawing) {
    if (!inLineDrawing) return;
    out += cs.acsOff;
    inLineDrawing = false;
}

}  // namespace pf::internal
