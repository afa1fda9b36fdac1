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
// The file is UTF-8 text, one item per line; characters code page 437 lacks
// come in as '?' and the status line says how many. Saving writes a private
// new file beside it and renames it into place, so the old file stays whole
// until the new one is complete; the file keeps its permission bits.
//
// Written against the C++ layer and the screen kit: a typed list with erase,
// the editing line with the list as its history, the event read with a time
// limit for the clock, resize and mouse events, UTF-8 conversions, Ctrl-C as
// a key and an exit step with a context.
#include <cstdint>
#include <string>

#include <textmodes/modules/colorpanel/colorpanel.h>
#include <textmodes/modules/lists/layer.h>
#include <textmodes/platform/files/bytefile.h>
#include <textmodes/platform/files/ioresult.h>
#include <textmodes/platform/runtime/clock.h>
#include <textmodes/platform/runtime/runtime.h>
#include <textmodes/platform/terminal/console.h>
#include <textmodes/platform/terminal/editline.h>
#include <textmodes/platform/terminal/events.h>
#include <textmodes/platform/terminal/screen.h>
#include <textmodes/platform/text/cp437.h>
#include <textmodes/platform/text/numtext.h>
#include <textmodes/platform/text/utf8.h>

namespace {

constexpr std::uint8_t kBarsAttr = 0x70;     // the title and help lines
constexpr std::uint8_t kItemAttr = 0x07;
constexpr std::uint8_t kFieldAttr = 0x1F;
constexpr std::uint16_t kKeyF2 = 0x3C00, kKeyF3 = 0x3D00, kKeyF4 = 0x3E00, kKeyCtrlC = 0x2E03;
constexpr int kClockMs = 1000;

struct App {
    std::string file;
    tmx::DList<ShortString> items;
    int selected = 0;       // the bar's item, 0-based (0 also when the list is empty)
    int top = 0;            // the first item shown
    std::uint8_t barAttr = 0x1E;
    bool changed = false;
    ShortString status;
};

// The program's one App: exit steps get it as their context, so it must
// outlive main's frame (a return from main runs them after its objects are gone).
App app;

int width() { return pf::screenWidth(); }
int height() { return pf::screenHeight(); }
int listRows() { return height() > 3 ? height() - 3 : 1; }   // between the title, the status and the help line

ShortString padded(std::string_view text, int to) {
    ShortString s(text.substr(0, static_cast<std::size_t>(to)));
    while (static_cast<int>(s.size()) < to) s += ' ';
    return s;
}

// The list's current node on an item by its index.
bool goTo(int index) {
    ShortString item;
    if (!app.items.getFirst(item)) return false;
    for (int i = 0; i < index; ++i)
        if (!app.items.getNext(item)) return false;
    return true;
}

void drawClock() {
    pf::ClockTime t = pf::getTime();
    ShortString clock = pf::intStr(t.hour, 2) + ":" + pf::intStr(t.minute, 2) + ":" + pf::intStr(t.second, 2);
    for (std::size_t i = 0; i < clock.size(); ++i)
        if (clock.ch[i] == ' ') clock.ch[i] = '0';
    pf::writeAt(clock.view(), 1, width() - static_cast<int>(clock.size()) + 1, kBarsAttr);
}

void drawBars() {
    pf::writeAt(padded((ShortString(" To-do: ") + app.file + (app.changed ? " *" : "")).view(), width()).view(), 1, 1,
                kBarsAttr);
    drawClock();
    pf::writeAt(padded(" Ins add  Enter edit  Del delete  F2 save  F3 colour  Esc quit", width()).view(), height(), 1,
                kBarsAttr);
    pf::writeAt(padded(app.status.view(), width()).view(), height() - 1, 1, kItemAttr);
}

void drawList() {
    const int rows = listRows(), count = app.items.count();
    if (app.selected >= count) app.selected = count > 0 ? count - 1 : 0;
    if (app.selected < app.top) app.top = app.selected;
    if (app.selected >= app.top + rows) app.top = app.selected - rows + 1;
    int index = 0;
    for (const ShortString& item : app.items) {
        if (index >= app.top && index < app.top + rows) {
            std::uint8_t attr = index == app.selected ? app.barAttr : kItemAttr;
            pf::writeAt(padded((ShortString(" ") + item).view(), width()).view(), 2 + index - app.top, 1, attr);
        }
        ++index;
    }
    for (int row = 2 + count - app.top; row < 2 + rows; ++row) pf::writeAt(padded("", width()).view(), row, 1, kItemAttr);
    if (count == 0) pf::writeAt(" (no items: Ins adds one)", 2, 1, kItemAttr);
}

void drawAll() {
    pf::hideCursor();
    drawBars();
    drawList();
}

void say(std::string_view text) {
    app.status = text;
    drawBars();
}

// ---- The file ----

void load() {
    pf::ByteFile f;
    pf::Assign(f, app.file);
    if (!pf::fileExists(app.file)) return say("A new list.");
    pf::Reset(f);
    if (pf::ioResult() != 0) return say("The file cannot be read.");
    std::string text, line;
    char block[4096];
    for (std::size_t got = sizeof block; got == sizeof block;) {
        pf::BlockRead(f, block, sizeof block, &got);
        text.append(block, got);
    }
    pf::Close(f);
    std::size_t replacedAll = 0;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string_view l(text.data() + start, end - start);
        if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
        std::size_t replaced = 0;
        app.items.append(pf::utf8ToShortString(l, &replaced));
        replacedAll += replaced;
        start = end + 1;
    }
    ShortString s = pf::intStr(app.items.count()) + " items read.";
    if (replacedAll != 0)
        s += ShortString(" ") + pf::intStr(static_cast<long long>(replacedAll)) +
             (replacedAll == 1 ? " character" : " characters") + " replaced by ?.";
    say(s.view());
}

