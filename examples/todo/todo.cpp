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
// item is being typed (what was typed is kept as an item). The screen
// follows the terminal's size.
//
// The file is UTF-8 text, one item per line, and every item is kept as it
// is, whatever its characters or its length, and saved byte for byte. A
// save that cannot be made says why and keeps the list; one that would
// write over something the list did not read (a file another session
// changed since, lines the memory could not hold, a file that could not be
// read) asks first; a name that is not a plain file is never written
// (listfile.h has the rules, apart from the screen).
//
// Written against the screen for new programs (UTF-8 text in styles) and
// the screen kit: the editing line with the list as its history, the event read with a time limit for the clock,
// resize and mouse events, UTF-8 conversions, Ctrl-C as a key and an exit
// step with a context.
#include <cstdint>
#include <string>
#include <vector>

#include <textmodes/modules/colorpanel/colorpanel.h>
#include <textmodes/platform/runtime/clock.h>
#include <textmodes/platform/runtime/runtime.h>
#include <textmodes/platform/terminal/console.h>
#include <textmodes/platform/terminal/editline.h>
#include <textmodes/platform/terminal/events.h>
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

// Keeps the clock going while an item is typed, and lays the screen out
// again at a new size.
void refresh(void*, bool resized) {
    if (resized) {
        drawAll();
    } else {
        drawClock();
    }
}

// The items as the editing line's history, newest last.
pf::EditHistory history() {
    return {[](void*, int back, ShortString& text) {
                if (back < 0 || back >= count()) return false;
                text = pf::utf8ToShortString(app.items[static_cast<std::size_t>(count() - 1 - back)]);
                return true;
            },
            nullptr};
}

// An item typed on the status line: Enter gives it (when not empty), Esc
// cancels. Ctrl-C and the end of input keep what was typed (`keep` runs on
// it) and then ask whether to save.
bool typeItem(std::string_view prompt, std::string& text, void (*keep)(const std::string&)) {
    drawText(prompt, height() - 1, 1, width(), kItemAttr);
    ShortString line = pf::utf8ToShortString(text);
    pf::EditHistory lines = history();
    pf::EditField field;
    field.row = height() - 1;
    field.col = static_cast<int>(prompt.size()) + 1;
    field.attr = kFieldAttr;
    field.history = &lines;
    field.refreshMs = kClockMs;
    field.refresh = refresh;
    pf::EditEnd end = pf::conEditLine(line, field);
    text = pf::toUtf8(line.view());
    pf::hideCursor();
    app.status.clear();
    if (end == pf::EditEnd::CtrlC || end == pf::EditEnd::EndOfInput) {
        if (!text.empty()) keep(text);
        drawAll();
        quit();
        return false;
    }
    drawAll();
    return end == pf::EditEnd::Enter && !text.empty();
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

// Whether the editing line holds `item` whole: at most 255 characters, each
// with a code page 437 code.
bool editable(const std::string& item) {
    std::size_t replaced = 0;
    return pf::utf8Length(item) <= 255 && pf::toUtf8(pf::utf8ToShortString(item, &replaced).view()) == item &&
           replaced == 0;
}

void edit() {
    if (app.selected >= count()) return;
    std::string text = app.items[static_cast<std::size_t>(app.selected)];
    if (!editable(text))
        return say("The editing line cannot hold this item whole: kept as it is.");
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

void pickColour() {
    std::uint8_t picked = ColorPanel(0, 0, app.barAttr, pf::kDoubleLineFrame, 0, true, false, true, " Bar colour ");
    if (picked < 128) app.barAttr = picked;
    pf::mouseReports(true);   // the panel turns them off as it goes
    drawAll();
}

void move(int by) {
    app.selected += by;
    if (app.selected >= count()) app.selected = count() - 1;
    if (app.selected < 0) app.selected = 0;
    drawList();
}

void click(const pf::MouseReport& m) {
    if (!m.press || (m.button & 3) != 0 || m.button >= 32) return;   // left presses only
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
    pf::mouseReports(true);
    load();
    drawAll();
    for (;;) {
        pf::Event e = pf::conReadEventFor(kClockMs);
        switch (e.kind) {
            case pf::EventKind::None: drawClock(); break;
            case pf::EventKind::Resize: drawAll(); break;
            case pf::EventKind::Mouse: click(e.mouse); break;
            case pf::EventKind::Key: key(e.key); break;
        }
    }
}
