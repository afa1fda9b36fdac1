// Input for new programs: keys with their typed text, pastes as one event,
// mouse reports with double clicks, and the terminal's size, on the
// console's own read (console.cpp).
#include <textmodes/platform/terminal/input.h>

#include <time.h>

#include <deque>

#include <textmodes/platform/private/links.h>
#include <textmodes/platform/terminal/console.h>
#include <textmodes/platform/text/cp437.h>
#include <textmodes/platform/text/unicode.h>
#include "private/charset.h"
#include "private/console_input.h"
#include "private/console_state.h"
#include "private/surface.h"
#include "private/takeover.h"

namespace pf::internal {
namespace {

// The front of `pending` that can make up typed text: whole, valid UTF-8
// characters, no control codes (a cluster never reaches past them).
std::string_view textFront(std::string_view pending) {
    std::size_t end = 0;
    while (end < pending.size()) {
        const auto c = static_cast<unsigned char>(pending[end]);
        if (c < 0x20 || c == 0x7F) break;
        const tmx::Decoded d = tmx::decodeUtf8(pending.substr(end));
        if (!d.valid || (d.cp >= 0x80 && d.cp < 0xA0)) break;
        end += d.length;
    }
    return pending.substr(0, end);
}

// An Alt key of the PC for ESC and a character: Alt with a letter (the
// letter's scan code), a digit, '-' or '='; 0 for none.
std::uint16_t altKey(char c) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c >= 'a' && c <= 'z') return static_cast<std::uint16_t>(scanCodeOf(static_cast<std::uint8_t>(c)) << 8);
    if (c >= '1' && c <= '9') return static_cast<std::uint16_t>((0x78 + c - '1') << 8);
    if (c == '0') return 0x8100;
    if (c == '-') return 0x8200;
    if (c == '=') return 0x8300;
    return 0;
}

}  // namespace

std::string typedCharacter(std::string_view bytes) {
    auto b0 = static_cast<unsigned char>(bytes[0]);
    if (b0 < 0x80) return std::string(1, static_cast<char>(b0));
    std::string out;
    const Charset& cs = terminalCharset();
    if (!cs.utf8 && bytes.size() == 1 && cs.typed[b0 - 0x80] != 0) {
        tmx::appendUtf8(out, cs.typed[b0 - 0x80]);
        return out;
    }
    Utf8Char u = decodeUtf8(bytes);
    if (u.valid && u.length == bytes.size()) return std::string(bytes);
    tmx::appendUtf8(out, tmx::kReplacementChar);
    return out;
}

TypedKey typedKey(std::string_view pending, const KeyDecode& d) {
    std::string_view bytes = pending.substr(0, d.consumed);
    auto b0 = static_cast<unsigned char>(bytes[0]);
    if (b0 == 0x1B) {
        if (d.code == kKeyEsc && d.consumed == 1 && pending.size() >= 2) {
            if (std::uint16_t alt = altKey(pending[1])) return {alt, {}, 2};
        }
        // A sequence: the keypad's keys type their character.
        auto c = static_cast<unsigned char>(d.code & 0xFF);
        return {d.code, c >= 0x20 && c < 0x7F ? std::string(1, static_cast<char>(c)) : std::string(), d.consumed};
    }
    if (b0 < 0x20 || b0 == 0x7F) return {d.code, {}, d.consumed};
    TypedKey k{d.code, typedCharacter(bytes), d.consumed};
    if (!terminalCharset().utf8 || !tmx::decodeUtf8(bytes).valid) return k;
    // The rest of a cluster that came in the same read.
    const std::string_view front = textFront(pending);
    if (front.size() < d.consumed) return k;
    const std::size_t end = tmx::nextCluster(front, 0);
    if (end > k.consumed) {
        k.text.assign(front.substr(0, end));
        k.consumed = end;
    }
    return k;
}

void addPasted(std::string& text, bool& afterCr, std::string_view bytes, std::uint16_t code) {
    auto b0 = static_cast<unsigned char>(bytes[0]);
    if (b0 == 0x1B) return;   // a key's sequence inside a paste: no text
    if (b0 == '\r' || b0 == '\n') {
        if (afterCr) {
            afterCr = false;  // CR LF, CR CR: one line end
            return;
        }
        text += '\n';
        afterCr = b0 == '\r';
        return;
    }
    afterCr = false;
    if (b0 == '\t') text += '\t';
    if (b0 < 0x20 || b0 == 0x7F || (code & 0xFF) == 0) return;
    text += typedCharacter(bytes);
}

}  // namespace pf::internal

