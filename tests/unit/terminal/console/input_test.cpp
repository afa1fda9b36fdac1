// The event read for new programs (input.h) on a real terminal
// (pty_child.h): keys with their typed text, pastes as one event, mouse
// reports with double clicks, resizes of any size, and events put back.
#include <gtest/gtest.h>
#include <poll.h>

#include <cstdio>
#include <string>

#include <textmodes/platform/private/links.h>
#include <textmodes/platform/runtime/runtime.h>
#include <textmodes/platform/terminal/console.h>
#include <textmodes/platform/terminal/editline.h>
#include <textmodes/platform/terminal/input.h>
#include <textmodes/platform/terminal/private/surface.h>
#include <textmodes/platform/terminal/screen.h>
#include <textmodes/platform/text/numtext.h>
#include "unit/terminal/console/pty_child.h"

namespace {

using console_test::Terminal;

void say(std::string_view text) { pf::conWriteLn(ShortString("[") + ShortString(text) + "]"); }

// Bytes as hex, so that any text passes the console's code page 437 output unchanged.
std::string hexBytes(std::string_view s) {
    std::string out;
    for (char c : s) out += pf::hexStr(static_cast<unsigned char>(c), 2).str();
    return out;
}

std::string hexOf(std::string_view utf8) { return hexBytes(utf8); }

// An event as one line.
std::string describe(const tmx::Event& e) {
    switch (e.kind) {
        case tmx::EventKind::None: return "none";
        case tmx::EventKind::Key: return "key " + pf::hexStr(e.key, 4).str() + " " + hexBytes(e.text);
        case tmx::EventKind::Paste: return "paste " + hexBytes(e.text);
        case tmx::EventKind::Resize:
            return "resize " + std::to_string(e.size.columns) + "x" + std::to_string(e.size.rows);
        case tmx::EventKind::Mouse: {
            const tmx::Mouse& m = e.mouse;
            std::string s = "mouse " + std::to_string(static_cast<int>(m.button)) + " " + std::to_string(m.row) + "," +
                            std::to_string(m.col) + (m.press ? " down" : " up");
            if (m.shift) s += " shift";
            if (m.alt) s += " alt";
            if (m.ctrl) s += " ctrl";
            if (m.motion) s += " motion";
            if (m.doubleClick) s += " double";
            return s;
        }
    }
    return "?";
}

// Says every event until the key q.
void sayEvents() {
    for (;;) {
        tmx::Event e = tmx::readEvent();
        say(describe(e));
        if (e.kind == tmx::EventKind::Key && e.key == 0x1071) return;
    }
}

// What the child said, in order, one line each, without the terminal's own sequences around it.
std::string said(const std::string& out) {
    std::string lines;
    for (std::size_t i = out.find('['); i != std::string::npos; i = out.find('[', i + 1)) {
        std::size_t end = out.find_first_of("[]\x1b", i + 1);
        if (end != std::string::npos && out[end] == ']') lines += out.substr(i + 1, end - i - 1) + "\n";
    }
    return lines;
}

// The line for a key, as describe gives it.
std::string keyLine(std::uint16_t code, std::string_view text) {
    return "[key " + pf::hexStr(code, 4).str() + " " + hexOf(text) + "]";
}

TEST(Input, EveryTypedCharacterArrivesAsItsTextBesideItsClassicCode) {
    Terminal t(80, 25, "xterm-256color", sayEvents);
    ASSERT_TRUE(t.waitRaw());
    struct Case {
        const char* bytes;
        std::uint16_t code;
        const char* text;
    } cases[] = {
        {"a", 0x1E61, "a"},
        {"\xc3\xa9", 0x0082, "\xc3\xa9"},              // é: its code page 437 code
        {"\xc3\xb1", 0x00A4, "\xc3\xb1"},              // ñ
        {"\xe2\x82\xac", 0x003F, "\xe2\x82\xac"},      // €: '?' in code page 437, its text whole
        {"\xe6\x97\xa5", 0x003F, "\xe6\x97\xa5"},      // 日
        {"\xf0\x9f\x99\x82", 0x003F, "\xf0\x9f\x99\x82"},  // 🙂
        {"e\xcc\x81", 0x1265, "e\xcc\x81"},            // e and a combining acute in one read: one cluster
        {"\xf0\x9f\x87\xab\xf0\x9f\x87\xb7", 0x003F, "\xf0\x9f\x87\xab\xf0\x9f\x87\xb7"},  // a flag
        {"\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x92\xbb", 0x003F,
         "\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x92\xbb"},  // a ZWJ sequence
        {"\xf0\x9f\x91\x8d\xf0\x9f\x8f\xbd", 0x003F, "\xf0\x9f\x91\x8d\xf0\x9f\x8f\xbd"},  // a skin tone
        {"\x1b[A", 0x4800, ""},                         // a key without a character
        {"\r", 0x1C0D, ""},                             // control keys type no text
        {"\x7f", 0x0E08, ""},
        {"\x1b" "a", 0x1E00, ""},                       // ESC and a letter in one read: Alt-A
        {"\x1b" "5", 0x7C00, ""},                       // Alt-5
        {"\x1b[1;5P", 0x5E00, ""},                      // Ctrl-F1
        {"\xc0\x83", 0x003F, "\xef\xbf\xbd"},           // an overlong form: '?' and U+FFFD
    };
    std::size_t from = t.output.size();
    for (const Case& c : cases) {
        t.send(c.bytes);
        std::string want = keyLine(c.code, c.text);
        ASSERT_TRUE(t.readUntil([&](const std::string& out) { return out.find(want, from) != std::string::npos; }))
            << "for " << hexBytes(c.bytes) << " want " << want << "\n" << t.output.substr(from);
        from = t.output.find(want, from) + want.size();
    }
    // Two characters of one read are two keys.
    t.send("xyq");
    EXPECT_EQ(t.exitCode(), 0);
    EXPECT_NE(t.output.find(keyLine(0x2D78, "x") + "\r\n" + keyLine(0x1579, "y")), std::string::npos) << t.output;
}

TEST(Input, APasteIsOneEventWithItsWholeTextAndLineEndsAsLF) {
    Terminal t(80, 25, "xterm-256color", [] {
        say(describe(tmx::readEvent(0)));   // nothing waits: the limit passes
        sayEvents();
    });
    ASSERT_TRUE(t.readUntil("\x1b[?2004h")) << "bracketed paste asked for";
    ASSERT_TRUE(t.readUntil("[none]"));
    // As terminals paste: LF sent as CR, so CR CR is a line end of CR LF; keys and mouse reports inside are no text.
    t.send("\x1b[200~milk\r\reggs\rbread\r\nfrom \xc3\xa9t\xc3\xa9\tx\x1b[A\x01\x1b[201~");
    ASSERT_TRUE(t.readUntil("[paste"));
    t.send("\x1b[200~part one ");   // a paste in two writes, a key after it
    t.send("part two\x1b[201~z");
    // an empty paste gives nothing; a paste's characters are never keys
    t.send("\x1b[200~\x1b[201~\x1b[200~q\x1b[201~q");
    EXPECT_EQ(t.exitCode(), 0);
    EXPECT_NE(t.output.find("[paste " + hexOf("milk\neggs\nbread\nfrom \xc3\xa9t\xc3\xa9\tx") + "]\r\n"),
              std::string::npos)
        << t.output;
    EXPECT_NE(t.output.find("[paste " + hexOf("part one part two") + "]\r\n" + keyLine(0x2C7A, "z") + "\r\n[paste " +
                            hexOf("q") + "]\r\n" + keyLine(0x1071, "q")),
              std::string::npos)
        << t.output;
}

TEST(Input, TheClassicKeyReadsStillTakeAPastesCharactersAsKeys) {
    Terminal t(80, 25, "xterm-256color", [] {
        say("line " + pf::conReadLine().str());   // a line read turns bracketed paste on
        for (int i = 0; i < 2; ++i) say(pf::hexStr(pf::conReadKeyWord(), 4).view());
    });
    ASSERT_TRUE(t.readUntil("\x1b[?2004h"));
    t.send("\x1b[200~ab\rde\x1b[201~");
    EXPECT_EQ(t.exitCode(), 0);
    EXPECT_NE(t.output.find("[line ab]\r\n[2064]\r\n[1265]"), std::string::npos) << t.output;
}

TEST(Input, TheRestOfAPasteTheClassicEditingLineEndedInComesAsOnePasteEvent) {
    Terminal t(80, 25, "xterm-256color", [] {
        pf::EditField f;
        f.row = 2;
        ShortString text;
        pf::conEditLine(text, f);   // ends at the paste's first line end
        say("line " + text.str());
        sayEvents();
    });
    ASSERT_TRUE(t.readUntil("\x1b[?2004h"));
    t.send("\x1b[200~milk\r\reggs\r\rbread\r\x1b[201~q");   // as a terminal pastes milk LF eggs LF bread LF
    EXPECT_EQ(t.exitCode(), 0);
    EXPECT_EQ(said(t.output), "line milk\npaste " + hexOf("eggs\nbread\n") + "\n");
}

TEST(Input, MouseReportsGiveButtonsTheWheelModifiersAndADoubleClick) {
    Terminal t(80, 25, "xterm-256color", [] {
        pf::clrScr();   // the screen is the kit's: reports can be had
        tmx::mouseEvents(true);
        sayEvents();
    });
    ASSERT_TRUE(t.readUntil("\x1b[?1006h"));
    t.send("\x1b[<0;7;3M\x1b[<0;7;3m\x1b[<0;7;3M");       // press, release, press again soon on the same cell
    t.send("\x1b[<0;7;3M");                                 // a third press is no second double click
    t.send("\x1b[<2;8;3M\x1b[<0;9;3M");                     // another button, another cell: none either
    t.send("\x1b[<64;1;2M\x1b[<65;1;2M\x1b[<66;1;2M");      // the wheel; sideways names no button
    t.send("\x1b[<28;5;6M\x1b[<33;5;6M\x1b[<1;300;200M");   // Shift Alt Ctrl; a move with the middle one held
    t.send("q");
    EXPECT_EQ(t.exitCode(), 0);
    EXPECT_EQ(said(t.output),
              "mouse 0 3,7 down\nmouse 0 3,7 up\nmouse 0 3,7 down double\nmouse 0 3,7 down\n"
              "mouse 2 3,8 down\nmouse 0 3,9 down\nmouse 3 2,1 down\nmouse 4 2,1 down\n"
              "mouse 0 6,5 down shift alt ctrl\nmouse 1 6,5 down motion\nmouse 1 200,300 down\n");
}

TEST(Input, AResizeIsToldOnceForEachNewSizeHoweverLargeAndTheScreenTakesIt) {
    Terminal t(80, 25, "xterm-256color", [] {
        for (;;) {
            tmx::Event e = tmx::readEvent();
            if (e.kind == tmx::EventKind::Key) break;
            say(describe(e) + " " + pf::intStr(pf::internal::surface().width).str() + "x" +
                pf::intStr(pf::internal::surface().height).str());
        }
    });
    ASSERT_TRUE(t.waitRaw());
    ASSERT_TRUE(t.readUntil("\x1b[?2004h"));
    t.resize(1000, 300);
    ASSERT_TRUE(t.readUntil("[resize 1000x300 1000x300]"));
    t.resize(1000, 300);   // the same size: nothing to tell
    t.resize(60, 20);
    ASSERT_TRUE(t.readUntil("[resize 60x20 60x20]"));
    t.send("q");
    EXPECT_EQ(t.exitCode(), 0);
    EXPECT_EQ(said(t.output), "resize 1000x300 1000x300\nresize 60x20 60x20\n");
}

TEST(Input, AnEventPutBackIsReadFirstAndEventWaitingSeesIt) {
    Terminal t(80, 25, "xterm-256color", [] {
        say(tmx::eventWaiting() ? "waiting" : "nothing");
        tmx::Event e;
        e.kind = tmx::EventKind::Paste;
        e.text = "rest\n";
        tmx::pushEvent(e);
        say(tmx::eventWaiting() ? "waiting" : "nothing");
        say(describe(tmx::readEvent(0)));
        say(describe(tmx::readEvent(0)));
        say("send");
        while (!tmx::eventWaiting()) {
            pollfd p{pf::internal::consoleOutput(), POLLIN, 0};
            ::poll(&p, 1, -1);
        }
        say("came");
        say(describe(tmx::readEvent()));
    });
    ASSERT_TRUE(t.readUntil("[send]"));
    t.send("\x1b[200~ab\x1b[201~");
    EXPECT_EQ(t.exitCode(), 0);
    EXPECT_EQ(said(t.output), "nothing\nwaiting\npaste " + hexOf("rest\n") + "\nnone\nsend\ncame\npaste " +
                                  hexOf("ab") + "\n");
}

}  // namespace
