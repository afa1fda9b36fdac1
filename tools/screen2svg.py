#!/usr/bin/env python3
"""A terminal screen, captured with its colours, as an SVG picture.

    tmux capture-pane -p -e -N -t PANE > screen.txt
    screen2svg.py screen.txt picture.svg [--title TEXT] [--trim]

The capture is read cell by cell: each cell a character (a wide one takes
two cells, a zero-width one joins the cell before it), its colours and its
styles. The sixteen classic colours are drawn in the PC's sixteen (bold makes
the first eight bright, as on the PC), the terminal's default colours as light
grey on black; one of the 256 colours as xterm draws it (the cube and the grey
ramp), a 24-bit colour as it is, bold on those as bold letters; italic and
underline as such, reverse by swapping the colours. One rectangle per run of
a background colour, one text per run of a foreground colour and style, each
run stretched to its cells so the columns stay true whatever monospace font
the viewer has. Blinking cells are drawn as steady ones. With --trim the rows and columns at the edges that show
nothing (blanks on black) are left out, keeping one blank cell around the rest.

The picture depends on the capture alone (no date, no random names), so a test
can compare a committed picture with a fresh one.
"""
import argparse
import re
import sys
import unicodedata
from xml.sax.saxutils import escape

import svgfile

# The PC's text colours, by attribute nibble.
PC_COLOURS = ("#000000", "#0000aa", "#00aa00", "#00aaaa", "#aa0000", "#aa00aa", "#aa5500", "#aaaaaa",
              "#555555", "#5555ff", "#55ff55", "#55ffff", "#ff5555", "#ff55ff", "#ffff55", "#ffffff")
# PC colour numbers of the terminal's eight: black, red, green, brown, blue, magenta, cyan, grey.
PC_OF_ANSI = (0, 4, 2, 6, 1, 5, 3, 7)
CELL_W, CELL_H, FONT = 9, 18, 15
SGR = re.compile(r"\x1b\[([0-9;:]*)m")
BLACK = PC_COLOURS[0]


