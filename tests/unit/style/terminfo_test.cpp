// The terminfo entry as the library reads it, against infocmp -x1 (the
// terminfo library's own listing of every capability, extended ones
// included), and parameterised strings as the library expands them, against
// tput (the terminfo library's own expansion).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include <textmodes/platform/terminal/private/terminfo.h>

namespace {

using pf::internal::TermStrings;

// Every entry the terminal tables of the tests name, with the colour and
// monochrome ones of the styles.
const char* kTerminals[] = {
    "xterm", "xterm-256color", "tmux-256color", "screen", "rxvt", "rxvt-unicode-256color", "linux", "vt220",
    "vt100", "st-256color", "kitty", "foot+base", "alacritty", "vte-256color", "konsole", "putty", "dumb", "ansi",
    "linux-16color", "konsole-256color", "putty-256color", "alacritty-direct", "stterm-256color", "mlterm",
    "xterm-direct", "xterm-direct2", "xterm-mono", "screen-256color", "tmux-direct"};

// Returns what the command writes to its standard output; its errors are caught only when the
// command itself redirects them. rc gets the raw status of pclose, which is 0 only for a command
// that ended with exit code 0, and stays as it was when popen fails.
std::string run(const std::string& cmd, int* rc = nullptr) {
    std::FILE* p = ::popen(cmd.c_str(), "r");
    if (p == nullptr) return {};
    std::string out;
    char buf[4096];
    // Appended by count and not as a C string, so NUL bytes survive; the compiled entry that a
    // test below reads through cat is full of them.
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    int status = ::pclose(p);
    if (rc != nullptr) *rc = status;
    return out;
}

// A string as infocmp writes it, as bytes (\E, ^X, \s, \0, octal and the
// letter escapes), without its padding.
std::string unescape(std::string_view v) {
    // Two passes: the first turns the escapes into bytes, the second takes the padding out of the
    // result.
    std::string out;
    for (std::size_t i = 0; i < v.size(); ++i) {
        char c = v[i];
        if (c == '^' && i + 1 < v.size()) {
            char n = v[++i];
            // ^? is DEL, which the mask would miss; for the others the low five bits are the
            // control code, so ^[ is 0x5b & 0x1f = 0x1b.
            out += n == '?' ? '\x7f' : static_cast<char>(n & 0x1f);
        } else if (c == '\\' && i + 1 < v.size()) {
            char n = v[++i];
            if (n >= '0' && n <= '7') {
                int value = 0, digits = 0;
                // Starts again at the digit already in n, since i still points at it, and takes
                // three digits at most: \033 gives 0*8+0, 0*8+3, 3*8+3 = 27, and a fourth digit
                // would be a character of its own.
                for (; digits < 3 && i < v.size() && v[i] >= '0' && v[i] <= '7'; ++digits) value = value * 8 + (v[i++] - '0');
                // The digits left i on the character after the number; the outer loop's ++i would
                // skip that one without this step back.
                --i;
                out += value == 0 ? '\x80' : static_cast<char>(value);   // \0 stands for a NUL sent as 0x80
            } else {
                switch (n) {
                case 'E': case 'e': out += '\x1b'; break;
                case 'n': case 'l': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 's': out += ' '; break;
                default: out += n;   // \\ \^ \, \:
                }
            }
        } else {
            out += c;
        }
    }
    std::string bare;
    for (std::size_t i = 0; i < out.size(); ++i) {
        // Padding is written $<...>, as in $<5>. A "$<" that no '>' follows is ordinary text and
        // is kept.
        if (out[i] == '$' && i + 1 < out.size() && out[i + 1] == '<' && out.find('>', i) != std::string::npos) {
            // i lands on the '>' and the loop steps past it, so "a$<5>b" becomes "ab".
            i = out.find('>', i);
            continue;
        }
        bare += out[i];
    }
    return bare;
}

// infocmp's listing of an entry: every capability by name, its value as
// text ("" for a flag, the digits for a number, the bytes for a string).
std::map<std::string, std::string> listing(const std::string& term) {
    int rc = 0;
    // The error output goes into the text as well, so that a failed call shows infocmp's own
    // message in the expectation below.
    std::string text = run("infocmp -x1 '" + term + "' 2>&1", &rc);
    EXPECT_EQ(rc, 0) << term << ": " << text;
    std::map<std::string, std::string> caps;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string_view line(text.data() + at, end - at);
        at = end + 1;
        // The capabilities stand on lines that begin with a tab; the heading comment and the line
        // of the entry's names do not, and are passed over.
        if (line.empty() || line[0] != '\t') continue;
        line.remove_prefix(1);
        // Only the comma that ends the line goes. With -1 each capability has its own line, so a
        // comma inside a value needs no splitting.
        if (!line.empty() && line.back() == ',') line.remove_suffix(1);
        std::size_t eq = line.find('='), hash = line.find('#');
        // Whichever of '=' and '#' comes first is the separator: a string's value may hold a '#',
        // and then it is still a string.
        if (eq != std::string_view::npos && (hash == std::string_view::npos || eq < hash)) {
            caps[std::string(line.substr(0, eq))] = unescape(line.substr(eq + 1));
        } else if (hash != std::string_view::npos) {
            // Base 0 takes decimal and hexadecimal alike: colors#0x1000000 is stored as
            // "16777216", which stoi can read back.
            caps[std::string(line.substr(0, hash))] = std::to_string(std::strtol(std::string(line.substr(hash + 1)).c_str(), nullptr, 0));
        } else if (line.find('@') == std::string_view::npos) {
            // A name with '@' is a cancelled capability. It is left out of the map, so it looks
            // the same as one the entry never had.
            caps[std::string(line)] = "";
        }
    }
    return caps;
}

