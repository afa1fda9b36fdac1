// Draws swatches with the new screen routines, for the tests that look at a
// real terminal's pixels: a marker at the top-left and bottom-right corners
// (two cells each, magenta), then at column 5, each 8 columns wide and 2
// rows high, a background in an RGB colour (row 3), one of the 256 (row 6),
// reverse (row 9: dark green on red, reversed), and a line of text (row 12) and
// the same in bold (row 14). With a file name as argument it writes "drawn"
// there once all of it is on the terminal, then waits for the key q.
#include <cstdio>

#include <textmodes/platform/runtime/runtime.h>
#include <textmodes/platform/terminal/canvas.h>
#include <textmodes/platform/terminal/console.h>

int main(int argc, char** argv) {
    pf::startUp(argc, argv);
    using tmx::rgbColor;
    const tmx::Size size = tmx::screenSize();
    const tmx::Style marker{tmx::defaultColor(), rgbColor(255, 0, 255), 0};
    tmx::put(1, 1, "  ", marker);
    tmx::put(size.rows, size.columns - 1, "  ", marker);
    const tmx::Style swatches[] = {
        {tmx::defaultColor(), rgbColor(200, 30, 120), 0},
        {tmx::defaultColor(), tmx::indexedColor(33), 0},
        {rgbColor(40, 90, 60), rgbColor(200, 10, 60), tmx::kReverse},
    };
    int row = 3;
    for (const tmx::Style& s : swatches) {
        tmx::put(row, 5, "        ", s);
        tmx::put(row + 1, 5, "        ", s);
        row += 3;
    }
    const tmx::Style text{rgbColor(20, 20, 160), rgbColor(235, 235, 235), 0};
    tmx::put(12, 5, "MMMMMMMM", text);
    tmx::put(14, 5, "MMMMMMMM", tmx::Style{text.fg, text.bg, tmx::kBold});
    tmx::hideCursorNow();
    tmx::flush();
    if (argc > 1) {
        if (std::FILE* f = std::fopen(argv[1], "w")) {
            std::fputs("drawn\n", f);
            std::fclose(f);
        }
    }
    while ((pf::conReadKeyWord() & 0xFF) != 'q') {
    }
}