def colour_256(n):
    """One of the 256 colours: the sixteen as the PC's, then the 6x6x6 cube and the grey ramp as xterm's."""
    if n < 16:
        return PC_COLOURS[PC_OF_ANSI[n & 7] + (8 if n >= 8 else 0)]
    if n < 232:
        n -= 16
        levels = [0 if v == 0 else 55 + 40 * v for v in (n // 36, n // 6 % 6, n % 6)]
        return "#%02x%02x%02x" % tuple(levels)
    grey = 8 + 10 * (n - 232)
    return "#%02x%02x%02x" % (grey, grey, grey)


class Pen:
    """The colours and styles of the cells that follow, as the SGR sequences set them."""
    def __init__(self):
        self.fg, self.bg, self.styles = 7, 0, set()   # a colour: a PC number (int) or "#rrggbb"

    def apply(self, codes):
        i = 0
        while i < len(codes):
            c = codes[i]
            if c == 0:
                self.__init__()
            elif c in (1, 3, 4, 7):
                self.styles.add(c)
            elif c in (22, 23, 24, 27):
                self.styles.discard({22: 1, 23: 3, 24: 4, 27: 7}[c])
            elif 30 <= c <= 37 or 90 <= c <= 97:
                self.fg = PC_OF_ANSI[(c - 30) % 10 if c < 90 else c - 90] + (8 if c >= 90 else 0)
            elif 40 <= c <= 47 or 100 <= c <= 107:
                self.bg = PC_OF_ANSI[(c - 40) % 10 if c < 100 else c - 100] + (8 if c >= 100 else 0)
            elif c in (39, 49):
                self.fg, self.bg = (7, self.bg) if c == 39 else (self.fg, 0)
            elif c in (38, 48) and i + 1 < len(codes):
                if codes[i + 1] == 5:
                    colour, i = colour_256(codes[i + 2]), i + 2
                else:
                    colour, i = "#%02x%02x%02x" % tuple(codes[i + 2:i + 5]), i + 4
                self.fg, self.bg = (colour, self.bg) if c == 38 else (self.fg, colour)
            i += 1

    def cell(self, ch):
        """(character, background, foreground, font styles) of a cell drawn now."""
        fg, bg = self.fg, self.bg
        classic = isinstance(fg, int)
        if classic and fg < 8 and 1 in self.styles:
            fg += 8   # bold as the PC's bright colours
        fg = PC_COLOURS[fg] if isinstance(fg, int) else fg
        bg = PC_COLOURS[bg] if isinstance(bg, int) else bg
        if 7 in self.styles:
            fg, bg = bg, fg
        font = frozenset(s for s in self.styles if s in (3, 4) or (s == 1 and not classic))
        return (ch, bg, fg, font)


def put(row, pen, text):
    """The cells of `text`: a wide character takes two (the second empty), a
    zero-width one (a combining mark, ZWJ, a variation selector) joins the cell before it."""
    for ch in text:
        if row and (unicodedata.combining(ch) or unicodedata.category(ch) in ("Mn", "Me", "Cf")):
            row[-1] = (row[-1][0] + ch,) + row[-1][1:]
            continue
        row.append(pen.cell(ch))
        if unicodedata.east_asian_width(ch) in ("W", "F"):
            row.append(pen.cell(""))


def screen_cells(capture):
    rows = []
    for line in capture.split("\n"):
        pen, row, pos = Pen(), [], 0
        for m in list(SGR.finditer(line)) + [None]:
            put(row, pen, line[pos:m.start()] if m else line[pos:])
            if not m:
                break
            pos = m.end()
            pen.apply([int(c) if c else 0 for c in re.split("[;:]", m.group(1))] or [0])
        rows.append(row)
    return rows


def cells_of(capture):
    rows = screen_cells(capture)
    if rows and not rows[-1]:
        rows.pop()  # the line end after the last row
    width = max((len(r) for r in rows), default=0)
    return [r + [(" ", BLACK, PC_COLOURS[7], frozenset())] * (width - len(r)) for r in rows]


def trimmed(rows):
    def empty(cell):
        return cell[0] == " " and cell[1] == BLACK
    used_rows = [i for i, r in enumerate(rows) if not all(empty(c) for c in r)]
    if not used_rows:
        return rows
    cols = [j for r in rows for j, c in enumerate(r) if not empty(c)]
    top, bottom = max(used_rows[0] - 1, 0), min(used_rows[-1] + 1, len(rows) - 1)
    left, right = max(min(cols) - 1, 0), min(max(cols) + 1, len(rows[0]) - 1)
    return [r[left:right + 1] for r in rows[top:bottom + 1]]


def runs(row, key):
    """(start, end, value) for each run of cells with the same key."""
    out, start = [], 0
    for j in range(1, len(row) + 1):
        if j == len(row) or key(row[j]) != key(row[start]):
            out.append((start, j, key(row[start])))
            start = j
    return out


def svg(rows, title=""):
    height, width = len(rows), len(rows[0]) if rows else 0
    w, h = width * CELL_W, height * CELL_H
    out = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}" '
           f'font-family="DejaVu Sans Mono, Menlo, Consolas, monospace" font-size="{FONT}">']
    if title:
        out.append(f"<title>{escape(title)}</title>")
    out.append(f'<rect width="{w}" height="{h}" fill="{BLACK}"/>')
    for i, row in enumerate(rows):
        for start, end, bg in runs(row, lambda c: c[1]):
            if bg != BLACK:
                out.append(f'<rect x="{start * CELL_W}" y="{i * CELL_H}" width="{(end - start) * CELL_W}" '
                           f'height="{CELL_H}" fill="{bg}"/>')
    fonts = {1: ' font-weight="bold"', 3: ' font-style="italic"', 4: ' text-decoration="underline"'}
    for i, row in enumerate(rows):
        baseline = i * CELL_H + CELL_H - 5
        for start, end, (fg, font) in runs(row, lambda c: (c[2], c[3])):
            text = "".join(c[0] for c in row[start:end])
            if not text.strip() and 4 not in font:
                continue
            style = "".join(fonts[s] for s in sorted(font))
            out.append(f'<text x="{start * CELL_W}" y="{baseline}" fill="{fg}"{style} '
                       f'textLength="{(end - start) * CELL_W}" lengthAdjust="spacingAndGlyphs" '
                       f'xml:space="preserve">{escape(text)}</text>')
    out.append("</svg>")
    return "\n".join(out) + "\n"


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("capture", help="the output of tmux capture-pane -p -e (-N keeps the blanks at row ends)")
    parser.add_argument("picture", help="the SVG file to write, - for standard output")
    parser.add_argument("--title", default="")
    parser.add_argument("--trim", action="store_true", help="leave out the empty edges")
    args = parser.parse_args(argv)
    with open(args.capture, encoding="utf-8") as f:
        rows = cells_of(f.read())
    svgfile.write(args.picture, svg(trimmed(rows) if args.trim else rows, args.title))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