// The line-drawing pairs in the order of their names.
std::vector<std::string> pairsSorted(const std::string& acsc) {
    std::vector<std::string> pairs;
    // Two characters to a pair, the terminal-independent name and what the terminal is sent for
    // it: "qqxx" gives "qq" and "xx". An odd character at the end makes no pair and is dropped.
    for (std::size_t i = 0; i + 1 < acsc.size(); i += 2) pairs.push_back(acsc.substr(i, 2));
    std::sort(pairs.begin(), pairs.end());
    return pairs;
}

TEST(TermCaps, EveryFieldIsTheOneInfocmpLists) {
    // Asked once before the loop, so that a missing infocmp is reported as such and not as a
    // failure of each terminal.
    ASSERT_FALSE(listing("xterm").empty()) << "infocmp (ncurses-bin) is needed as the oracle";
    for (const char* term : kTerminals) {
        SCOPED_TRACE(term);
        TermStrings t;
        ASSERT_TRUE(pf::internal::readTermStrings(term, t)) << "no entry (package ncurses-term)";
        std::map<std::string, std::string> caps = listing(term);
        // For a capability that is not listed, str gives "" and num gives -1: these are the values
        // TermStrings must hold for what an entry lacks.
        auto str = [&](const char* name) { return caps.count(name) ? caps[name] : std::string(); };
        auto num = [&](const char* name) { return caps.count(name) ? std::stoi(caps[name]) : -1; };
        const std::pair<const char*, const std::string*> strings[] = {
            {"smkx", &t.keypadOn}, {"rmkx", &t.keypadOff}, {"smacs", &t.acsOn}, {"rmacs", &t.acsOff},
            {"acsc", &t.acsChars}, {"enacs", &t.acsEnable}, {"setaf", &t.setaf}, {"setab", &t.setab}, {"op", &t.op},
            {"sgr0", &t.sgr0}, {"bold", &t.bold}, {"dim", &t.dim}, {"sitm", &t.sitm}, {"ritm", &t.ritm},
            {"smul", &t.smul}, {"rmul", &t.rmul}, {"rev", &t.rev}, {"blink", &t.blink}, {"smxx", &t.smxx},
            {"rmxx", &t.rmxx}, {"el", &t.el}, {"ech", &t.ech}, {"ed", &t.ed}, {"csr", &t.csr}, {"ind", &t.ind},
            {"ri", &t.ri}, {"indn", &t.indn}, {"rin", &t.rin}, {"il1", &t.il1}, {"dl1", &t.dl1}, {"il", &t.il},
            {"dl", &t.dl}, {"rep", &t.rep}, {"cup", &t.cup}, {"hpa", &t.hpa}, {"vpa", &t.vpa}};
        for (auto [name, field] : strings) {
            if (std::string_view(name) == "acsc") EXPECT_EQ(pairsSorted(*field), pairsSorted(str(name)));  // infocmp sorts them
            else EXPECT_EQ(*field, str(name)) << name;
        }
        EXPECT_EQ(t.colors, num("colors"));
        EXPECT_EQ(t.ncv, num("ncv"));
        // A flag is listed with the value "", so its presence in the map is what counts and not
        // its value.
        EXPECT_EQ(t.bce, caps.count("bce") == 1);
        // The map holds flags, numbers and strings together, so RGB counts here in whichever of
        // its forms the entry has it.
        EXPECT_EQ(t.rgb, caps.count("RGB") == 1);
        EXPECT_EQ(t.tc, caps.count("Tc") == 1);
    }
}

