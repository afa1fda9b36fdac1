// The key decoder: terminal bytes to the PC's key codes.
#include <textmodes/platform/terminal/keys.h>

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using Status = pf::KeyDecode::Status;

pf::KeyDecode decode(const std::string& s, bool more = false) {
    return pf::decodeKey({reinterpret_cast<const std::uint8_t*>(s.data()), s.size()}, more);
}

// What a reader gets from `s`, as the console reads it: keys in order, an
// ignored key as 0, a mouse report as 0xFFFF, the paste markers as kStart
// and kEnd; NeedMore with nothing to come would be a fault.
constexpr std::uint16_t kStart = 0xFFFE, kEnd = 0xFFFD;
std::vector<std::uint16_t> readAll(const std::string& s) {
    std::vector<std::uint16_t> keys;
    std::size_t at = 0;
    while (at < s.size()) {
        auto d = decode(s.substr(at), true);
        if (d.status == Status::NeedMore) d = decode(s.substr(at), false);
        EXPECT_NE(d.status, Status::NeedMore);
        EXPECT_GE(d.consumed, 1u);
        if (d.consumed == 0) break;
        keys.push_back(d.status == Status::Key          ? d.code
                       : d.status == Status::Mouse      ? 0xFFFF
                       : d.status == Status::PasteStart ? kStart
                       : d.status == Status::PasteEnd   ? kEnd
                                                        : 0);
        at += d.consumed;
    }
    return keys;
}

struct Case {
    const char* bytes;
    std::uint16_t code;
};

