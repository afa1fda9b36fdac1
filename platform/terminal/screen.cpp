#include <textmodes/platform/terminal/screen.h>

#include <algorithm>
#include <new>
#include <vector>

#include <textmodes/platform/runtime/heap.h>
#include <textmodes/platform/runtime/runtime.h>
#include <textmodes/platform/terminal/console.h>
#include <textmodes/platform/text/cp437.h>
#include "private/surface.h"

namespace pf {

FrameChars frameChars = kDoubleLineFrame;
std::uint8_t textAttr = 7;

namespace {

using internal::Rect;
using internal::TextCell;
using internal::classicCell;

// The cells, the cursor and the current window are the console's (surface.h);
// the kit's own state is the stack of shown windows.
struct Kit {
    WindowRec* top = nullptr;
};

Kit kit;

internal::Surface& screen() { return internal::surface(); }

Rect wholeScreen() { return {1, 1, screen().width, screen().height}; }

bool onScreen(const Rect& r) {
    return r.x1 >= 1 && r.y1 >= 1 && r.x1 <= r.x2 && r.y1 <= r.y2 && r.x2 <= screen().width &&
           r.y2 <= screen().height;
}

TextCell& cellAt(int x, int y) { return internal::surfaceAt(screen(), x, y); }

// Before the first change the kit takes the screen over: from then on it is
// drawn on the terminal and console text is written on it.
void own() { internal::surfaceTakeOver(); }

// The terminal shows again what it showed before the kit took it over.
void giveBack() { internal::surfaceGiveBack(); }

// Cells outside the screen (a window that reaches past a smaller screen,
// screenFollows in events.h) are not written.
void put(int x, int y, const TextCell& c) { internal::surfaceSet(screen(), x, y, c); }

// A saved rectangle's rows back on the screen from (x, y).
void putRows(int x, int y, int rows, int cols, TextCell* const* saved) {
    for (int r = 0; r < rows; ++r)
        internal::surfacePlaceRun(screen(), x, y + r, std::span<const TextCell>(saved[r], static_cast<std::size_t>(cols)));
}

void writeClipped(std::string_view text, int x, int y, int right, std::uint8_t attr) {
    own();
    for (char c : text) {
        if (x > right) break;
        put(x++, y, classicCell(static_cast<std::uint8_t>(c), attr));
    }
}

// The cursor to a cell of the screen; a move takes back a wrap that was
// waiting after text filled a last column, unless it is given back with it.
void placeCursor(int x, int y, bool wrapDue = false) {
    screen().x = x;
    screen().y = y;
    screen().wrapDue = wrapDue;
}

void fill(const Rect& r, const TextCell& c) {
    for (int y = r.y1; y <= r.y2; ++y)
        for (int x = r.x1; x <= r.x2; ++x) put(x, y, c);
}

}  // namespace

// ---- Saving and restoring rectangles ----

// One block for the record and the row table, one block per row of cells,
// so that a save of any screen up to 255 by 255 fits the heap's block size.
struct ScreenSave {
    Rect area;
    bool beforeTakeOver;   // taken while the terminal still showed its own screen
    TextCell** rows;
};

namespace {

// A record the heap does not hold (released already, through a copy of the
// reference for instance) is the fatal run-time error 204 at `where`, raised
// before any of its fields is read.
template <class Record>
void checkHeld(const Record* record, CallSite where) {
    if (!heapHolds(record)) runError(204, where);
}

void releaseSave(ScreenSave*& save, CallSite where = CallSite::current()) {
    if (save == nullptr) return;
    checkHeld(save, where);
    for (int r = 0; r <= save->area.y2 - save->area.y1; ++r) heapFree(save->rows[r], where);
    heapFree(save, where);
}

}  // namespace

ScreenSave* saveRect(int x1, int y1, int x2, int y2) {
    Rect area{x1, y1, x2, y2};
    if (!onScreen(area)) return nullptr;
    int rows = y2 - y1 + 1, cols = x2 - x1 + 1;
    void* block = heapAlloc(static_cast<std::uint32_t>(sizeof(ScreenSave) + rows * sizeof(TextCell*)));
    if (block == nullptr) return nullptr;
    auto* save = static_cast<ScreenSave*>(block);
    save->area = area;
    save->beforeTakeOver = !screen().owned;
    save->rows = reinterpret_cast<TextCell**>(static_cast<char*>(block) + sizeof(ScreenSave));
    std::fill_n(save->rows, rows, nullptr);
    for (int r = 0; r < rows; ++r) {
        save->rows[r] = static_cast<TextCell*>(heapAlloc(static_cast<std::uint32_t>(cols * sizeof(TextCell))));
        if (save->rows[r] == nullptr) {
            releaseSave(save);
            return nullptr;
        }
        std::copy_n(&cellAt(x1, y1 + r), cols, save->rows[r]);
    }
    return save;
}

void restoreRect(ScreenSave*& save, CallSite where) {
    if (save == nullptr) return;
    checkHeld(save, where);
    const Rect& a = save->area;
    bool whole = a.x1 == 1 && a.y1 == 1 && a.x2 == screen().width && a.y2 == screen().height;
    if (save->beforeTakeOver && whole) {
        giveBack();   // the whole screen as it was before the kit drew on it
    } else {
        own();
        putRows(a.x1, a.y1, a.y2 - a.y1 + 1, a.x2 - a.x1 + 1, save->rows);
    }
    releaseSave(save, where);
}

// ---- Windows ----

struct WindowRec {
    Rect frame;          // the whole rectangle, frame included
    Rect interior;
    bool framed, clearWhenShown, keepContents;
    std::uint8_t winAttr, frameAttr, headerAttr;
    FrameChars chars;
    ShortString header;
    bool shown;
    ScreenSave* under;       // what the window covers, while shown
    ScreenSave* contents;    // the interior kept when erased
    WindowRec* below;        // the window shown before this one
    Rect prevWindow;         // the state before it was shown
    int prevX, prevY;
    bool prevWrapDue;
    bool prevHidden;
    std::uint8_t prevAttr;
};

WindowRec* MakeWindow(int left, int top, int right, int bottom, bool framed, bool clearWhenShown,
                      bool keepContents, std::uint8_t winAttr, std::uint8_t frameAttr, std::uint8_t headerAttr,
                      const ShortString& header) {
    Rect frame{left, top, right, bottom};
    Rect interior = framed ? Rect{left + 1, top + 1, right - 1, bottom - 1} : frame;
    if (!onScreen(frame) || interior.x1 > interior.x2 || interior.y1 > interior.y2) return nullptr;
    void* block = heapAlloc(sizeof(WindowRec));
    if (block == nullptr) return nullptr;
    auto* w = new (block) WindowRec{};
    w->frame = frame;
    w->interior = interior;
    w->framed = framed;
    w->clearWhenShown = clearWhenShown;
    w->keepContents = keepContents;
    w->winAttr = winAttr;
    w->frameAttr = frameAttr;
    w->headerAttr = headerAttr;
    w->chars = frameChars;
    w->header = header;
    return w;
}

bool DisplayWindow(WindowRec* w) {
    if (w == nullptr || w->shown) return false;
    const Rect& f = w->frame;
    w->under = saveRect(f.x1, f.y1, f.x2, f.y2);
    if (w->under == nullptr) return false;
    own();
    if (w->framed) {
        const FrameChars& c = w->chars;
        const TextCell h = classicCell(c[4], w->frameAttr), v = classicCell(c[5], w->frameAttr);
        fill({f.x1 + 1, f.y1, f.x2 - 1, f.y1}, h);
        fill({f.x1 + 1, f.y2, f.x2 - 1, f.y2}, h);
        fill({f.x1, f.y1 + 1, f.x1, f.y2 - 1}, v);
        fill({f.x2, f.y1 + 1, f.x2, f.y2 - 1}, v);
        put(f.x1, f.y1, classicCell(c[0], w->frameAttr));
        put(f.x1, f.y2, classicCell(c[1], w->frameAttr));
        put(f.x2, f.y1, classicCell(c[2], w->frameAttr));
        put(f.x2, f.y2, classicCell(c[3], w->frameAttr));
        int width = w->interior.x2 - w->interior.x1 + 1;
        std::string_view title = w->header.view().substr(0, static_cast<std::size_t>(width));
        int x = w->interior.x1 + (width - static_cast<int>(title.size())) / 2;
        for (char ch : title) put(x++, f.y1, classicCell(static_cast<std::uint8_t>(ch), w->headerAttr));
    }
    if (w->contents != nullptr) {
        ScreenSave*& kept = w->contents;
        const Rect& a = kept->area;
        putRows(a.x1, a.y1, a.y2 - a.y1 + 1, a.x2 - a.x1 + 1, kept->rows);
        releaseSave(kept);
    } else if (w->clearWhenShown) {
        fill(w->interior, classicCell(' ', w->winAttr));
    }
    w->prevWindow = screen().window;
    w->prevX = screen().x;
    w->prevY = screen().y;
    w->prevWrapDue = screen().wrapDue;
    w->prevHidden = screen().hidden;
    w->prevAttr = textAttr;
    screen().window = w->interior;
    placeCursor(w->interior.x1, w->interior.y1);
    textAttr = w->winAttr;
    w->below = kit.top;
    w->shown = true;
    kit.top = w;
    return true;
}

WindowRec* eraseTopWindow() {
    WindowRec* w = kit.top;
    if (w == nullptr) return nullptr;
    if (w->keepContents && w->contents == nullptr) {
        const Rect& i = w->interior;
        w->contents = saveRect(i.x1, i.y1, i.x2, i.y2);   // none when memory is short: shown cleared next time
    }
    kit.top = w->below;
    w->below = nullptr;
    w->shown = false;
    screen().window = w->prevWindow;
    placeCursor(w->prevX, w->prevY, w->prevWrapDue);
    screen().hidden = w->prevHidden;
    textAttr = w->prevAttr;
    restoreRect(w->under);
    return w;
}

void disposeWindow(WindowRec*& w, CallSite where) {
    if (w == nullptr) return;
    checkHeld(w, where);
    if (w->shown)
        while (kit.top != nullptr && eraseTopWindow() != w) {}
    releaseSave(w->contents, where);
    heapFree(w, where);
}

// ---- The screen, the cursor and the text attribute ----

// The classic routines tell at most 255 by 255, whatever the screen's size.
std::uint8_t screenWidth() { return static_cast<std::uint8_t>(std::min(screen().width, 255)); }
std::uint8_t screenHeight() { return static_cast<std::uint8_t>(std::min(screen().height, 255)); }

Cell screenCell(int x, int y) {
    if (!wholeScreen().contains(x, y)) return Cell{' ', 7};
    return internal::classicOf(cellAt(x, y));
}

void clrScr() {
    screen();
    own();
    fill(screen().window, classicCell(' ', textAttr));
    placeCursor(screen().window.x1, screen().window.y1);
}

void gotoXYAbs(int x, int y) {
    if (!wholeScreen().contains(x, y)) return;
    placeCursor(x, y);
}

void whereXYAbs(int& x, int& y) {
    screen();
    x = screen().x;
    y = screen().y;
}

void gotoXY(int x, int y) {
    screen();
    int ax = screen().window.x1 + x - 1, ay = screen().window.y1 + y - 1;
    if (screen().window.contains(ax, ay)) gotoXYAbs(ax, ay);
}

int whereX() { return screen().x - screen().window.x1 + 1; }
int whereY() { return screen().y - screen().window.y1 + 1; }

void writeAt(std::string_view text, int row, int col, std::uint8_t attr) {
    if (!wholeScreen().contains(col, row)) return;
    writeClipped(text, col, row, screen().width, attr);
}

void writeAtWindow(std::string_view text, int row, int col, std::uint8_t attr) {
    screen();
    const Rect& w = screen().window;
    int x = w.x1 + col - 1, y = w.y1 + row - 1;
    if (!w.contains(x, y)) return;
    writeClipped(text, x, y, w.x2, attr);
}

std::uint8_t attrAtCursor() {
    screen();
    return screenCell(screen().x, screen().y).attr;
}

void hideCursor() {
    screen().hidden = true;
}

void normalCursor() {
    screen().hidden = false;
}

bool cursorVisible() { return !screen().hidden; }

void mouseReports(bool on) { internal::surfaceMouse(on); }

// ---- The yes-or-no question ----

bool yesOrNo(std::string_view prompt, int row, int col, std::uint8_t attr, bool defaultYes) {
    ShortString text(prompt);
    text += defaultYes ? "[Y]" : "[N]";
    writeAt(text.view(), row, col, attr);
    int x, y;
    whereXYAbs(x, y);
    const bool wrapDue = screen().wrapDue;
    gotoXYAbs(col + static_cast<int>(text.size()), row);   // the cursor where the answer goes
    bool yes = defaultYes;
    for (;;) {
        std::uint16_t key = conReadKeyWord();
        std::uint8_t c = upCase(static_cast<std::uint8_t>(key & 0xFF));
        if (c == 'Y' || c == 'N') {
            yes = c == 'Y';
            break;
        }
        if (c == '\r') break;
    }
    placeCursor(x, y, wrapDue);
    return yes;
}

}  // namespace pf
