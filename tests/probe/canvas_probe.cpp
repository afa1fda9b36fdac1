// A small program for the screen tests (tests/programs/test_canvas.py): rows
// of CJK, emoji, Hangul, full-width and combined characters drawn with the
// new routines under a row of ASCII, each row as wide as the others, the
// cursor placed after them; a key writes over halves of wide characters and
// a second key ends it.
#include <textmodes/platform/runtime/runtime.h>
#include <textmodes/platform/terminal/canvas.h>
#include <textmodes/platform/terminal/console.h>

int main(int argc, char** argv) {
    pf::startUp(argc, argv);
    const tmx::Style plain = tmx::classicStyle(0x07);
    const tmx::Style bold{tmx::indexedColor(208), tmx::defaultColor(), tmx::kBold};
    // Each text takes 12 columns between its bars.
    const char* rows[] = {
        "|abcdefghijkl|",
        "|\u65e5\u672c\u8a9eabcdef|",
        "|\U0001F642\U0001F680abcdefgh|",
        "|e\u0301a\u0308\u00f1abcdefghi|",
        "|\ud55c\uad6d\uff21\uff22abcd|",
        "|\u2764\ufe0f\u263a\u65e5x\U0001F642abcde|",
    };
    int row = 1;
    for (const char* text : rows) {
        tmx::put(row, 3, text, row % 2 ? plain : bold);
        ++row;
    }
    tmx::put(row, 3, "ready", plain);
    tmx::showCursorAt(row, 9);
    pf::conReadKey();
    // Over the second half of the first CJK character and the first half of the third.
    tmx::put(2, 5, "x", plain);
    tmx::put(2, 8, "y", plain);
    tmx::put(row, 3, "again", plain);
    pf::conReadKey();
    return 0;
}
