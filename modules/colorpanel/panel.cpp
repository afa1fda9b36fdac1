#include <cstdint>

#include <textmodes/modules/colorpanel/colorpanel.h>
#include <textmodes/platform/terminal/console.h>
#include <textmodes/platform/terminal/keys.h>
#include <textmodes/platform/terminal/screen.h>

namespace textmodes {

namespace {

// The grid of one orientation. Any orientation other than 1 is taken as 0.
struct Grid {
    int rows, cols;
    bool fgByRow;    // orientation 0: row = foreground, column = background

    explicit Grid(std::uint8_t orientation)
        : rows(orientation == 1 ? 8 : 16), cols(orientation == 1 ? 16 : 8), fgByRow(orientation != 1) {}
    int width() const { return 3 * cols + 1; }    // distances between the opposite frame lines
    int height() const { return rows + 1; }
    std::uint8_t attrOf(int i, int j) const { return static_cast<std::uint8_t>(fgByRow ? 16 * j + i : 16 * i + j); }
    int rowOf(std::uint8_t attr) const { return fgByRow ? attr % 16 : attr / 16; }
    int colOf(std::uint8_t attr) const { return fgByRow ? attr / 16 : attr % 16; }
};

// The cursor cell is written "[X]", every other cell " X ", always in the
// attribute that the screen holds under the cursor.
void markCursor(bool on) {
    pf::writeAtWindow(on ? "[X]" : " X ", pf::whereY(), pf::whereX(), pf::attrAtCursor());
}

// The brackets from the cursor's cell to cell (i, j).
void moveTo(int i, int j) {
    markCursor(false);
    pf::gotoXY(3 * j + 1, i + 1);
    markCursor(true);
}

void move(const Grid& g, std::uint16_t key, bool wrap) {
    int i = pf::whereY() - 1, j = (pf::whereX() - 1) / 3;
    int di = key == pf::kKeyUp ? -1 : key == pf::kKeyDown ? 1 : 0;
    int dj = key == pf::kKeyLeft ? -1 : key == pf::kKeyRight ? 1 : 0;
    int ni = i + di, nj = j + dj;
    if (wrap) {
        ni = (ni + g.rows) % g.rows;
        nj = (nj + g.cols) % g.cols;
    } else if (ni < 0 || ni >= g.rows || nj < 0 || nj >= g.cols) {
        ni = i, nj = j;   // off the grid: the brackets are rewritten in place
    }
    moveTo(ni, nj);
}

// A press of the left button (no modifier, no motion, no wheel) on a cell
// moves the brackets there; on the cell under them it is Enter. Anything
// else, and a click off the cells, does nothing.
bool click(const Grid& g, const pf::MouseReport& m, int left, int top) {
    if (!m.press || m.button != 0) return false;
    int dx = m.column - (left + 1), i = m.row - (top + 1);
    if (dx < 0 || dx >= 3 * g.cols || i < 0 || i >= g.rows) return false;
    int j = dx / 3;
    if (i == pf::whereY() - 1 && j == (pf::whereX() - 1) / 3) return true;
    moveTo(i, j);
    return false;
}

// The key loop on a shown panel, whose frame's top-left corner is at (left,
// top); gives the key that left it.
std::uint16_t pick(const Grid& g, bool wrap, int left, int top) {
    for (;;) {
        std::uint16_t key;
        pf::MouseReport mouse;
        if (!pf::conReadEvent(key, mouse)) {
            if (click(g, mouse, left, top)) return pf::kKeyEnter;
            continue;
        }
        switch (key) {
            case pf::kKeyUp:
            case pf::kKeyDown:
            case pf::kKeyLeft:
            case pf::kKeyRight: move(g, key, wrap); break;
            case pf::kKeyEnter:
            case pf::kKeyIns:
            case pf::kKeyEsc:
            case pf::kKeyF1:
            case pf::kKeyShiftF1:
            case pf::kKeyCtrlF1:
            case pf::kKeyAltF1: return key;
            default: break;   // any other key is ignored
        }
    }
}

}  // namespace

std::uint8_t ColorPanel(std::uint8_t Row, std::uint8_t Col, std::uint8_t Attr, pf::FrameChars Frame,
                        std::uint8_t Orientation, bool ErasePanel, bool EraseCursor, bool WrapCursor,
                        ShortString Header) {
    const Grid g(Orientation);
    const int screenW = pf::screenWidth(), screenH = pf::screenHeight();
    int row = Row, col = Col;
    if (row == 0) row = (screenH - g.height()) / 2;
    if (col == 0) col = (screenW - g.width()) / 2;
    if (row + g.height() > screenH) row = screenH - g.height();
    if (col + g.width() > screenW) col = screenW - g.width();
    // Centring on a screen just one line or column larger than the panel gives
    // 0, which is off the screen: the panel goes to the first line or column.
    // On a screen too small for it the window cannot be made (result 240).
    if (row < 1) row = 1;
    if (col < 1) col = 1;

    pf::hideCursor();
    const pf::FrameChars callerFrame = pf::frameChars;
    pf::frameChars = Frame;

    std::uint8_t result;
    pf::WindowRec* w = pf::MakeWindow(col, row, col + g.width(), row + g.height(), true, false, false, 7, 7, 7, Header);
    if (w == nullptr) {
        result = cpMakeWindowFailed;
    } else if (!pf::DisplayWindow(w)) {
        pf::disposeWindow(w);
        result = cpDisplayWindowFailed;
    } else {
        for (int i = 0; i < g.rows; ++i)
            for (int j = 0; j < g.cols; ++j) pf::writeAtWindow(" X ", i + 1, 3 * j + 1, g.attrOf(i, j));
        pf::gotoXY(3 * g.colOf(Attr) + 1, g.rowOf(Attr) + 1);   // off the grid for 128 to 255: stays top-left
        markCursor(true);

        pf::mouseReports(true);
        std::uint16_t key = pick(g, WrapCursor, col, row);
        pf::mouseReports(false);

        pf::ScreenSave* picture = nullptr;
        if (!ErasePanel) {
            if (EraseCursor) markCursor(false);
            picture = pf::saveRect(col, row, col + g.width(), row + g.height());
        }
        switch (key) {
            case pf::kKeyIns: result = cpInsert; break;
            case pf::kKeyEsc: result = cpEscape; break;
            case pf::kKeyEnter: result = pf::attrAtCursor(); break;
            default: result = cpHelp; break;
        }
        pf::eraseTopWindow();
        pf::disposeWindow(w);
        pf::restoreRect(picture);   // the picture as plain screen content (none when memory was short)
    }

    pf::normalCursor();
    pf::frameChars = callerFrame;
    return result;
}

}  // namespace textmodes