// The sequences of the common terminals; the same in every TERM.
const Case kSequences[] = {
    // xterm, tmux, screen, st, kitty, foot, alacritty, VTE, konsole
    {"\x1b[A", 0x4800}, {"\x1b[B", 0x5000}, {"\x1b[C", 0x4D00}, {"\x1b[D", 0x4B00},
    {"\x1bOA", 0x4800}, {"\x1bOD", 0x4B00},  // application cursor mode
    {"\x1b[2~", 0x5200}, {"\x1b[3~", 0x5300}, {"\x1b[1~", 0x4700}, {"\x1b[4~", 0x4F00},
    {"\x1b[H", 0x4700}, {"\x1b[F", 0x4F00}, {"\x1bOH", 0x4700}, {"\x1bOF", 0x4F00},
    {"\x1b[5~", 0x4900}, {"\x1b[6~", 0x5100},
    {"\x1bOP", 0x3B00}, {"\x1bOQ", 0x3C00}, {"\x1bOR", 0x3D00}, {"\x1bOS", 0x3E00},
    {"\x1b[1;2P", 0x5400}, {"\x1b[1;5P", 0x5E00}, {"\x1b[1;3P", 0x6800}, {"\x1b[1;6P", 0x5E00},
    {"\x1b[1;4P", 0x6800}, {"\x1b[1;7P", 0x5E00}, {"\x1bO2P", 0x5400}, {"\x1bO5P", 0x5E00},
    {"\x1b[15~", 0x3F00}, {"\x1b[17~", 0x4000}, {"\x1b[21~", 0x4400}, {"\x1b[24~", 0x8600},
    {"\x1b[24;2~", 0x8800}, {"\x1b[23;5~", 0x8900}, {"\x1b[24;3~", 0x8C00},
    {"\x1b[21;5~", 0x6700}, {"\x1b[21;3~", 0x7100}, {"\x1b[15;2~", 0x5800},
    {"\x1b[1;5A", 0x8D00}, {"\x1b[1;5B", 0x9100}, {"\x1b[1;5C", 0x7400}, {"\x1b[1;5D", 0x7300},
    {"\x1b[1;3A", 0x9800}, {"\x1b[1;3B", 0xA000}, {"\x1b[1;3C", 0x9D00}, {"\x1b[1;3D", 0x9B00},
    {"\x1b[1;2A", 0x4800}, {"\x1b[1;2D", 0x4B00}, {"\x1b[5D", 0x7300},
    {"\x1b[1;5H", 0x7700}, {"\x1b[1;5F", 0x7500}, {"\x1b[1;3H", 0x9700}, {"\x1b[1;2F", 0x4F00},
    {"\x1b[2;5~", 0x9200}, {"\x1b[3;5~", 0x9300}, {"\x1b[2;3~", 0xA200}, {"\x1b[3;3~", 0xA300},
    {"\x1b[3;2~", 0x5300}, {"\x1b[5;5~", 0x8400}, {"\x1b[6;5~", 0x7600}, {"\x1b[5;3~", 0x9900},
    {"\x1b[6;3~", 0xA100}, {"\x1b[Z", 0x0F00},
    // rxvt and urxvt
    {"\x1b[11~", 0x3B00}, {"\x1b[14~", 0x3E00}, {"\x1b[7~", 0x4700}, {"\x1b[8~", 0x4F00},
    {"\x1b[11^", 0x5E00}, {"\x1b[12^", 0x5F00}, {"\x1b[21^", 0x6700}, {"\x1b[23^", 0x8900},
    {"\x1b[3$", 0x5300}, {"\x1b[8$", 0x4F00}, {"\x1b[2$", 0x5200}, {"\x1b[5$", 0x4900},
    {"\x1b[7^", 0x7700}, {"\x1b[8^", 0x7500}, {"\x1b[3^", 0x9300}, {"\x1b[2^", 0x9200},
    {"\x1b[6^", 0x7600}, {"\x1b[5^", 0x8400}, {"\x1b[3@", 0x9300}, {"\x1b[7@", 0x7700},
    {"\x1b[a", 0x4800}, {"\x1b[b", 0x5000}, {"\x1b[c", 0x4D00}, {"\x1b[d", 0x4B00},
    {"\x1bOa", 0x8D00}, {"\x1bOb", 0x9100}, {"\x1bOc", 0x7400}, {"\x1bOd", 0x7300},
    {"\x1b\x1b[11~", 0x6800}, {"\x1b\x1b[A", 0x9800}, {"\x1b\x1bOD", 0x9B00}, {"\x1b\x1b[3~", 0xA300},
    {"\x1b[25~", 0x5600}, {"\x1b[26~", 0x5700}, {"\x1b[28~", 0x5800}, {"\x1b[29~", 0x5900},
    {"\x1b[31~", 0x5A00}, {"\x1b[34~", 0x5D00}, {"\x1b[25^", 0x6000}, {"\x1b[34$", 0x5D00},
    // the Linux console
    {"\x1b[[A", 0x3B00}, {"\x1b[[B", 0x3C00}, {"\x1b[[E", 0x3F00}, {"\x1b\t", 0x0F00},
    // the application keypad
    {"\x1bOM", 0x1C0D}, {"\x1bOp", 0x5230}, {"\x1bOw", 0x4737}, {"\x1bOy", 0x4939}, {"\x1bOk", 0x4E2B},
    // single bytes and characters
    {"\r", 0x1C0D}, {"\x7f", 0x0E08}, {"\x08", 0x0E08}, {"\t", 0x0F09}, {"\x03", 0x2E03}, {"a", 0x1E61},
    {"A", 0x1E41}, {"1", 0x0231}, {" ", 0x3920}, {"\xc3\xb6", 0x0094},  // o with diaeresis is code 0x94
};

TEST(Keys, SequencesOfTheTerminals) {
    pf::setKeyTerminal("xterm-256color");
    for (auto& c : kSequences) {
        std::string s = c.bytes;
        auto d = decode(s);
        EXPECT_EQ(d.status, Status::Key) << s.substr(1);
        EXPECT_EQ(d.code, c.code) << "bytes " << s.substr(1);
        EXPECT_EQ(d.consumed, s.size()) << s.substr(1);
        // The key typed after it is a key of its own, also when it came in the same read.
        for (const char* next : {"x", "\x1b[A", "$"}) {
            auto keys = readAll(s + next);
            ASSERT_EQ(keys.size(), 2u) << s.substr(1) << " then " << next;
            EXPECT_EQ(keys[0], c.code);
            EXPECT_EQ(keys[1], decode(next).code);
        }
    }
}

