"""Colours and styles in real terminals: xterm, urxvt, st and kitty on a
virtual X server (Xvfb) run the swatches program, which draws cells with the
new screen routines in an RGB colour, one of the 256, reverse and bold; a
screenshot of each terminal's window (ImageMagick's import) shows at those
cells the colours that were asked for, within the terminal's own rounding, or
where the terminal is told it has fewer colours, the nearest it has by the
library's rule (worked out here apart from the library: OKLab from its
definition, xterm's default palette), and bold text in more ink than plain.

The cells are found by the two magenta markers the program draws at the
screen's corners, which give the first cell's place and the cells' size."""
import os
import shutil
import subprocess
import tempfile
import unittest

from harness import SANITIZE, program, wait_until
from test_keys_x11 import XServer

TOOLS = {"Xvfb": "xvfb", "xterm": "xterm", "urxvt": "rxvt-unicode", "st": "stterm", "kitty": "kitty",
         "xdotool": "xdotool", "import": "imagemagick"}

# (terminal, its TERM, COLORTERM, what it is taken to show: "rgb" 24-bit colours, "256" or "16"). xterm
# takes COLORTERM out of its children's environment and urxvt sets its own, so the program is started
# through env with the one each case names (or none).
CASES = [
    ("xterm", "xterm-direct", None, "rgb"),   # 38:2::R:G:B, as the entry's setaf has it
    ("xterm", "xterm-256color", None, "256"),
    ("xterm", "xterm", None, "16"),
    ("urxvt", "rxvt-unicode-256color", "truecolor", "rgb"),
    ("urxvt", "rxvt-unicode-256color", None, "256"),
    ("st", "st-256color", "truecolor", "rgb"),
    ("kitty", "xterm-kitty", None, "rgb"),   # its entry's Tc
]
TOLERANCE = 6     # per component: the terminal's rounding of a colour
# The colours are chosen so that the nearest by plain RGB distance is another colour: the RGB background's
# of the 16 (red, not magenta), the reversed foreground's of the 256 (23, not grey 238) and of the 16.
MARKER = (255, 0, 255)


# ---- The rule, apart from the library ----