// The extended section's RGB in its three forms, and Tc, in entries compiled
// here from source (tic), beside one that cancels a standard string.
TEST(TermCaps, TheExtendedSectionIsReadInEachForm) {
    // An array and not a pointer to a literal, because mkdtemp writes the name it chose over the
    // X's.
    char dir[] = "/tmp/tmx-terminfo-XXXXXX";
    ASSERT_NE(::mkdtemp(dir), nullptr);
    const std::string src = std::string(dir) + "/src";
    std::FILE* f = std::fopen(src.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("t-flag|flag,\n\tcolors#0x1000000, RGB, Tc, setaf=\\E[38;2;%p1%dm, smxx=\\E[9m, rmxx=\\E[29m,\n"
               "t-num|number,\n\tcolors#256, RGB#8, el=\\E[K,\n"
               "t-str|string,\n\tRGB=8/8/8, Xy=abc, XF, XN#3, rep=%p1%c\\E[%p2%{1}%-%db,\n"
               "t-none|no extended section,\n\tcolors#8, el@, use=vt100,\n",
               f);
    std::fclose(f);
    int rc = 0;
    // -x keeps the names that are not standard, such as RGB and Xy. tic resolves use=vt100 while
    // it compiles, before TERMINFO points at the new directory, which has no vt100.
    std::string log = run("tic -x -o '" + std::string(dir) + "' '" + src + "' 2>&1", &rc);
    ASSERT_EQ(rc, 0) << "tic (ncurses-bin) is needed: " << log;
    // From here the entries are looked up in the new directory. It is unset at the end, because
    // later tests in this process need the system's entries.
    ASSERT_EQ(::setenv("TERMINFO", dir, 1), 0);
    TermStrings t;
    ASSERT_TRUE(pf::internal::readTermStrings("t-flag", t));
    EXPECT_TRUE(t.rgb);
    EXPECT_TRUE(t.tc);
    // 16777216 does not fit into 16 bits, so this entry also has the reader take numbers stored in
    // 32 bits.
    EXPECT_EQ(t.colors, 0x1000000);
    EXPECT_EQ(t.smxx, "\x1b[9m");
    EXPECT_EQ(t.rmxx, "\x1b[29m");
    // The same t is used again on purpose: Tc is still true from t-flag and must come back false,
    // so a read has to reset what the new entry lacks.
    ASSERT_TRUE(pf::internal::readTermStrings("t-num", t));
    EXPECT_TRUE(t.rgb);
    EXPECT_FALSE(t.tc);
    EXPECT_EQ(t.colors, 256);
    EXPECT_EQ(t.el, "\x1b[K");
    ASSERT_TRUE(pf::internal::readTermStrings("t-str", t));
    EXPECT_TRUE(t.rgb);
    EXPECT_EQ(t.rep, "%p1%c\x1b[%p2%{1}%-%db");
    // This entry names no colors, so the 256 left by the entry before has to become -1.
    EXPECT_EQ(t.colors, -1);
    ASSERT_TRUE(pf::internal::readTermStrings("t-none", t));
    EXPECT_FALSE(t.rgb);
    EXPECT_EQ(t.colors, 8);
    EXPECT_EQ(t.el, "") << "a cancelled string is none";
    EXPECT_EQ(t.ed, "\x1b[J") << "the rest comes from the entry it uses";
    ::unsetenv("TERMINFO");
    run("rm -rf '" + std::string(dir) + "'");
}

// A broken extended section leaves the standard part as it is.
TEST(TermCaps, ABrokenExtendedSectionLeavesTheStandardPart) {
    TermStrings whole;
    ASSERT_TRUE(pf::internal::readTermStrings("xterm-direct", whole));
    // Takes the compiled file from the first directory infocmp -D names, else from the usual one;
    // entries lie under the first letter of their name.
    std::string bytes = run("cat \"$(infocmp -D | head -1)\"/x/xterm-direct 2>/dev/null || cat /usr/share/terminfo/x/xterm-direct");
    ASSERT_FALSE(bytes.empty());
    TermStrings t;
    ASSERT_TRUE(pf::internal::parseTermStrings(bytes, t));
    EXPECT_TRUE(t.rgb);
    // Cut anywhere inside the extended section: the standard strings stay.
    for (std::size_t cut = bytes.size(); cut-- > bytes.size() - 120;) {
        // The condition lowers cut before the body runs, so the cuts go from one byte short of the
        // whole down to 120 bytes short. The parse must succeed each time, with the flag from the
        // extended section gone.
        ASSERT_TRUE(pf::internal::parseTermStrings(bytes.substr(0, cut), t)) << cut;
        EXPECT_EQ(t.setaf, whole.setaf) << cut;
        EXPECT_FALSE(t.rgb) << cut;
    }
}

// Each parameterised string of each entry, with a spread of parameters,
// expanded as tput expands it.
TEST(TermCaps, ParameterisedStringsExpandAsTputExpandsThem) {
    // cup's parameters count from 0 and the sequence from 1, so 4 9 comes out as 5;10.
    ASSERT_EQ(run("tput -T xterm cup 4 9"), "\x1b[5;10H") << "tput (ncurses-bin) is needed as the oracle";
    struct Case {
        const char* cap;
        std::vector<std::vector<int>> params;
    };
    // The colours lie on both sides of the limits where a setaf of 256 colours changes its form: 7
    // and 8, 15 and 16. The six-digit values are for entries with direct colour.
    const Case cases[] = {
        {"setaf", {{0}, {7}, {8}, {15}, {16}, {196}, {255}, {0x123456}, {0xffffff}}},
        {"setab", {{0}, {7}, {9}, {15}, {17}, {231}, {0xabcdef}}},
        {"cup", {{0, 0}, {4, 9}, {24, 79}, {254, 254}}},
        {"csr", {{0, 23}, {3, 10}}},
        {"hpa", {{0}, {79}}}, {"vpa", {{0}, {23}}},
        {"ech", {{1}, {12}}}, {"indn", {{1}, {5}}}, {"rin", {{2}}}, {"il", {{3}}}, {"dl", {{4}}},
        {"rep", {{'x', 2}, {'-', 80}}},
    };
    for (const char* term : kTerminals) {
        TermStrings t;
        ASSERT_TRUE(pf::internal::readTermStrings(term, t)) << term;
        const std::map<std::string, const std::string*> fields = {
            {"setaf", &t.setaf}, {"setab", &t.setab}, {"cup", &t.cup}, {"csr", &t.csr}, {"hpa", &t.hpa},
            {"vpa", &t.vpa}, {"ech", &t.ech}, {"indn", &t.indn}, {"rin", &t.rin}, {"il", &t.il}, {"dl", &t.dl},
            {"rep", &t.rep}};
        for (const Case& c : cases) {
            // at() throws for a capability missing from the map, so a new row in the cases needs
            // its field above as well.
            const std::string& cap = *fields.at(c.cap);
            if (cap.empty()) continue;
            for (const auto& p : c.params) {
                // Matches setaf and setab alike. An entry of 8 colours is asked for 0 and 7 only,
                // and one without colors (-1) for none.
                if (std::string(c.cap).substr(0, 4) == "seta" && p[0] >= t.colors) continue;
                std::string cmd = std::string("tput -T '") + term + "' " + c.cap;
                // Parameters go to tput as decimal numbers; the character 'x' of rep is an int in
                // the table already and goes as 120.
                for (int v : p) cmd += " " + std::to_string(v);
                // A case has one or two parameters; a third would reach tput but not expandCap.
                std::string ours = p.size() == 1 ? pf::internal::expandCap(cap, {p[0]}) : pf::internal::expandCap(cap, {p[0], p[1]});
                EXPECT_EQ(ours, unescape(run(cmd))) << term << " " << c.cap << " " << p[0];
            }
        }
    }
}

// The language's operators, each against the value worked out by hand.
TEST(TermCaps, TheOperatorsOfTheLanguage) {
    // Operands are pushed in order and the later one is the right-hand side: 3 and 4 with %- give
    // -1, 9 and 2 with %m give 1. A division by zero gives 0, and %i adds one to the first two
    // parameters. %Pa stores 4 and two %ga fetch it, so the sum is 8. In the nested conditions,
    // {1, 0} takes the outer %t and the inner %e, hence "B.", while {0, 1} skips the whole inner
    // condition to the outer %e, hence "C.".
    struct Case {
        const char* cap;
        std::vector<int> params;
        const char* want;
    } cases[] = {
        {"%p1%p2%+%d", {3, 4}, "7"},  {"%p1%p2%-%d", {3, 4}, "-1"}, {"%p1%p2%*%d", {3, 4}, "12"},
        {"%p1%p2%/%d", {9, 2}, "4"},  {"%p1%p2%m%d", {9, 2}, "1"},  {"%p1%{0}%/%d", {9}, "0"},
        {"%p1%p2%&%d", {6, 3}, "2"},  {"%p1%p2%|%d", {6, 3}, "7"},  {"%p1%p2%^%d", {6, 3}, "5"},
        {"%p1%!%d", {0}, "1"},        {"%p1%~%d", {0}, "-1"},      {"%p1%p2%A%d", {1, 0}, "0"},
        {"%p1%p2%O%d", {1, 0}, "1"},  {"%p1%p2%=%d", {2, 2}, "1"},  {"%p1%p2%<%d", {1, 2}, "1"},
        {"%p1%p2%>%d", {1, 2}, "0"},  {"%i%p1%d;%p2%d", {0, 0}, "1;1"}, {"%p1%03d", {7}, "007"},
        {"%p1%x", {255}, "ff"},       {"%p1%X", {255}, "FF"},      {"%p1%o", {8}, "10"},
        {"%p1%:-3d|", {5}, "5  |"},   {"%'A'%c", {}, "A"},         {"%{65}%c%%", {}, "A%"},
        {"%p1%Pa%ga%ga%+%d", {4}, "8"}, {"%p1%PZ%gZ%d", {6}, "6"},
        {"%?%p1%t1%e2%;", {1}, "1"},  {"%?%p1%t1%e2%;", {0}, "2"},
        {"%?%p1%{1}%=%ta%e%p1%{2}%=%tb%ec%;", {2}, "b"},
        {"%?%p1%t%?%p2%tA%eB%;%eC%;.", {1, 0}, "B."}, {"%?%p1%t%?%p2%tA%eB%;%eC%;.", {0, 1}, "C."},
        {"%p9%d", {1, 2, 3, 4, 5, 6, 7, 8, 9}, "9"},
    };
    for (const Case& c : cases) {
        std::string got;
        const auto& p = c.params;
        switch (p.size()) {
        case 0: got = pf::internal::expandCap(c.cap); break;
        case 1: got = pf::internal::expandCap(c.cap, {p[0]}); break;
        case 2: got = pf::internal::expandCap(c.cap, {p[0], p[1]}); break;
        // Reads nine parameters, so a case has none, one, two or at least nine; with three to
        // eight this would read past the vector's end.
        default: got = pf::internal::expandCap(c.cap, {p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8]}); break;
        }
        EXPECT_EQ(got, c.want) << c.cap;
    }
}

}  // namespace