TEST(Keys, SplitAcrossReadsWaitsForTheRest) {
    pf::setKeyTerminal("xterm-256color");
    for (auto& c : kSequences) {
        std::string s = c.bytes;
        if (s.size() < 2 || s[0] != '\x1b') continue;
        for (std::size_t cut = 1; cut < s.size(); ++cut)
            EXPECT_EQ(decode(s.substr(0, cut), true).status, Status::NeedMore) << s.substr(1) << " cut at " << cut;
    }
}

TEST(Keys, TheTerminalDecidesWhatF11AndF12Mean) {
    struct Decision {
        const char* term;
        std::uint16_t f11, f12, shiftF11;
    } decisions[] = {
        {"xterm-256color", 0x8500, 0x8600, 0x8700}, {"tmux-256color", 0x8500, 0x8600, 0x8700},
        {"screen", 0x8500, 0x8600, 0x8700},        {"vt220", 0x8500, 0x8600, 0x8700},
        {"", 0x8500, 0x8600, 0x8700},              {"rxvt", 0x5400, 0x5500, 0x5400},
        {"rxvt-unicode-256color", 0x5400, 0x5500, 0x5400}, {"linux", 0x5400, 0x5500, 0x5400},
        {"putty-256color", 0x5400, 0x5500, 0x5400},
    };
    for (auto& t : decisions) {
        pf::setKeyTerminal(t.term);
        EXPECT_EQ(decode("\x1b[23~").code, t.f11) << t.term;
        EXPECT_EQ(decode("\x1b[24~").code, t.f12) << t.term;
        EXPECT_EQ(decode("\x1b[23$").code, t.shiftF11) << t.term;
        EXPECT_EQ(decode("\x1b[11~").code, 0x3B00) << t.term;  // the rest stays
        EXPECT_EQ(decode("\x1b[25~").code, 0x5600) << t.term;
    }
    pf::setKeyTerminal("xterm-256color");
}

TEST(Keys, LoneEscAndWhatFollowsIt) {
    EXPECT_EQ(decode("\x1b", true).status, Status::NeedMore);
    EXPECT_EQ(decode("\x1b\x1b", true).status, Status::NeedMore);
    for (const char* s : {"\x1b", "\x1bx", "\x1b\x1b", "\x1b\x1bx", "\x1b\r"}) {
        auto d = decode(s, false);
        EXPECT_EQ(d.code, pf::kKeyEsc) << s + 1;
        EXPECT_EQ(d.consumed, 1u) << s + 1;
    }
    EXPECT_EQ(readAll("\x1bx"), (std::vector<std::uint16_t>{pf::kKeyEsc, 0x2D78}));
    EXPECT_EQ(readAll("\x1b\x1b\x1b"), (std::vector<std::uint16_t>{pf::kKeyEsc, pf::kKeyEsc, pf::kKeyEsc}));
}

