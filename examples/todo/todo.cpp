// todo: a to-do list editor on the terminal.
//
//     todo [FILE]          (todo.txt when no file is named)
//
// The list fills the screen, the selected item on a coloured bar; a clock
// runs in the top right corner. Up, Down, PgUp, PgDn, Home and End move the
// bar, and so do a click on an item and the wheel; Ins (or a) adds an item
// after it, Enter (or e, or a double click) edits it, Del (or d) deletes it,
// F3 (or c) picks the bar's colour from the colour panel, F2 (or s) saves,
// Esc (or q) quits, asking first (Yes, No or Cancel) whether to save what
// changed; a click on a key of the bottom line does what it names. Ctrl-C
// asks the same, even while an item is being typed (what was typed is kept
// as an item). A paste adds each of its lines as an item (in the Add line
// too: its first line ends the line, the rest follow). The screen follows
// the terminal's size.
//
// The file is UTF-8 text, one item per line, and every item is kept as it
// is, whatever its characters or its length, and saved byte for byte. A
// save that cannot be made says why and keeps the list; one that would
// write over something the list did not read (a file another session
// changed since, lines the memory could not hold, a file that could not be
// read) asks first; a name that is not a plain file is never written
// (listfile.h has the rules, apart from the screen).
//
// Written on the widgets (a scrolling list, a status line of keys, a
// message box, the event loop with a clock timer and the editing line) and
// the screen kit: the colour panel, a yes-or-no question, Ctrl-C as a key
// and an exit step with a context.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <textmodes/modules/colorpanel/colorpanel.h>
#include <textmodes/modules/widgets/widgets.h>
#include <textmodes/platform/runtime/clock.h>
#include <textmodes/platform/runtime/runtime.h>
#include <textmodes/platform/terminal/console.h>
#include <textmodes/platform/terminal/events.h>
#include <textmodes/platform/terminal/screen.h>
#include <textmodes/platform/text/cp437.h>
#include <textmodes/platform/text/utf8.h>

#include "listfile.h"