def xterm_colour(n):
    sixteen = [(0, 0, 0), (205, 0, 0), (0, 205, 0), (205, 205, 0), (0, 0, 238), (205, 0, 205), (0, 205, 205),
               (229, 229, 229), (127, 127, 127), (255, 0, 0), (0, 255, 0), (255, 255, 0), (92, 92, 255),
               (255, 0, 255), (0, 255, 255), (255, 255, 255)]
    if n < 16:
        return sixteen[n]
    if n >= 232:
        return (8 + 10 * (n - 232),) * 3
    level = [0, 95, 135, 175, 215, 255]
    i = n - 16
    return (level[i // 36], level[i // 6 % 6], level[i % 6])


def oklab(c):
    def linear(v):
        v /= 255.0
        return v / 12.92 if v <= 0.04045 else ((v + 0.055) / 1.055) ** 2.4
    r, g, b = (linear(v) for v in c)
    l = (0.4122214708 * r + 0.5363325363 * g + 0.0514459929 * b) ** (1 / 3)
    m = (0.2119034982 * r + 0.6806995451 * g + 0.1073969566 * b) ** (1 / 3)
    s = (0.0883024619 * r + 0.2817188376 * g + 0.6299787005 * b) ** (1 / 3)
    return (0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s,
            1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s,
            0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s)


def nearest(c, numbers):
    q = oklab(c)
    return min(numbers, key=lambda n: sum((x - y) ** 2 for x, y in zip(q, oklab(xterm_colour(n)))))


def shown(c, mode):
    """An RGB colour as a terminal of the mode shows it."""
    if mode == "rgb":
        return c
    return xterm_colour(nearest(c, range(16, 256) if mode == "256" else range(16)))


def indexed(n, mode):
    return xterm_colour(n) if mode != "16" else xterm_colour(nearest(xterm_colour(n), range(16)))


# ---- Screenshots ----

class Shot:
    """A window's pixels (import, as an 8-bit PPM)."""

    def __init__(self, x, window):
        data = subprocess.run(["import", "-depth", "8", "-window", window, "ppm:-"], env=x.env, capture_output=True,
                              timeout=30).stdout
        magic, size, depth, self.pixels = data.split(b"\n", 3) if data.startswith(b"P6\n") else (b"", b"0 0", b"", b"")
        self.width, self.height = (int(v) for v in size.split())

    def at(self, x, y):
        i = 3 * (y * self.width + x)
        return tuple(self.pixels[i:i + 3])

    def box(self, colour, x0, y0, x1, y1):
        """The bounding box of the pixels of exactly `colour` in a part of the shot, or None."""
        found = None
        pattern = bytes(colour)
        for y in range(y0, y1):
            row = self.pixels[3 * (y * self.width + x0):3 * (y * self.width + x1)]
            at = row.find(pattern)
            while at >= 0 and at % 3:
                at = row.find(pattern, at + 1)
            if at < 0:
                continue
            end = row.rfind(pattern)
            while end >= 0 and end % 3:
                end = row.rfind(pattern, 0, end + 2)
            xa, xb = x0 + at // 3, x0 + end // 3
            found = (xa, y, xb, y) if found is None else (min(found[0], xa), found[1], max(found[2], xb), y)
        return found


def near(a, b, tolerance=TOLERANCE):
    return all(abs(x - y) <= tolerance for x, y in zip(a, b))


class Cells:
    """The cells' places in a shot, from the markers: None where they are not both on it yet."""

    def __init__(self, shot):
        self.shot = shot
        first = shot.box(MARKER, 0, 0, shot.width // 2, shot.height // 2)
        last = shot.box(MARKER, shot.width // 2, shot.height // 2, shot.width, shot.height)
        self.ok = first is not None and last is not None
        if self.ok:
            self.x0, self.y0 = first[0], first[1]
            self.w = (first[2] - first[0] + 1) / 2
            self.h = first[3] - first[1] + 1
            # The last marker is at row 25, columns 79-80.
            self.ok = abs(last[0] - (self.x0 + 78 * self.w)) <= 1 and abs(last[1] - (self.y0 + 24 * self.h)) <= 1

    def pixels(self, row, col, columns, rows=1, inset=True):
        """The pixels of a block of cells (from 1), without a pixel's border where `inset`."""
        x0 = int(self.x0 + (col - 1) * self.w) + (1 if inset else 0)
        x1 = int(self.x0 + (col - 1 + columns) * self.w) - (1 if inset else 0)
        y0 = int(self.y0 + (row - 1) * self.h) + (1 if inset else 0)
        y1 = int(self.y0 + (row - 1 + rows) * self.h) - (1 if inset else 0)
        return [self.shot.at(x, y) for y in range(y0, y1) for x in range(x0, x1)]


def look(shot, mode):
    """What the shot shows against what was asked: a list of faults (empty: all as asked)."""
    cells = Cells(shot)
    if not cells.ok:
        return ["the two markers are not on the screen where they belong"]
    faults = []
    swatches = [("an RGB background", 3, shown((200, 30, 120), mode)),
                ("a background of the 256", 6, indexed(33, mode)),
                ("reverse", 9, shown((40, 90, 60), mode))]
    for what, row, want in swatches:
        px = cells.pixels(row, 5, 8, 2)
        wrong = [p for p in px if not near(p, want)]
        if wrong:
            faults.append(f"{what}: {len(wrong)} of {len(px)} pixels not {want}, e.g. {wrong[0]}")
    background = shown((235, 235, 235), mode)
    ink = []
    for row in (12, 14):
        px = cells.pixels(row, 5, 8, 1, inset=False)
        ink.append(sum(1 for p in px if sum((a - b) ** 2 for a, b in zip(p, background)) > 80 ** 2))
    if not (ink[0] > 0 and ink[1] > ink[0] * 1.1):
        faults.append(f"bold: {ink[1]} pixels of ink against {ink[0]} plain")
    return faults


class Terminal:
    """A terminal on the X server running swatches, which reports to a file once it has drawn."""

    def __init__(self, x, kind, term, colorterm, folder):
        self.x, self.kind = x, kind
        self.report = os.path.join(folder, f"{kind}-{term}.txt")
        title = f"textmodes-styles-{kind}-{os.getpid()}"
        exe = ["env", f"COLORTERM={colorterm}" if colorterm else "-u", *([] if colorterm else ["COLORTERM"]),
               program("swatches"), self.report]
        commands = {
            "xterm": ["xterm", "-tn", term, "-T", title, "-geometry", "80x25", "-e", *exe],
            "urxvt": ["urxvt", "-tn", term, "-title", title, "-geometry", "80x25", "-e", *exe],
            "st": ["st", "-t", title, "-g", "80x25", "-e", *exe],
            "kitty": ["kitty", "--config", "NONE", "-o", f"term={term}", "-o", "remember_window_size=no",
                      "-o", "initial_window_width=80c", "-o", "initial_window_height=25c", "--title", title,
                      *exe],
        }
        self.proc = subprocess.Popen(commands[kind], env=x.env, cwd=folder, stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL, start_new_session=True)
        self.timeout = 90 if SANITIZE else 30
        wait_until(self.drawn, self.timeout, f"{kind}: swatches to draw")
        found = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", title], env=x.env,
                               capture_output=True, text=True, timeout=self.timeout)
        self.window = found.stdout.split()[0]

    def drawn(self):
        if self.proc.poll() is not None:
            raise AssertionError(f"{self.kind} ended before swatches drew")
        try:
            with open(self.report) as f:
                return f.read() == "drawn\n"
        except FileNotFoundError:
            return False

    def close(self):
        if self.proc.poll() is None:
            # Typed into the focused window (xterm takes no keys sent to a window without the focus).
            subprocess.run(["xdotool", "windowfocus", "--sync", self.window], env=self.x.env, timeout=self.timeout,
                           stderr=subprocess.DEVNULL)
            subprocess.run(["xdotool", "key", "--window", self.window, "q"], env=self.x.env, timeout=self.timeout,
                           stderr=subprocess.DEVNULL)
            try:
                self.proc.wait(timeout=self.timeout)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()


class RealTerminals(unittest.TestCase):
    def test_the_colours_and_styles_each_terminal_shows(self):
        missing = [f"{tool} (package {pkg})" for tool, pkg in TOOLS.items() if shutil.which(tool) is None]
        if missing:
            self.fail("not installed: " + ", ".join(missing))
        folder = tempfile.mkdtemp(prefix="textmodes-styles-x11-")
        x = XServer()
        try:
            for kind, term, colorterm, mode in CASES:
                with self.subTest(terminal=kind, TERM=term, COLORTERM=colorterm):
                    t = Terminal(x, kind, term, colorterm, folder)
                    try:
                        last = []

                        def as_asked():
                            last[:] = look(Shot(x, t.window), mode)
                            return not last
                        # The terminal paints in its own time: the shot is taken again until it shows the screen.
                        wait_until(as_asked, t.timeout, lambda: f"{kind} under {term}: " + "; ".join(last))
                    finally:
                        t.close()
        finally:
            x.close()
            shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    unittest.main()