// Complete sequences that name no key: one ignored key each, whole.
TEST(Keys, UnknownSequencesAreOneIgnoredKey) {
    pf::setKeyTerminal("xterm-256color");
    const char* unknown[] = {
        "\x1b[99~", "\x1b[0~", "\x1b[~", "\x1b[?1;2c", "\x1b[>0;136;0c", "\x1b[1;2;3H", "\x1b[2 q", "\x1b[?1$p", "\x1b[1;2$p",
        "\x1b[202~", "\x1b[200;2~", "\x1b\x1b[200~", "\x1b[I", "\x1b[O", "\x1b[E", "\x1b[1;5E", "\x1b[G", "\x1bOE", "\x1bOz", "\x1bO[", "\x1b[[F",
        "\x1b[[Z", "\x1b[1:5A", "\x1b[=1A", "\x1b[2;5A", "\x1bO3~", "\x1bO3$x", "\x1b[3;5$~", "\x1b[M !!",
        "\x1b[1;5u", "\x1b[97;5u", "\x1b[$p", "\x1b[1;2^", "\x1b\x1b[99~", "\x1b\x1b[<0;1;1M",
    };
    for (const char* u : unknown) {
        std::string s = u;
        auto d = decode(s);
        EXPECT_EQ(d.status, Status::Ignored) << s.substr(1);
        EXPECT_EQ(d.consumed, s.size()) << s.substr(1);
        EXPECT_EQ(readAll(s + "x"), (std::vector<std::uint16_t>{0, 0x2D78})) << s.substr(1);
        EXPECT_EQ(readAll(s + "\x1b[A"), (std::vector<std::uint16_t>{0, 0x4800})) << s.substr(1);
        for (std::size_t cut = 1; cut < s.size(); ++cut)
            EXPECT_EQ(decode(s.substr(0, cut), true).status, Status::NeedMore) << s.substr(1) << " cut at " << cut;
    }
}

TEST(Keys, CutOffAndBrokenSequences) {
    // Cut off for good (the wait is over): one ignored key, all of it.
    for (const char* s : {"\x1b[", "\x1bO", "\x1b[3;5$", "\x1b[1;", "\x1b[1;5", "\x1b[[", "\x1b[3 ", "\x1b\x1b[", "\x1b\x1b[1",
                          "\x1b[<0;5", "\x1b[M!"}) {
        auto d = decode(s, false);
        EXPECT_EQ(d.status, Status::Ignored) << s + 1;
        EXPECT_EQ(d.consumed, std::string(s).size()) << s + 1;
    }
    // Broken off by a byte that has no place in a sequence: the bytes before
    // are one ignored key, that byte the next key.
    EXPECT_EQ(readAll("\x1b[12\x01"), (std::vector<std::uint16_t>{0, 0x1E01}));
    EXPECT_EQ(readAll("\x1b[1;\r"), (std::vector<std::uint16_t>{0, 0x1C0D}));
    EXPECT_EQ(readAll("\x1b[1\x1b[A"), (std::vector<std::uint16_t>{0, 0x4800}));
    EXPECT_EQ(readAll("\x1b[\x7f"), (std::vector<std::uint16_t>{0, 0x0E08}));
    EXPECT_EQ(readAll("\x1b[[\r"), (std::vector<std::uint16_t>{0, 0x1C0D}));
    // A cut UTF-8 character waits, then is one broken piece: '?'; so is each
    // stray byte.
    EXPECT_EQ(decode("\xc3", true).status, Status::NeedMore);
    EXPECT_EQ(decode("\xc3", false).status, Status::Key);
    EXPECT_EQ(decode("\xc3", false).code, 0x003F);
    EXPECT_EQ(readAll("\x80\xbfx"), (std::vector<std::uint16_t>{0x003F, 0x003F, 0x2D78}));
}

// A character the code page lacks is still one key: '?' without a scan code,
// so that it answers a pause and rings the bell at a question.
TEST(Keys, ACharacterWithoutACodeIsAQuestionMark) {
    for (const char* c : {"\xe2\x82\xac", "\xc3\xb8", "\xe2\x98\xba", "\xf0\x9f\x98\x80", "\xc5\x93"}) {
        std::string s = c;  // euro, o with a stroke, a smiling face (a picture of code 1, never Ctrl-A), an emoji, oe
        auto d = decode(s);
        EXPECT_EQ(d.status, Status::Key) << s;
        EXPECT_EQ(d.code, 0x003F) << s;
        EXPECT_EQ(d.consumed, s.size()) << s;
        EXPECT_EQ(readAll(s + s + "x"), (std::vector<std::uint16_t>{0x003F, 0x003F, 0x2D78})) << s;
    }
    EXPECT_EQ(decode("?").code, 0x353F) << "the typed question mark keeps its scan code";
}