namespace {

constexpr std::uint8_t kBarsAttr = 0x70, kItemAttr = 0x07, kFieldAttr = 0x1F;

struct App {
    todo::ListFile file;
    std::vector<std::string> items;   // UTF-8, each as typed or read
    std::uint8_t barAttr = 0x1E;
    bool changed = false;
    std::string status;
};

// The program's one App: exit steps get it as their context, so it must
// outlive main's frame (a return from main runs them after its objects are gone).
App app;

std::size_t count() { return app.items.size(); }

// A row of text across its place, in one classic attribute; the title's
// row ends with the clock.
struct Row : tmx::Widget {
    std::function<std::string()> text;
    std::uint8_t attr = kItemAttr;
    std::string clock;
    void draw() override {
        tmx::putPadded(area_.row, area_.col, text(), tmx::classicStyle(attr), area_.columns);
        tmx::put(area_.row, area_.col + area_.columns - static_cast<int>(clock.size()), clock, tmx::classicStyle(attr));
    }
    tmx::Answer handle(const tmx::Event&) override { return tmx::Answer::Ignored; }
};

// The items, each after a blank, and a word on what to do when there are none.
struct Items : tmx::ScrollList {
    void draw() override {
        ScrollList::draw();
        if (count() == 0) tmx::putPadded(area_.row, area_.col, " (no items: Ins adds one)", tmx::theme().list, area_.columns);
    }
};

// The line an item is typed in, on the status row: Enter gives it, Esc
// cancels, Up and Down step through the items as its history.
struct ItemLine : tmx::Widget {
    std::string prompt, text, typed;
    bool given = false;
    std::size_t back = 0;   // the history's step: 0 what was typed, k the k-th item from the end
    int row() const { return area_.row + area_.rows - 2; }
    void draw() override { tmx::putPadded(row(), 1, prompt, tmx::classicStyle(kItemAttr), static_cast<int>(prompt.size())); }
    bool editing(tmx::EditRequest& r) override {
        r = {&text, row(), static_cast<int>(prompt.size()) + 1, area_.columns - static_cast<int>(prompt.size()),
             tmx::classicStyle(kFieldAttr), 0};
        return true;
    }
    tmx::Answer handle(const tmx::Event& e) override {
        if (e.kind != tmx::EventKind::Key) return tmx::Answer::Ignored;
        if (e.key == pf::kKeyCtrlC) return tmx::Answer::Ignored;   // it ends the line's loop
        if (e.key == pf::kKeyEnter || e.key == pf::kKeyEsc) {
            given = e.key == pf::kKeyEnter && !text.empty();
            return tmx::Answer::Done;
        }
        const std::size_t to = e.key == pf::kKeyUp ? std::min(back + 1, count()) : e.key == pf::kKeyDown && back > 0 ? back - 1 : back;
        if (back == 0) typed = text;
        if (to != back) text = to == 0 ? typed : app.items[count() - to];
        back = to;
        return tmx::Answer::Handled;
    }
};

Row title, statusRow;
Items list;
tmx::StatusLine keys;
tmx::Group screen;

void say(std::string text) { app.status = std::move(text); }

std::string number(std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string clockText() {
    pf::ClockTime t = pf::getTime();
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", t.hour, t.minute, t.second);
    return text;
}

// A question on the status line, No unless the user says yes.
bool ask(const std::string& question) {
    const int row = tmx::screenSize().rows - 1;
    tmx::putPadded(row, 1, "", tmx::classicStyle(kItemAttr), tmx::screenSize().columns);
    return pf::yesOrNo(pf::utf8ToCp437(question), row, 2, kItemAttr, false);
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
    const std::string why = std::string(todo::errorText(r.error)) + ", error " + std::to_string(r.error);
    if (!r.inPlace) {
        say(app.file.path + " cannot be written (" + why + "): nothing saved, the list is kept.");
        return false;
    }
    app.changed = false;
    say("Saved " + number(app.items.size(), "item", "items") + "." +
        (r.error != 0 ? " The folder could not be flushed to the disk (" + why + ")." : ""));
    return true;
}

// Ends the program, asking first whether to save what changed. A save that
// fails keeps the program and the list: the reason is on the status line.
void quit() {
    if (app.changed) {
        const tmx::Choice c = tmx::messageBox("todo", "Save changes?", tmx::Buttons::YesNoCancel);
        if (c == tmx::Choice::Cancel || (c == tmx::Choice::Yes && !save())) return;
    }
    pf::halt(0);
}

// ---- Editing ----

void addItem(const std::string& text) {
    const std::size_t at = count() == 0 ? 0 : list.selected() + 1;
    app.items.insert(app.items.begin() + static_cast<long>(at), text);
    list.select(at);
    app.changed = true;
}

void replaceItem(const std::string& text) {
    if (list.selected() >= count()) return;
    app.items[list.selected()] = text;
    app.changed = true;
}

// An item typed on the status line, the clock going on and the line
// following the screen's size. Ctrl-C and the end of input keep what was
// typed (`keep` runs on it) and then ask whether to save.
void typeItem(std::string prompt, std::string text, void (*keep)(const std::string&)) {
    ItemLine line;
    line.prompt = std::move(prompt);
    line.text = std::move(text);
    tmx::Loop editing;
    const bool ended = editing.run(line);
    app.status.clear();
    if (ended && line.given) keep(line.text);
    if (ended) return;
    if (!line.text.empty()) keep(line.text);
    quit();
}

void add() { typeItem(" Add: ", "", addItem); }

void edit() {
    if (list.selected() < count()) typeItem(" Edit: ", app.items[list.selected()], replaceItem);
}

void removeItem() {
    if (list.selected() >= count()) return;
    app.items.erase(app.items.begin() + static_cast<long>(list.selected()));
    list.refresh();
    app.changed = true;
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
    if (added != 0) say(number(added, "item", "items") + " pasted.");
}

void pickColour() {
    std::uint8_t picked = ColorPanel(0, 0, app.barAttr, pf::kDoubleLineFrame, 0, true, false, true, " Bar colour ");
    if (picked < 128) app.barAttr = picked;
    tmx::theme().listBar = tmx::theme().listBarUnfocused = tmx::classicStyle(app.barAttr);
}

// The keys of letters, and those the list would take otherwise (F3 is its
// next match); the other
// keys go to the list and then to the bottom line's hints.
bool onEvent(const tmx::Event& e) {
    if (e.kind == tmx::EventKind::Paste) paste(e.text);
    if (e.kind != tmx::EventKind::Key) return e.kind == tmx::EventKind::Paste;
    const char c = static_cast<char>(e.key & 0xFF);
    const std::function<void()> action = c == 'a' ? add : c == 'e' || e.key == pf::kKeyF4 ? edit : c == 'd' ? removeItem
                                         : c == 's' ? [] { save(); } : c == 'c' || e.key == pf::kKeyF3 ? pickColour
                                         : c == 'q' || c == 3 ? quit : std::function<void()>();   // 3 also at the end of input
    if (action) action();
    return static_cast<bool>(action);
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
    tmx::Theme& th = tmx::theme();
    th.list = tmx::classicStyle(kItemAttr);
    th.listBar = th.listBarUnfocused = tmx::classicStyle(app.barAttr);
    th.status = th.statusKey = tmx::classicStyle(kBarsAttr);
    title.attr = kBarsAttr;
    title.text = [] { return " To-do: " + app.file.path + (app.changed ? " *" : ""); };
    statusRow.text = [] { return app.status; };
    list.count = count;
    list.item = [](std::size_t i) { return tmx::ListItem{" " + app.items[i], {}}; };
    list.searchable = list.indicator = false;
    keys.hints = {{"Ins", "add", pf::kKeyIns, add}, {"Enter", "edit", 0, edit}, {"Del", "delete", pf::kKeyDel, removeItem},
                  {"F2", "save", pf::kKeyF2, [] { save(); }}, {"F3", "colour", pf::kKeyF3, pickColour}, {"Esc", "quit", pf::kKeyEsc, quit}};
    screen.add(title, [](const tmx::Rect& a) { return tmx::Rect{a.row, a.col, 1, a.columns}; }, false);
    screen.add(list, [](const tmx::Rect& a) { return tmx::Rect{a.row + 1, a.col, std::max(a.rows - 3, 1), a.columns}; });
    screen.add(statusRow, [](const tmx::Rect& a) { return tmx::Rect{a.row + a.rows - 2, a.col, 1, a.columns}; }, false);
    screen.add(keys, [](const tmx::Rect& a) { return tmx::Rect{a.row + a.rows - 1, a.col, 1, a.columns}; }, false);
    tmx::Loop loop;
    loop.every(1000, [] { title.clock = clockText(); });
    loop.onEvent = onEvent;
    title.clock = clockText();
    load();
    for (;;)
        if (loop.run(screen)) edit();   // Enter or a double click on an item
        else quit();                    // Ctrl-C
}