bool save() {
    pf::ByteFile f;
    pf::Assign(f, app.file);
    unsigned mode = 0666;   // a new file: as the umask allows
    pf::fileModeBits(f, mode);
    pf::RewriteReplacing(f, mode & 0777);
    if (pf::ioResult() != 0) {
        say("The file cannot be written.");
        return false;
    }
    std::string text;
    for (const ShortString& item : app.items) text += pf::toUtf8(item.view()) + "\n";
    std::size_t written = 0;
    pf::BlockWrite(f, text.data(), text.size(), &written);
    if (written != text.size()) {
        pf::Discard(f);
        pf::ioResult();
        say("The disk is full: nothing saved.");
        return false;
    }
    pf::Close(f);
    if (pf::ioResult() != 0) {
        say("The file cannot be written.");
        return false;
    }
    app.changed = false;
    say((ShortString("Saved ") + pf::intStr(app.items.count()) + " items.").view());
    return true;
}

// Ends the program, asking first whether to save what changed.
[[noreturn]] void quit() {
    if (app.changed) {
        pf::writeAt(padded("", width()).view(), height() - 1, 1, kItemAttr);
        if (pf::yesOrNo("Save changes? ", height() - 1, 2, kItemAttr, true) && !save()) {
            pf::conReadKeyWord();   // the reason stays on the screen until a key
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

// An item typed on the status line: Enter gives it (when not empty), Esc
// cancels. Ctrl-C and the end of input keep what was typed (`keep` runs on
// it) and then ask whether to save.
bool typeItem(std::string_view prompt, ShortString& text, void (*keep)(const ShortString&)) {
    pf::writeAt(padded(prompt, width()).view(), height() - 1, 1, kItemAttr);
    pf::EditHistory history = pf::editHistory(app.items);
    pf::EditField field;
    field.row = height() - 1;
    field.col = static_cast<int>(prompt.size()) + 1;
    field.attr = kFieldAttr;
    field.history = &history;
    field.refreshMs = kClockMs;
    field.refresh = refresh;
    pf::EditEnd end = pf::conEditLine(text, field);
    pf::hideCursor();
    app.status = "";
    if (end == pf::EditEnd::CtrlC || end == pf::EditEnd::EndOfInput) {
        if (!text.empty()) keep(text);
        drawAll();
        quit();
    }
    drawAll();
    return end == pf::EditEnd::Enter && !text.empty();
}

void addItem(const ShortString& text) {
    if (app.items.count() == 0 || !goTo(app.selected)) {
        app.items.append(text);
        app.selected = app.items.count() - 1;
    } else {
        app.items.insertAfter(text);
        ++app.selected;
    }
    app.changed = true;
}

void replaceItem(const ShortString& text) {
    if (!goTo(app.selected)) return;
    app.items.replaceCurrent(text);
    app.changed = true;
}

void add() {
    ShortString text;
    if (typeItem(" Add: ", text, addItem)) addItem(text);
    drawAll();
}

void edit() {
    ShortString text;
    if (!goTo(app.selected) || !app.items.getCurrent(text)) return;
    if (typeItem(" Edit: ", text, replaceItem)) replaceItem(text);
    drawAll();
}

void remove() {
    int index = 0;
    for (auto it = app.items.begin(); it != app.items.end(); ++it, ++index) {
        if (index == app.selected) {
            app.items.erase(it);
            app.changed = true;
            break;
        }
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
    const int count = app.items.count();
    app.selected += by;
    if (app.selected >= count) app.selected = count - 1;
    if (app.selected < 0) app.selected = 0;
    drawList();
}

void click(const pf::MouseReport& m) {
    if (!m.press || (m.button & 3) != 0 || m.button >= 32) return;   // left presses only
    int index = app.top + m.row - 2;
    if (m.row >= 2 && m.row < 2 + listRows() && index < app.items.count()) {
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
    if (k == pf::kKeyHome) return move(-app.items.count());
    if (k == pf::kKeyEnd) return move(+app.items.count());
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
    app.file = argc > 1 ? argv[1] : "todo.txt";
    // Every way out releases the list's nodes, halt and the fatal error included.
    pf::onExit([](void* context) { static_cast<App*>(context)->items.free(); }, &app);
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
