#!/usr/bin/env python3
"""A terminal screen, captured with its colours, as an SVG picture.

    tmux capture-pane -p -e -N -t PANE > screen.txt
    screen2svg.py screen.txt picture.svg [--title TEXT] [--trim]

The capture is read cell by cell as the test harness reads it
(tests/harness/harness.py, screen_cells: each cell a character and its PC text
attribute, the terminal's default colours as light grey on black), and drawn
in the PC's sixteen colours: one rectangle per run of a background colour, one
text per run of a foreground colour, each run stretched to its cells so the
columns stay true whatever monospace font the viewer has. Blinking cells are
drawn as steady ones. With --trim the rows and columns at the edges that show
nothing (blanks on black) are left out, keeping one blank cell around the rest.

The picture depends on the capture alone (no date, no random names), so a test
can compare a committed picture with a fresh one.
"""
import argparse
import os
import sys
from xml.sax.saxutils import escape

import svgfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "harness"))
from harness import screen_cells  # noqa: E402

# The PC's text colours, by attribute nibble.
PC_COLOURS = ("#000000", "#0000aa", "#00aa00", "#00aaaa", "#aa0000", "#aa00aa", "#aa5500", "#aaaaaa",
              "#555555", "#5555ff", "#55ff55", "#55ffff", "#ff5555", "#ff55ff", "#ffff55", "#ffffff")
CELL_W, CELL_H, FONT = 9, 18, 15


def cells_of(capture):
    rows = screen_cells(capture)
    if rows and not rows[-1]:
        rows.pop()  # the line end after the last row
    width = max((len(r) for r in rows), default=0)
    return [r + [(" ", 0x07)] * (width - len(r)) for r in rows]


def trimmed(rows):
    def empty(cell):
        return cell[0] == " " and (cell[1] >> 4) & 7 == 0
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
    out.append(f'<rect width="{w}" height="{h}" fill="{PC_COLOURS[0]}"/>')
    for i, row in enumerate(rows):
        for start, end, bg in runs(row, lambda c: (c[1] >> 4) & 7):
            if bg:
                out.append(f'<rect x="{start * CELL_W}" y="{i * CELL_H}" width="{(end - start) * CELL_W}" '
                           f'height="{CELL_H}" fill="{PC_COLOURS[bg]}"/>')
    for i, row in enumerate(rows):
        baseline = i * CELL_H + CELL_H - 5
        for start, end, fg in runs(row, lambda c: c[1] & 15):
            text = "".join(c[0] for c in row[start:end])
            if not text.strip():
                continue
            out.append(f'<text x="{start * CELL_W}" y="{baseline}" fill="{PC_COLOURS[fg]}" '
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