// In a locale of one byte per character the bytes 0x80..0xFF are that set's
// characters: here Latin-1, whose byte is its character's number.
TEST(Keys, ASingleByteLocaleReadsItsCharacters) {
    std::vector<char32_t> latin1(128);
    for (int i = 0; i < 128; ++i) latin1[i] = i < 32 ? 0 : static_cast<char32_t>(0x80 + i);  // 0x80..0x9F: no characters
    pf::setKeySingleByteSet(latin1);
    EXPECT_EQ(readAll("\xe9\xf6\xbb\xf8\x85x"), (std::vector<std::uint16_t>{0x0082, 0x0094, 0x00AF, 0x003F, 0x003F, 0x2D78}))
        << "e acute, o diaeresis, the guillemet; o with a stroke as '?'; C1, read as UTF-8, a broken piece: '?'";
    EXPECT_EQ(readAll("\x1b[A\xe9"), (std::vector<std::uint16_t>{0x4800, 0x0082}));
    pf::setKeySingleByteSet(std::vector<char32_t>(128, 0));   // ASCII: no byte above 0x7F is a character
    EXPECT_EQ(readAll("\xc3\xa9\xe9x"), (std::vector<std::uint16_t>{0x0082, 0x003F, 0x2D78}))
        << "read as UTF-8 instead: a Latin-1 letter is a broken piece, '?', never nothing";
    EXPECT_EQ(readAll("caf\xe9 na\xefve\xe0\xe9\xa9"),
              (std::vector<std::uint16_t>{0x2E63, 0x1E61, 0x2166, 0x003F, 0x3920, 0x316E, 0x1E61, 0x003F, 0x2F76,
                                          0x1265, 0x003F, 0x003F, 0x003F}))
        << "Latin-1 typed under LANG=C: one '?' a byte, however the bytes would piece together as UTF-8";
    pf::setKeySingleByteSet({});
    EXPECT_EQ(readAll("\xc3\xa9"), (std::vector<std::uint16_t>{0x0082})) << "UTF-8 again";
}

// Bracketed paste: the markers are statuses of their own in every TERM,
// whole or in pieces, and what lies between them reads as typed.
TEST(Keys, PasteMarkers) {
    for (const char* term : {"xterm-256color", "st-256color", "rxvt-unicode-256color", "linux"}) {
        pf::setKeyTerminal(term);
        EXPECT_EQ(readAll("\x1b[200~2024\r\r3\x1b[201~\r"),
                  (std::vector<std::uint16_t>{kStart, 0x0332, 0x0B30, 0x0332, 0x0534, 0x1C0D, 0x1C0D, 0x0433, kEnd,
                                              0x1C0D}))
            << term;
        for (const char* marker : {"\x1b[200~", "\x1b[201~"}) {
            std::string m = marker;
            EXPECT_EQ(decode(m + "x").consumed, 6u);
            for (std::size_t cut = 1; cut < m.size(); ++cut)
                EXPECT_EQ(decode(m.substr(0, cut), true).status, Status::NeedMore) << term << " cut at " << cut;
        }
    }
    pf::setKeyTerminal("xterm-256color");
}

