// todo: a to-do list editor on the terminal.
//
//     todo [FILE]          (todo.txt when no file is named)
//
// The list fills the screen, the selected item on a coloured bar; a clock
// runs in the top right corner. Up, Down, PgUp, PgDn, Home and End move the
// bar, and so does a click on an item; Ins (or a) adds an item after it,
// Enter (or e) edits it, Del (or d) deletes it, F3 (or c) picks the bar's
// colour from the colour panel, F2 (or s) saves, Esc (or q) quits, asking
// first whether to save what changed. Ctrl-C asks the same, even while an
// item is being typed (what was typed is kept as an item). A paste adds
// each of its lines as an item (in the Add line too: its first line ends the
// line, the rest follow). The screen follows the terminal's size.
//
// The file is UTF-8 text, one item per line, and every item is kept as it
// is, whatever its characters or its length, and saved byte for byte. A
// save that cannot be made says why and keeps the list; one that would
// write over something the list did not read (a file another session
// changed since, lines the memory could not hold, a file that could not be
// read) asks first; a name that is not a plain file is never written
// (listfile.h has the rules, apart from the screen).
//
// Written against the screen and the input for new programs (UTF-8 text in
// styles; the event read, with pastes as events, mouse reports, resizes and a
// time limit for the clock; the editing line by grapheme cluster, with the
// list as its history) and the screen kit: the colour panel, a yes-or-no
// question, Ctrl-C as a key and an exit step with a context.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <textmodes/modules/colorpanel/colorpanel.h>
#include <textmodes/platform/runtime/clock.h>
#include <textmodes/platform/runtime/runtime.h>
#include <textmodes/platform/terminal/console.h>
#include <textmodes/platform/terminal/events.h>
#include <textmodes/platform/terminal/input.h>
#include <textmodes/platform/terminal/lineedit.h>
#include <textmodes/platform/terminal/canvas.h>
#include <textmodes/platform/terminal/screen.h>
#include <textmodes/platform/text/cp437.h>
#include <textmodes/platform/text/numtext.h>
#include <textmodes/platform/text/utf8.h>

#include "listfile.h"

