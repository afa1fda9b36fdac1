"""browse, the example file browser, in tmux as a user runs it: a folder's
UTF-8 names in a list coloured by kind (256-colour and 24-bit styles, and
what an 8-colour terminal gets), the selection bar, type-ahead and search,
folders entered and left, a file in the viewer scrolled both ways and
searched, the mouse and the wheel, the menus, the find form with its
validation, a message box for a file that is no regular file, a file's
escape bytes shown and never obeyed, the clock ticking while the user types,
resizes, and Ctrl-C."""
import os
import re
import unittest

from harness import SOURCE, Tmux, scratch_folder, tmux_resize, wait_until

LONG = "x" * 150 + " END"
CAFE = "\n".join(["caf\u00e9 au lait, na\u00efve \u65e5\u672c\u8a9e \U0001F642"] +
                 [f"line {i:03d}" for i in range(2, 120)] + [LONG, "the needle is here", "last line"]) + "\n"
SGR = re.compile(r"\x1b\[([0-9;:]*)m")
CLOCK = re.compile(r"\d\d:\d\d:\d\d")


def make_folder():
    """The folder browsed: a folder, plain files with UTF-8 names, an
    executable, a link, a fifo, a file of escape bytes and a hidden file."""
    folder = scratch_folder("browse", {
        "caf\u00e9.txt": CAFE.encode("utf-8"),
        "\u65e5\u672c\u8a9e.txt": "\u65e5\u672c\u8a9e\u306e\u30c6\u30ad\u30b9\u30c8\n".encode("utf-8"),
        "\U0001F642 emoji.txt": "\U0001F642\n".encode("utf-8"),
        "run.sh": b"#!/bin/sh\necho hi\n",
        "escape.txt": b"before \x1b[31mred\x1b]0;owned\x07 after\n",
        ".hidden": b"secret\n",
    })
    os.chmod(os.path.join(folder, "run.sh"), 0o755)
    os.mkdir(os.path.join(folder, "sub"))
    with open(os.path.join(folder, "sub", "inner.txt"), "w") as f:
        f.write("inside\n")
    os.symlink("caf\u00e9.txt", os.path.join(folder, "link.txt"))
    os.mkfifo(os.path.join(folder, "pipe"))
    return folder


# The list's rows, in their order: ".." is there because the folder has one above.
ROWS = ["..", "sub/", "caf\u00e9.txt", "escape.txt", "link.txt -> caf\u00e9.txt", "pipe", "run.sh",
        "\u65e5\u672c\u8a9e.txt", "\U0001F642 emoji.txt"]


def styled_rows(capture):
    """The capture (tmux capture-pane -e -p) as rows of (character, style):
    style is (foreground, background, flags), each colour ("default",),
    ("ansi", n) for 30-37 and 90-97 (n 0-15), ("256", n) or ("rgb", r, g, b);
    flags a frozenset of "bold", "italic", "underline", "reverse"."""
    names = {1: "bold", 3: "italic", 4: "underline", 7: "reverse"}
    rows = []
    for line in capture.split("\n"):
        fg, bg, flags, row, pos = ("default",), ("default",), set(), [], 0
        for m in list(SGR.finditer(line)) + [None]:
            text = line[pos:m.start()] if m else line[pos:]
            row.extend((ch, (fg, bg, frozenset(flags))) for ch in text)
            if not m:
                break
            pos = m.end()
            codes = [int(c) if c else 0 for c in re.split("[;:]", m.group(1))] or [0]
            i = 0
            while i < len(codes):
                c = codes[i]
                if c == 0:
                    fg, bg, flags = ("default",), ("default",), set()
                elif c in names:
                    flags.add(names[c])
                elif c in (22, 23, 24, 27):
                    flags -= {22: {"bold"}, 23: {"italic"}, 24: {"underline"}, 27: {"reverse"}}[c]
                elif 30 <= c <= 37 or 90 <= c <= 97:
                    fg = ("ansi", c - 30 if c < 90 else c - 90 + 8)
                elif 40 <= c <= 47 or 100 <= c <= 107:
                    bg = ("ansi", c - 40 if c < 100 else c - 100 + 8)
                elif c in (39, 49):
                    fg, bg = (("default",), bg) if c == 39 else (fg, ("default",))
                elif c in (38, 48):
                    if codes[i + 1] == 5:
                        colour, i = ("256", codes[i + 2]), i + 2
                    else:
                        colour, i = ("rgb", *codes[i + 2:i + 5]), i + 4
                    fg, bg = (colour, bg) if c == 38 else (fg, colour)
                i += 1
        rows.append(row)
    return rows