// st outside the keypad's transmit mode sends editing commands for its
// editing keys; under TERM st* they are those keys, elsewhere what they were.
TEST(Keys, StsEditingKeys) {
    struct StCase {
        const char* bytes;
        std::uint16_t st, elsewhere;   // elsewhere 0: one ignored key
    } cases[] = {
        {"\x1b[4h", 0x5200, 0}, {"\x1b[4l", 0x5200, 0}, {"\x1b[L", 0x9200, 0}, {"\x1b[P", 0x5300, 0x3B00},
        {"\x1b[2K", 0x5300, 0}, {"\x1b[2J", 0x4700, 0}, {"\x1b[K", 0x4F00, 0},  {"\x1b[J", 0x7500, 0},
        {"\x1b[3~", 0x5300, 0x5300}, {"\x1b[2~", 0x5200, 0x5200}, {"\x1b[3;5~", 0x9300, 0x9300},
        {"\x1b[1;2P", 0x5400, 0x5400}, {"\x1b[4~", 0x4F00, 0x4F00},
    };
    struct Terminal {
        const char* term;
        bool st;
    } terminals[] = {{"st-256color", true}, {"st", true}, {"st-meta-256color", true}, {"stterm-256color", true}, {"xterm-256color", false},
                     {"st52", false}, {"sttermx", false}};
    for (auto [term, st] : terminals) {
        pf::setKeyTerminal(term);
        for (auto& c : cases) {
            std::string s = c.bytes;
            std::uint16_t want = st ? c.st : c.elsewhere;
            EXPECT_EQ(readAll(s + "x"), (std::vector<std::uint16_t>{want, 0x2D78})) << term << " " << s.substr(1);
        }
        // An ESC before an editing key of st adds Alt, as before every other key (Ctrl counts first).
        struct AltCase {
            const char* bytes;
            std::uint16_t st;
        } alts[] = {{"\x1b\x1b[4h", pf::kKeyAltIns}, {"\x1b\x1b[P", pf::kKeyAltDel}, {"\x1b\x1b[4l", pf::kKeyAltIns},
                    {"\x1b\x1b[2K", pf::kKeyAltDel}, {"\x1b\x1b[K", pf::kKeyAltEnd}, {"\x1b\x1b[2J", pf::kKeyAltHome},
                    {"\x1b\x1b[L", pf::kKeyCtrlIns}, {"\x1b\x1b[J", pf::kKeyCtrlEnd},
                    {"\x1b\x1b[2~", pf::kKeyAltIns}, {"\x1b\x1b[3~", pf::kKeyAltDel}};
        for (auto& c : alts) {
            std::string s = c.bytes;
            if (!st && s.back() != '~') continue;   // elsewhere no key: the xterm forms alone are keys there
            EXPECT_EQ(readAll(s + "x"), (std::vector<std::uint16_t>{c.st, 0x2D78})) << term << " ESC " << s.substr(2);
        }
        // Ctrl-Del, ESC [ M: on st a key at once while mouse reports are off;
        // elsewhere, and on st while they are on, an old-style report of three bytes more.
        for (bool mouse : {false, true}) {
            pf::setKeyMouseReports(mouse);
            if (st && !mouse) {
                auto d = decode("\x1b[M", true);
                EXPECT_EQ(d.status, Status::Key) << term;
                EXPECT_EQ(d.code, 0x9300) << term;
                EXPECT_EQ(readAll("\x1b[Mabc"), (std::vector<std::uint16_t>{0x9300, 0x1E61, 0x3062, 0x2E63}));
            } else {
                EXPECT_EQ(decode("\x1b[M", true).status, Status::NeedMore) << term << " mouse " << mouse;
                EXPECT_EQ(readAll("\x1b[Mabcx"), (std::vector<std::uint16_t>{0, 0x2D78})) << term << " mouse " << mouse;
            }
        }
        pf::setKeyMouseReports(false);
    }
    pf::setKeyTerminal("xterm-256color");
}

