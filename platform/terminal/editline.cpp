// The editing line on the event read (events.cpp) and the screen kit.
#include <textmodes/platform/terminal/editline.h>

#include <algorithm>
#include <string>

#include <textmodes/platform/runtime/runtime.h>
#include <textmodes/platform/terminal/console.h>
#include <textmodes/platform/terminal/screen.h>
#include "private/console_state.h"
#include "private/console_input.h"
#include "private/surface.h"

namespace pf {
namespace {

constexpr std::uint16_t kCtrlLeft = 0x7300, kCtrlRight = 0x7400;

struct Editor {
    Editor(const EditField& f, std::string_view initial) : field(f), text(initial), pos(text.size()) {}

    EditField field;         // the caller's, moved where refreshField says
    std::string text;        // what is typed so far
    std::size_t pos;         // the cursor, 0 to text.size()
    std::size_t offset = 0;  // the first character shown
    bool overwrite = false;
    int back = -1;           // the history line shown (-1: the line being typed)
    std::string typed;       // the line being typed, while a history line is shown

    // The cells the field has: its width, cut at the window's right edge.
    int width() const {
        const internal::Rect& window = internal::surface().window;
        int room = window.x2 - (window.x1 + field.col - 1) + 1;
        int w = field.width > 0 ? std::min(field.width, room) : room;
        return std::max(1, w);
    }

    void draw() {
        const std::size_t w = static_cast<std::size_t>(width());
        if (pos < offset) offset = pos;
        if (pos >= offset + w) offset = pos - w + 1;
        // A text that shrank scrolls back: no more of the field is left
        // empty than the cell after the text, where the cursor may stand.
        if (text.size() + 1 > w) offset = std::min(offset, text.size() + 1 - w);
        else offset = 0;
        std::string shown = text.substr(std::min(offset, text.size()), w);
        shown.resize(w, ' ');
        writeAtWindow(shown, field.row, field.col, field.attr);
        gotoXY(field.col + static_cast<int>(pos - offset), field.row);
    }

    bool blankAt(std::size_t i) const { return text[i] == ' '; }
    std::size_t wordLeft() const {
        std::size_t i = pos;
        while (i > 0 && blankAt(i - 1)) --i;
        while (i > 0 && !blankAt(i - 1)) --i;
        return i;
    }
    std::size_t wordRight() const {
        std::size_t i = pos;
        while (i < text.size() && !blankAt(i)) ++i;
        while (i < text.size() && blankAt(i)) ++i;
        return i;
    }

    void type(char c) {
        if (overwrite && pos < text.size()) {
            text[pos++] = c;
        } else if (text.size() < field.maxLength) {
            text.insert(pos++, 1, c);
        }
    }

    // Up (older, step +1) and Down (newer, step -1) through the history.
    void recall(int step) {
        if (field.history == nullptr || field.history->line == nullptr) return;
        int to = back + step;
        if (to < -1) return;
        ShortString line;
        if (to >= 0 && !field.history->line(field.history->context, to, line)) return;
        if (back == -1) typed = text;
        back = to;
        text = to >= 0 ? line.str() : typed;
        if (text.size() > field.maxLength) text.resize(field.maxLength);
        pos = text.size();
    }

    // One key; false when it ends the line (with `end` set).
    bool key(std::uint16_t k, EditEnd& end) {
        const std::uint8_t c = k & 0xFF;
        switch (k) {
            case kKeyLeft: if (pos > 0) --pos; return true;
            case kKeyRight: if (pos < text.size()) ++pos; return true;
            case kKeyHome: pos = 0; return true;
            case kKeyEnd: pos = text.size(); return true;
            case kCtrlLeft: pos = wordLeft(); return true;
            case kCtrlRight: pos = wordRight(); return true;
            case kKeyDel: if (pos < text.size()) text.erase(pos, 1); return true;
            case kKeyIns: overwrite = !overwrite; return true;
            case kKeyUp: recall(+1); return true;
            case kKeyDown: recall(-1); return true;
            default: break;
        }
        if (c == 13 || c == 10) return end = EditEnd::Enter, false;
        if (k == kKeyEsc) return end = EditEnd::Esc, false;
        if (c == 3) return end = EditEnd::CtrlC, false;
        if (c == 4 && text.empty()) return end = EditEnd::EndOfInput, false;
        if (c == 8) {
            if (pos > 0) text.erase(--pos, 1);
        } else if (c == 0x15) {   // Ctrl-U
            text.erase(0, pos);
            pos = 0;
        } else if (c == 0x0B) {   // Ctrl-K
            text.erase(pos);
        } else if (c >= 32) {
            type(static_cast<char>(c));
        }
        return true;
    }
};

}  // namespace

EditEnd conEditLine(ShortString& text, const EditField& field) {
    Editor e(field, text.view().substr(0, field.maxLength));
    const bool wasVisible = cursorVisible();
    normalCursor();
    EditEnd end = EditEnd::Enter;
    console::beforeRead();
    console::enterPasteMode();   // as in every line read: a paste is told from typing
    for (;;) {
        e.draw();
        bool atEnd = false;
        const bool refreshes = e.field.refresh != nullptr || e.field.refreshField != nullptr;
        Event ev = internal::nextEvent(refreshes ? e.field.refreshMs : -1, true, atEnd);
        if (atEnd) {
            end = EditEnd::EndOfInput;
            break;
        }
        if (ev.kind == EventKind::Key) {
            const std::uint8_t c = ev.key & 0xFF;
            // A pasted text is text: its line ends end the line, its other
            // control codes and keys without a character are no commands.
            if (console::con.keyPasted && c < 32 && c != 13 && c != 10) continue;
            if (c == 3 && !internal::consoleCtrlCIsKey()) {
                conWriteLn("^C");   // the classic line read's way out
                halt(130);
            }
            if (!e.key(ev.key, end)) {
                if (end == EditEnd::Enter) internal::consoleLineEnded(ev.key & 0xFF);
                break;
            }
        } else if (ev.kind != EventKind::Mouse && refreshes) {
            const bool resized = ev.kind == EventKind::Resize;
            if (e.field.refresh != nullptr) e.field.refresh(e.field.refreshContext, resized);
            if (e.field.refreshField != nullptr) e.field.refreshField(e.field.refreshContext, e.field, resized);
        }
    }
    if (end != EditEnd::Esc) text = ShortString(e.text);
    if (!wasVisible) hideCursor();
    return end;
}

}  // namespace pf
