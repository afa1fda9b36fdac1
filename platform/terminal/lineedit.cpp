// The editing line for new programs: the model (lineedit_model.cpp) drawn
// with the screen routines and fed by the event read.
#include <textmodes/platform/terminal/lineedit.h>

#include <algorithm>

#include <textmodes/platform/terminal/keys.h>
#include <textmodes/platform/text/cp437.h>
#include "private/line_model.h"

namespace tmx {
namespace {

constexpr std::uint16_t kCtrlLeft = 0x7300, kCtrlRight = 0x7400;
constexpr std::uint16_t kEndOfInput = 0x0003;   // Ctrl-Break, as a read gives the end of input (Ctrl-C is 0x2E03)

// The columns the field has: its width, cut at the screen's right edge.
int fieldWidth(const LineField& field) {
    const int room = screenSize().columns - field.col + 1;
    return std::max(1, field.width > 0 ? std::min(field.width, room) : room);
}

void draw(internal::LineModel& line, const LineField& field) {
    const int width = fieldWidth(field);
    const internal::LineModel::View v = line.view(width);
    putPadded(field.row, field.col, line.text(), field.style, width, v.skip);
    showCursorAt(field.row, field.col + v.cursorColumn);
}

// A key's edit; false when the key ends the line (with `result` set).
bool edit(internal::LineModel& line, const LineField& field, const Event& ev, EditResult& result) {
    const std::uint8_t c = ev.key & 0xFF;
    switch (ev.key) {
        case pf::kKeyLeft: line.left(); return true;
        case pf::kKeyRight: line.right(); return true;
        case pf::kKeyHome: line.home(); return true;
        case pf::kKeyEnd: line.end(); return true;
        case kCtrlLeft: line.wordLeft(); return true;
        case kCtrlRight: line.wordRight(); return true;
        case pf::kKeyDel: line.del(); return true;
        case pf::kKeyIns: line.toggleOverwrite(); return true;
        case pf::kKeyUp: line.recall(+1, field.history); return true;
        case pf::kKeyDown: line.recall(-1, field.history); return true;
        case pf::kKeyEsc: result = EditResult::Esc; return false;
        default: break;
    }
    if (c == 13 || c == 10) return result = EditResult::Enter, false;
    if (ev.key == kEndOfInput) return result = EditResult::EndOfInput, false;
    if (c == 3) return result = EditResult::CtrlC, false;
    if (c == 4 && line.text().empty()) return result = EditResult::EndOfInput, false;
    if (c == 8) line.backspace();
    else if (c == 0x15) line.cutBefore();
    else if (c == 0x0B) line.cutAfter();
    else if (!ev.text.empty()) line.insert(ev.text);
    else if (c >= 32) line.insert(pf::toUtf8(std::string(1, static_cast<char>(c))));
    return true;
}

// A paste is text: its first line goes in, and a line end in it ends the
// line, the rest left as a paste for the program's next read.
bool paste(internal::LineModel& line, const Event& ev, EditResult& result) {
    const std::size_t end = ev.text.find('\n');
    line.insert(std::string_view(ev.text).substr(0, end));
    if (end == std::string::npos) return true;
    if (end + 1 < ev.text.size()) {
        Event rest;
        rest.kind = EventKind::Paste;
        rest.text = ev.text.substr(end + 1);
        pushEvent(rest);
    }
    result = EditResult::Enter;
    return false;
}

}  // namespace

EditResult editLine(std::string& text, LineField& field) {
    internal::LineModel line(text, field.maxClusters);
    EditResult result = EditResult::Enter;
    const bool ticks = field.onTick && field.tickMs > 0;
    for (bool going = true; going;) {
        draw(line, field);
        const Event ev = readEvent(ticks ? field.tickMs : -1);
        switch (ev.kind) {
            case EventKind::None:
                if (!ticks) {   // nothing more will come
                    result = EditResult::EndOfInput;
                    going = false;
                } else {
                    field.onTick(field, false);
                }
                break;
            case EventKind::Resize:
                if (field.onTick) field.onTick(field, true);
                break;
            case EventKind::Key:
            case EventKind::Paste:
                if (field.onEvent && field.onEvent(ev)) break;
                going = ev.kind == EventKind::Key ? edit(line, field, ev, result) : paste(line, ev, result);
                break;
            case EventKind::Mouse:
                if (field.onEvent) field.onEvent(ev);
                break;
        }
    }
    if (result != EditResult::Esc) {
        draw(line, field);   // as it ends: a paste's last characters shown too
        text = line.text();
    }
    hideCursorNow();
    return result;
}

}  // namespace tmx