TEST(Keys, OverlongSequences) {
    // A hundred parameter bytes: one ignored key, and the key after it stays.
    std::string s = "\x1b[" + std::string(100, '9') + "~";
    EXPECT_EQ(decode(s + "x").consumed, s.size());
    EXPECT_EQ(readAll(s + "x"), (std::vector<std::uint16_t>{0, 0x2D78}));
    s = "\x1b[" + std::string(300, '9') + ";" + std::string(300, '9') + "~";
    EXPECT_EQ(readAll(s + "\x1b[A"), (std::vector<std::uint16_t>{0, 0x4800}));
    s = "\x1b[1;" + std::string(50, '0') + "5A";  // leading zeros are still Ctrl-Up
    EXPECT_EQ(decode(s).code, 0x8D00);
    // Past the bound the bytes so far are one ignored key, without waiting for more.
    s = "\x1b[" + std::string(pf::kKeySequenceMax * 2, '1');
    auto d = decode(s, true);
    EXPECT_EQ(d.status, Status::Ignored);
    EXPECT_EQ(d.consumed, pf::kKeySequenceMax);
    s = "\x1b[1" + std::string(pf::kKeySequenceMax * 2, ' ');
    d = decode(s, true);
    EXPECT_EQ(d.status, Status::Ignored);
    EXPECT_EQ(d.consumed, pf::kKeySequenceMax);
}

TEST(Keys, RandomBytesNeverHang) {
    // Any bytes: every step consumes something and no more than it has, and a
    // key after them reads right once the reader has given up on a cut-off
    // sequence.
    std::mt19937 rng(15);
    static const char kAlphabet[] = "\x1b[O;~$^@<Mm0123456789ABCDPabcd \x01\x7f\xc3\xb6\x80";
    const std::string alphabet(kAlphabet, sizeof kAlphabet - 1);
    for (int round = 0; round < 2000; ++round) {
        std::string s;
        int n = static_cast<int>(rng() % 24);
        for (int i = 0; i < n; ++i)
            s += round % 2 ? alphabet[rng() % alphabet.size()] : static_cast<char>(rng() % 256);
        std::size_t at = 0;
        while (at < s.size()) {
            auto d = decode(s.substr(at), false);
            ASSERT_NE(d.status, Status::NeedMore);
            ASSERT_GE(d.consumed, 1u);
            ASSERT_LE(d.consumed, s.size() - at);
            at += d.consumed;
        }
        EXPECT_EQ(decode("\x1b[1;5A").code, 0x8D00);
    }
}

TEST(Keys, SgrMouseReports) {
    auto d = decode("\x1b[<0;12;5M");
    EXPECT_EQ(d.status, Status::Mouse);
    EXPECT_EQ(d.consumed, 10u);
    EXPECT_EQ(d.mouse.button, 0);
    EXPECT_EQ(d.mouse.column, 12);
    EXPECT_EQ(d.mouse.row, 5);
    EXPECT_TRUE(d.mouse.press);
    d = decode("\x1b[<2;80;25mq");
    EXPECT_EQ(d.status, Status::Mouse);
    EXPECT_EQ(d.consumed, 11u);
    EXPECT_EQ(d.mouse.button, 2);
    EXPECT_EQ(d.mouse.column, 80);
    EXPECT_EQ(d.mouse.row, 25);
    EXPECT_FALSE(d.mouse.press);
    d = decode("\x1b[<64;300;200M");  // wheel, far outside any screen: reported as sent
    EXPECT_EQ(d.status, Status::Mouse);
    EXPECT_EQ(d.mouse.button, 64);
    EXPECT_EQ(d.mouse.column, 300);
    EXPECT_EQ(decode("\x1b[<0;12", true).status, Status::NeedMore);
    EXPECT_EQ(readAll("\x1b[<0;1;1M\x1b[<0;1;1mx"), (std::vector<std::uint16_t>{0xFFFF, 0xFFFF, 0x2D78}));
    // Malformed reports are one ignored key, and the key after them stays.
    for (const char* bad : {"\x1b[<0;12M", "\x1b[<0;;5M", "\x1b[<0;0;5M", "\x1b[<0;1;2;3M", "\x1b[<0;1;2~",
                            "\x1b[<0;1?;2M", "\x1b[<;1;2M", "\x1b[<0;1;2 M", "\x1b[<M"}) {
        std::string s = std::string(bad) + "x";
        d = decode(s, true);
        EXPECT_EQ(d.status, Status::Ignored) << bad + 1;
        EXPECT_EQ(d.consumed, s.size() - 1) << bad + 1;
    }
}

}  // namespace