class Browse(unittest.TestCase):
    def start(self, cols=80, rows=25, term="tmux-256color", env=None, folder=None):
        folder = folder or make_folder()
        env = {"COLORTERM": "truecolor", **(env or {})}
        t = Tmux("browse", args=["."], folder=folder, cols=cols, rows=rows, term=term, env=env)
        self.addCleanup(t.close)
        t.pid = int(t.info("#{pane_pid}"))
        t.wait_for("sub/")
        return t

    def ended_with(self, t):
        """The exit status once the program has ended: tmux's, or where tmux has
        not reaped it yet, the kernel's record of the ended process."""
        def done():
            if t.info("#{pane_dead}") == "1" and t.info("#{pane_dead_status}").strip():
                return (int(t.info("#{pane_dead_status}")),)
            try:
                with open(f"/proc/{t.pid}/stat") as f:
                    state, *rest = f.read().rsplit(")", 1)[1].split()
            except OSError:
                return None
            return (int(rest[48]) >> 8,) if state == "Z" else None
        return wait_until(done, what=lambda: "the program to end; screen:\n" + t.capture())[0]

    def rows(self, t):
        return styled_rows(t.capture(escapes=True))

    def text(self, row):
        return "".join(ch for ch, _ in row)

    def list_rows(self, t):
        """The list's rows (screen rows 3 to the one above the status line), right blanks cut."""
        return [self.text(r).rstrip(" \u2591\u2588") for r in self.rows(t)[2:-2]]

    def bar(self, t):
        """The text of the row the bar is on (its cells reversed)."""
        for row in self.rows(t)[2:-2]:
            if row and "reverse" in row[0][1][2]:
                return self.text(row).rstrip(" \u2591\u2588")
        return None

    def wait_bar(self, t, text):
        return wait_until(lambda: self.bar(t) == text or None, what=lambda: f"the bar on {text!r}:\n{t.capture()}")

    def click(self, t, row, col, release=True):
        seq = f"\x1b[<0;{col};{row}M" + (f"\x1b[<0;{col};{row}m" if release else "")
        t._tmux("send-keys", "-t", "t", "-H", *[f"{b:02x}" for b in seq.encode()])

    def wheel(self, t, row, col, down=True):
        seq = f"\x1b[<{65 if down else 64};{col};{row}M"
        t._tmux("send-keys", "-t", "t", "-H", *[f"{b:02x}" for b in seq.encode()])

    def test_lists_utf8_names_in_order_each_kind_in_its_colour_under_a_reversed_bold_underlined_bar(self):
        t = self.start()
        wait_until(lambda: self.list_rows(t)[:len(ROWS)] == ROWS or None,
                   what=lambda: f"the folder's rows {ROWS}:\n{t.capture()}")
        self.assertNotIn(".hidden", t.capture())
        rows = self.rows(t)
        first = {self.text(r).strip(" \u2591\u2588").split(" ")[0]: r[0][1] for r in rows[2:2 + len(ROWS)]}
        plain = ("default",)
        self.assertEqual(first["sub/"][0], ("256", 75))
        self.assertIn("bold", first["sub/"][2])
        self.assertEqual(first["run.sh"][0], ("rgb", 80, 220, 100))
        self.assertEqual(first["link.txt"][0], ("rgb", 0, 215, 215))
        self.assertIn("italic", first["link.txt"][2])
        self.assertEqual(first["pipe"][0], ("256", 214))
        self.assertEqual(first["caf\u00e9.txt"][0], plain)
        # The bar: on the first row, the item's colour kept, reversed, bold and underlined.
        self.assertEqual(first[".."][0], ("256", 75))
        self.assertEqual(first[".."][2], frozenset({"bold", "underline", "reverse"}))
        # The clock on the status line, a hint at its left.
        self.assertRegex(self.text(rows[24]), r"^ F10 Menu  Enter Open .*\d\d:\d\d:\d\d\s*$")

    def test_an_eight_colour_terminal_gets_eight_colours_and_the_same_bar(self):
        t = self.start(term="tmux", env={"COLORTERM": ""})
        wait_until(lambda: self.list_rows(t)[:len(ROWS)] == ROWS or None, what=lambda: t.capture())
        capture = t.capture(escapes=True)
        self.assertNotRegex(capture, r"\x1b\[[0-9;]*(38|48)[;:]", "no 256 or 24-bit colour on an 8-colour terminal")
        rows = self.rows(t)
        styles = {self.text(r).split(" ")[0]: r[0][1] for r in rows[2:2 + len(ROWS)]}
        for name in ("sub/", "run.sh", "link.txt", "pipe"):
            self.assertEqual(styles[name][0][0], "ansi", f"{name} in one of the 8 colours: {styles[name]}")
        self.assertEqual(styles[".."][2] >= {"reverse"}, True)

    def test_type_ahead_search_folders_and_a_fifo_that_is_never_opened(self):
        t = self.start()
        self.wait_bar(t, "..")
        t.literal("r")
        self.wait_bar(t, "run.sh")
        t.literal("\u65e5")
        self.wait_bar(t, "\u65e5\u672c\u8a9e.txt")
        t.literal("/")
        t.wait_for("Search:")
        t.literal("EMOJI")
        t.keys("Enter")
        self.wait_bar(t, "\U0001F642 emoji.txt")
        t.keys("Home", "Down")
        self.wait_bar(t, "sub/")
        t.keys("Enter")
        t.wait_for("./sub")
        wait_until(lambda: self.list_rows(t)[:2] == ["..", "inner.txt"] or None, what=t.capture)
        t.keys("BSpace")
        self.wait_bar(t, "sub/")
        t.literal("p")
        self.wait_bar(t, "pipe")
        t.keys("Enter")
        t.wait_for("pipe: not a regular file")
        t.keys("Enter")
        wait_until(lambda: "not a regular file" not in t.capture() or None, what=t.capture)
        self.wait_bar(t, "pipe")

    def test_a_file_past_16_mib_shows_its_first_16_mib(self):
        folder = make_folder()
        with open(os.path.join(folder, "big.log"), "wb") as f:
            f.write((b"a" * 1023 + b"\n") * (17 * 1024))   # 17 MiB in lines of 1 KiB
        t = self.start(folder=folder)
        t.literal("b")
        self.wait_bar(t, "big.log")
        t.keys("Enter")
        t.wait_for("big.log  (16384 lines)")
        t.keys("Escape")
        self.wait_bar(t, "big.log")

    def test_the_viewer_scrolls_both_ways_searches_and_shows_escape_bytes_as_symbols(self):
        t = self.start()
        t.literal("c")
        self.wait_bar(t, "caf\u00e9.txt")
        t.keys("Enter")
        t.wait_for("caf\u00e9.txt  (122 lines)")
        t.wait_for("caf\u00e9 au lait, na\u00efve \u65e5\u672c\u8a9e \U0001F642")
        t.keys("End")
        t.wait_for("last line")
        t.keys("Up", "Up")
        t.wait_for(re.compile(r"\nx{79}"))
        for _ in range(20):
            t.keys("Right")
        t.wait_for(" END")
        t.keys("Home")
        t.wait_for("line 002")
        t.literal("/")
        t.wait_for("Search:")
        t.literal("needle")
        t.keys("Enter")
        screen = t.wait_for("the needle is here")
        row = next(r for r in self.rows(t) if "needle" in self.text(r))
        at = self.text(row).index("needle")
        self.assertEqual({row[at + i][1] for i in range(6)}, {(("ansi", 11), ("ansi", 1), frozenset())},
                         "the match in yellow on red")
        self.assertNotEqual(row[at + 6][1], row[at][1])
        t.keys("F5")
        t.wait_for(re.compile(r"121 the needle is here"))
        self.wait_wheel_scrolls(t)
        t.keys("Escape")
        self.wait_bar(t, "caf\u00e9.txt")
        t.literal("e")
        self.wait_bar(t, "escape.txt")
        t.keys("Enter")
        screen = t.wait_for("after")
        self.assertIn("before \u241b[31mred\u241b]0;owned\u2407 after", screen)
        self.assertNotEqual(t.info("#{pane_title}"), "owned")
        row = next(r for r in self.rows(t) if "red" in self.text(r))
        self.assertNotIn(("ansi", 1), {s[0] for _, s in row}, "no red text: the escape was not obeyed")

    def wait_wheel_scrolls(self, t):
        top = self.text(self.rows(t)[2])
        self.wheel(t, 10, 10, down=False)
        wait_until(lambda: self.text(self.rows(t)[2]) != top or None, what=t.capture)

    def test_the_mouse_selects_opens_scrolls_and_runs_menus_and_hints(self):
        t = self.start()
        self.wait_bar(t, "..")
        self.click(t, 5, 4)                       # the third row of the list: café.txt
        self.wait_bar(t, "caf\u00e9.txt")
        self.click(t, 4, 4)
        self.click(t, 4, 4)                       # a double click on sub/ opens it
        t.wait_for("./sub")
        t.wait_for("inner.txt")
        self.click(t, 25, 16)                     # the hint "Bksp Up"
        self.wait_bar(t, "sub/")
        self.click(t, 1, 3)                       # the File menu
        t.wait_for("Find names...")
        t.literal("f")
        t.wait_for("Names with")
        t.keys("Enter")
        t.wait_for("Type a part of a name")       # refused: the form stays open
        t.literal(".txt")
        t.keys("Enter")
        t.wait_for('names with ".txt"')
        wait_until(lambda: self.list_rows(t)[:3] == ["caf\u00e9.txt", "escape.txt", "link.txt -> caf\u00e9.txt"] or None,
                   what=t.capture)
        t.keys("Escape")
        wait_until(lambda: self.list_rows(t)[0] == ".." or None, what=t.capture)
        t.keys("F10")
        t.wait_for("Parent folder")
        t.keys("Right")
        t.wait_for("Hidden files")
        t.keys("Enter")
        t.wait_for(".hidden")
        t.keys("M-h")
        t.wait_for("About")
        t.keys("Up", "Enter")
        t.wait_for("a file browser on the widgets")
        self.click(t, 25, 2)                      # off the box: nothing
        t.keys("Enter")
        wait_until(lambda: "a file browser on the widgets" not in t.capture() or None, what=t.capture)

    def test_the_clock_ticks_while_the_user_types_and_a_resize_keeps_the_typed_search(self):
        t = self.start()
        self.wait_bar(t, "..")
        t.literal("/")
        t.wait_for("Search:")
        t.literal("caf")
        t.wait_for("Search: caf")
        first = CLOCK.search(t.capture()).group(0)
        wait_until(lambda: CLOCK.search(t.capture()).group(0) != first or None,
                   what=lambda: f"the clock past {first}:\n{t.capture()}")
        tmux_resize(t, 50, 12)
        wait_until(lambda: t.capture().split("\n")[10].startswith("Search: caf") or None,
                   what=lambda: f"the search line on the new last row but one:\n{t.capture()}")
        self.assertRegex(t.capture().split("\n")[11], r"^ F10 Menu.*\d\d:\d\d:\d\d\s*$")
        t.literal("\u00e9")
        t.keys("Enter")
        self.wait_bar(t, "caf\u00e9.txt")
        tmux_resize(t, 100, 30)
        wait_until(lambda: re.match(r"^ F10 Menu.* \d\d:\d\d:\d\d\s*$", t.capture().split("\n")[29]) or None,
                   what=t.capture)
        self.assertEqual(self.bar(t), "caf\u00e9.txt")

    def test_ctrl_c_quits_from_the_list_the_viewer_the_search_line_and_a_form(self):
        for where in ("list", "viewer", "search", "form"):
            with self.subTest(where=where):
                t = self.start()
                self.wait_bar(t, "..")
                if where == "viewer":
                    t.literal("c")
                    self.wait_bar(t, "caf\u00e9.txt")
                    t.keys("Enter")
                    t.wait_for("(122 lines)")
                if where == "search":
                    t.literal("/")
                    t.wait_for("Search:")
                    t.literal("ab")
                if where == "form":
                    t.keys("M-f")
                    t.wait_for("Find names...")
                    t.literal("f")
                    t.wait_for("Names with")
                    t.literal("ab")
                t.keys("C-c")
                self.assertEqual(self.ended_with(t), 0)
                self.assertFalse(t.alternate_on())


class Length(unittest.TestCase):
    def test_the_browser_is_as_long_as_its_page_says_and_shorter_than_406_code_lines(self):
        with open(os.path.join(SOURCE, "examples", "browse", "browse.cpp"), encoding="utf-8") as f:
            code = [l for l in f if l.strip() and not l.strip().startswith("//")]
        with open(os.path.join(SOURCE, "docs", "layer.md"), encoding="utf-8") as f:
            stated = int(re.search(r"It is (\d+) code lines", f.read()).group(1))
        self.assertEqual(len(code), stated, "docs/layer.md gives browse's length")
        self.assertLess(len(code), 406)


if __name__ == "__main__":
    unittest.main()