namespace tmx {
namespace {

using pf::internal::InputGot;

constexpr long long kDoubleClickNs = 500'000'000;   // a second press this soon is a double click

long long nowNs() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000000000LL + now.tv_nsec;
}

struct Input {
    std::deque<Event> pushed;
    bool started = false;  // the size below is known
    Size told;             // the size last told (at first the screen's)
    bool mouseAsked = false, mouseOn = false;
    struct Press {
        Mouse::Button button = Mouse::Button::None;
        int row = 0, col = 0;
        long long ns = 0;
        bool wasDouble = false;
    } last;
};

Input input;

// The size first told: the screen's when the first read starts.
void startSizes() {
    if (input.started) return;
    pf::internal::surfaceUnlimited();   // the screen of new programs: any size
    pf::internal::Surface& s = pf::internal::surface();
    input.started = true;
    input.told = {s.width, s.height};
}

// A change of the terminal's size since the last one told, the screen
// having taken it.
bool resized(Event& e) {
    startSizes();
    pf::internal::Surface& s = pf::internal::surface();
    Size now;
    if (!pf::internal::termSize(now.columns, now.rows)) return false;
    if (now.columns != s.width || now.rows != s.height) pf::internal::surfaceResize(now.columns, now.rows);
    if (now == input.told) return false;
    input.told = now;
    e.kind = EventKind::Resize;
    e.size = now;
    return true;
}

// A mouse report as an event; false for one that names no button (the
// wheel's sideways buttons).
bool mouseEvent(const pf::MouseReport& r, Event& e) {
    Mouse m;
    const int b = r.button;
    if (b & 64) {
        if ((b & 3) > 1 || (b & 128)) return false;
        m.button = (b & 3) == 0 ? Mouse::Button::WheelUp : Mouse::Button::WheelDown;
    } else {
        static constexpr Mouse::Button kButtons[4] = {Mouse::Button::Left, Mouse::Button::Middle,
                                                      Mouse::Button::Right, Mouse::Button::None};
        m.button = kButtons[b & 3];
    }
    m.row = r.row;
    m.col = r.column;
    m.press = r.press;
    m.shift = (b & 4) != 0;
    m.alt = (b & 8) != 0;
    m.ctrl = (b & 16) != 0;
    m.motion = (b & 32) != 0;
    const bool click = m.press && !m.motion && !(b & 64) && m.button != Mouse::Button::None;
    if (click) {
        const long long ns = nowNs();
        Input::Press& p = input.last;
        m.doubleClick = !p.wasDouble && p.button == m.button && p.row == m.row && p.col == m.col &&
                        ns - p.ns < kDoubleClickNs;
        p = {m.button, m.row, m.col, ns, m.doubleClick};
    }
    e.kind = EventKind::Mouse;
    e.mouse = m;
    return true;
}

// Mouse reports as the program asked, once the screen is the kit's.
void applyMouse() {
    if (!input.mouseAsked || !pf::internal::surfaceOwned()) return;
    pf::internal::surfaceMouse(input.mouseOn);
}

}  // namespace

Event readEvent(int timeoutMs) {
    if (!input.pushed.empty()) {
        Event e = std::move(input.pushed.front());
        input.pushed.pop_front();
        return e;
    }
    startSizes();   // before the terminal hears of the read: a resize from then on is told
    pf::console::beforeRead();
    pf::console::enterPasteMode();
    applyMouse();
    pf::internal::Deadline deadline(timeoutMs);
    for (;;) {
        const int seen = pf::internal::resizeCount();
        Event e;
        if (resized(e)) return e;
        pf::internal::InputWait w;
        w.timeoutMs = deadline.left();
        w.mouse = true;
        w.signals = true;
        w.resizes = seen;
        w.pastes = true;
        w.text = true;
        InputGot got = pf::internal::consoleInput(w);
        switch (got.kind) {
            case InputGot::Kind::Key:
                e.kind = EventKind::Key;
                e.key = got.key;
                e.text = std::move(got.text);
                return e;
            case InputGot::Kind::Paste:
                e.kind = EventKind::Paste;
                e.text = std::move(got.text);
                return e;
            case InputGot::Kind::Mouse:
                if (mouseEvent(got.mouse, e)) return e;
                break;
            case InputGot::Kind::None:
            case InputGot::Kind::End:
                return e;
            case InputGot::Kind::Signal:
                break;   // a resize, or a stop and continue: the size looked at again
        }
    }
}

bool eventWaiting() {
    if (!input.pushed.empty()) return true;
    if (input.started) {
        Size now;
        if (pf::internal::termSize(now.columns, now.rows) && !(now == input.told)) return true;
    }
    return pf::internal::consoleKeyWaiting(true);
}

void mouseEvents(bool on) {
    input.mouseAsked = true;
    input.mouseOn = on;
    applyMouse();
}

void pushEvent(const Event& event) { input.pushed.push_front(event); }

}  // namespace tmx