namespace {

constexpr std::uint8_t kBarsAttr = 0x70;     // the title and help lines
constexpr std::uint8_t kItemAttr = 0x07;
constexpr std::uint8_t kFieldAttr = 0x1F;
constexpr std::uint16_t kKeyF2 = 0x3C00, kKeyF3 = 0x3D00, kKeyF4 = 0x3E00, kKeyCtrlC = 0x2E03;
constexpr int kClockMs = 1000;

struct App {
    todo::ListFile file;
    std::vector<std::string> items;   // UTF-8, each as typed or read
    int selected = 0;       // the bar's item, 0-based (0 also when the list is empty)
    int top = 0;            // the first item shown
    std::uint8_t barAttr = 0x1E;
    bool changed = false;
    std::string status;
};

// The program's one App: exit steps get it as their context, so it must
// outlive main's frame (a return from main runs them after its objects are gone).
App app;

int width() { return tmx::screenSize().columns; }
int height() { return tmx::screenSize().rows; }
int listRows() { return height() > 3 ? height() - 3 : 1; }   // between the title, the status and the help line
int count() { return static_cast<int>(app.items.size()); }

// ---- Drawing ----

// UTF-8 text on a row from `col`, cut or padded to `columns` cells: every
// character as the terminal draws it (wide ones in two cells, accents on
// their letters), broken UTF-8 and control characters as visible symbols.
void drawText(std::string_view utf8, int row, int col, int columns, std::uint8_t attr) {
    if (columns > 0) tmx::putPadded(row, col, utf8, tmx::classicStyle(attr), columns);
}

void drawClock() {
    pf::ClockTime t = pf::getTime();
    ShortString clock = pf::intStr(t.hour, 2) + ":" + pf::intStr(t.minute, 2) + ":" + pf::intStr(t.second, 2);
    for (std::size_t i = 0; i < clock.size(); ++i)
        if (clock.ch[i] == ' ') clock.ch[i] = '0';
    tmx::put(1, width() - static_cast<int>(clock.size()) + 1, pf::toUtf8(clock.view()), tmx::classicStyle(kBarsAttr));
}

void drawBars() {
    drawText(" To-do: " + app.file.path + (app.changed ? " *" : ""), 1, 1, width(), kBarsAttr);
    drawClock();
    drawText(" Ins add  Enter edit  Del delete  F2 save  F3 colour  Esc quit", height(), 1, width(), kBarsAttr);
    drawText(app.status, height() - 1, 1, width(), kItemAttr);
}

void drawList() {
    const int rows = listRows(), n = count();
    if (app.selected >= n) app.selected = n > 0 ? n - 1 : 0;
    if (app.selected < app.top) app.top = app.selected;
    if (app.selected >= app.top + rows) app.top = app.selected - rows + 1;
    for (int row = 0; row < rows; ++row) {
        const int index = app.top + row;
        if (index < n) {
            std::uint8_t attr = index == app.selected ? app.barAttr : kItemAttr;
            drawText(" " + app.items[static_cast<std::size_t>(index)], 2 + row, 1, width(), attr);
        } else {
            drawText(n == 0 && row == 0 ? " (no items: Ins adds one)" : "", 2 + row, 1, width(), kItemAttr);
        }
    }
}

void drawAll() {
    pf::hideCursor();
    drawBars();
    drawList();
}

void say(std::string text) {
    app.status = std::move(text);
    drawBars();
}

std::string number(std::size_t n, const char* one, const char* many) {
    return std::string(pf::intStr(static_cast<long long>(n)).view()) + " " + (n == 1 ? one : many);
}

// A question on the status line, No unless the user says yes.
bool ask(const std::string& question) {
    drawText("", height() - 1, 1, width(), kItemAttr);
    const std::string shown = pf::utf8ToCp437(question);
    return pf::yesOrNo(shown, height() - 1, 2, kItemAttr, false);
}

// ---- The file ----

void load() {
    todo::load(app.file, app.items);
    const todo::ListFile& f = app.file;
    const std::string& name = f.path;
    if (f.notPlain) return say(name + " is not a plain file: it is neither read nor written.");
    if (f.notRead)
        return say(name + " cannot be read (" + std::string(todo::errorText(f.error)) + "): saving asks first.");
    if (!f.stamp.exists && f.lines == 0) return say("A new list.");
    if (f.notHeld != 0)
        return say("Only " + number(app.items.size(), "item", "items") + " of " + number(f.lines, "line", "lines") +
                   " could be held: saving asks first.");
    say(number(app.items.size(), "item", "items") + " read.");
}

// Asks about everything that stands in the way; false when the save must not be made.
bool mayWriteOver() {
    for (todo::Hazard h : todo::hazards(app.file)) {
        switch (h) {
            case todo::Hazard::None: break;
            case todo::Hazard::NotPlain:
                say(app.file.path + " is not a plain file: not saved.");
                return false;
            case todo::Hazard::NotRead:
                if (!ask(app.file.path + " could not be read: replace it with this list? ")) return false;
                break;
            case todo::Hazard::ItemsNotHeld:
                if (!ask("Saving loses " + number(app.file.notHeld, "line", "lines") +
                         " of the file that memory could not hold: save? "))
                    return false;
                break;
            case todo::Hazard::ChangedSince:
                if (!ask(app.file.path + " changed since it was read: save over it? ")) return false;
                break;
        }
    }
    return true;
}

bool save() {
    if (!mayWriteOver()) {
        if (app.status.find("not saved") == std::string::npos) say("Not saved.");
        return false;
    }
    const todo::Saved r = todo::save(app.file, app.items);
    const std::string why = std::string(todo::errorText(r.error)) + ", error " +
                            std::string(pf::intStr(r.error).view());
    if (!r.inPlace) {
        say(app.file.path + " cannot be written (" + why + "): nothing saved, the list is kept.");
        return false;
    }
    app.changed = false;
    std::string s = "Saved " + number(app.items.size(), "item", "items") + ".";
    if (r.error != 0) s += " The folder could not be flushed to the disk (" + why + ").";
    say(s);
    return true;
}

// Ends the program, asking first whether to save what changed. A save that
// fails keeps the program and the list: the reason is on the status line.
void quit() {
    if (app.changed) {
        drawText("", height() - 1, 1, width(), kItemAttr);
        if (pf::yesOrNo("Save changes? ", height() - 1, 2, kItemAttr, true) && !save()) {
            drawAll();
            return;
        }
    }
    pf::halt(0);
}

// ---- Editing ----

// An item typed on the status line: Enter gives it (when not empty), Esc
// cancels. Ctrl-C and the end of input keep what was typed (`keep` runs on
// it) and then ask whether to save. The clock goes on while it is typed; at
// a new size the screen is laid out again and the line follows to the new
// status line, with its text and cursor.
bool typeItem(std::string_view prompt, std::string& text, void (*keep)(const std::string&)) {
    const std::string shown(prompt);
    drawText(shown, height() - 1, 1, width(), kItemAttr);
    tmx::LineField field;
    field.row = height() - 1;
    field.col = static_cast<int>(shown.size()) + 1;
    field.style = tmx::classicStyle(kFieldAttr);
    field.history = [](int back) -> std::optional<std::string> {
        if (back < 0 || back >= count()) return std::nullopt;
        return app.items[static_cast<std::size_t>(count() - 1 - back)];
    };
    field.tickMs = kClockMs;
    field.onTick = [shown](tmx::LineField& f, bool resized) {
        if (!resized) return drawClock();
        drawAll();
        drawText(shown, height() - 1, 1, width(), kItemAttr);
        f.row = height() - 1;
    };
    const tmx::EditResult end = tmx::editLine(text, field);
    app.status.clear();
    if (end == tmx::EditResult::CtrlC || end == tmx::EditResult::EndOfInput) {
        if (!text.empty()) keep(text);
        drawAll();
        quit();
        return false;
    }
    drawAll();
    return end == tmx::EditResult::Enter && !text.empty();
}

void addItem(const std::string& text) {
    const int at = count() == 0 ? 0 : app.selected + 1;
    app.items.insert(app.items.begin() + at, text);
    app.selected = at;
    app.changed = true;
}

void replaceItem(const std::string& text) {
    if (app.selected >= count()) return;
    app.items[static_cast<std::size_t>(app.selected)] = text;
    app.changed = true;
}

void add() {
    std::string text;
    if (typeItem(" Add: ", text, addItem)) addItem(text);
    drawAll();
}

void edit() {
    if (app.selected >= count()) return;
    std::string text = app.items[static_cast<std::size_t>(app.selected)];
    if (typeItem(" Edit: ", text, replaceItem)) replaceItem(text);
    drawAll();
}

void remove() {
    if (app.selected < count()) {
        app.items.erase(app.items.begin() + app.selected);
        app.changed = true;
    }
    drawAll();
}

// A paste is text, never keys: each of its lines an item, after the bar's
// (the rest of a paste whose first line ended the Add line comes here too).
void paste(std::string_view text) {
    std::size_t added = 0;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        if (end != 0) {
            addItem(std::string(text.substr(0, end)));
            ++added;
        }
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    drawAll();
    if (added != 0) say(number(added, "item", "items") + " pasted.");
}

void pickColour() {
    std::uint8_t picked = ColorPanel(0, 0, app.barAttr, pf::kDoubleLineFrame, 0, true, false, true, " Bar colour ");
    if (picked < 128) app.barAttr = picked;
    drawAll();   // the panel turns the mouse reports off as it goes: the next read turns them on again
}

void move(int by) {
    app.selected += by;
    if (app.selected >= count()) app.selected = count() - 1;
    if (app.selected < 0) app.selected = 0;
    drawList();
}

void click(const tmx::Mouse& m) {
    if (!m.press || m.motion || m.button != tmx::Mouse::Button::Left) return;   // left presses only
    int index = app.top + m.row - 2;
    if (m.row >= 2 && m.row < 2 + listRows() && index < count()) {
        app.selected = index;
        drawList();
    }
}

void key(std::uint16_t k) {
    const char c = static_cast<char>(k & 0xFF);
    if (k == pf::kKeyUp) return move(-1);
    if (k == pf::kKeyDown) return move(+1);
    if (k == pf::kKeyPgUp) return move(-listRows());
    if (k == pf::kKeyPgDn) return move(+listRows());
    if (k == pf::kKeyHome) return move(-count());
    if (k == pf::kKeyEnd) return move(+count());
    if (k == pf::kKeyIns || c == 'a') return add();
    if (k == pf::kKeyEnter || k == kKeyF4 || c == 'e') return edit();
    if (k == pf::kKeyDel || c == 'd') return remove();
    if (k == kKeyF2 || c == 's') {
        save();
        return;
    }
    if (k == kKeyF3 || c == 'c') return pickColour();
    if (k == pf::kKeyEsc || k == kKeyCtrlC || c == 'q' || c == 3) quit();   // 3 also at the end of input
}

}  // namespace

int main(int argc, char** argv) {
    pf::startUp(argc, argv);
    app.file.path = argc > 1 ? argv[1] : "todo.txt";
    // Every way out releases the items, halt and the fatal error included.
    pf::onExit([](void* context) { std::vector<std::string>().swap(static_cast<App*>(context)->items); }, &app);
    pf::conCtrlCKey(true);
    pf::screenFollows(true);
    pf::clrScr();
    tmx::mouseEvents(true);
    load();
    drawAll();
    for (;;) {
        tmx::Event e = tmx::readEvent(kClockMs);
        switch (e.kind) {
            case tmx::EventKind::None: drawClock(); break;
            case tmx::EventKind::Resize: drawAll(); break;
            case tmx::EventKind::Mouse: click(e.mouse); break;
            case tmx::EventKind::Key: key(e.key); break;
            case tmx::EventKind::Paste: paste(e.text); break;
        }
    }
}
