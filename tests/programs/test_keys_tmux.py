"""Keys as rxvt and the Linux console send them, in tmux under those TERM
settings: palette's F1 keys and its panel's moves, weaver's pauses one per key
press. The bytes are sent as the terminals send them (tmux send-keys -H). And
the editing line of a screen that follows the terminal, moved by its program
after a resize, in a tmux window that changes its size."""
import os
import re
import unittest

from harness import SANITIZE, Tmux, program, screen_cells, shlex_quote, tmux_resize, wait_until

PROMPT_END = "\u00bb"

RXVT = "rxvt-unicode-256color"
# The F1 keys each terminal has, as it sends them.
F1_KEYS = {
    RXVT: {"F1": b"\x1b[11~", "Shift-F1": b"\x1b[23~", "Ctrl-F1": b"\x1b[11^", "Ctrl-Shift-F1": b"\x1b[23^",
           "Alt-F1": b"\x1b\x1b[11~"},
    "linux": {"F1": b"\x1b[[A", "Shift-F1": b"\x1b[23~"},
}
# rxvt's keys with modifiers, which it ends in $, ^ and @, or sends as ESC [ a .. d and ESC O a .. d.
RXVT_KEYS = [b"\x1b[3$", b"\x1b[8$", b"\x1b[11^", b"\x1b[7^", b"\x1b\x1b[11~", b"\x1b[a", b"\x1bOa", b"\x1b[3@",
             b"\x1b[2$", b"\x1b[5^", b"\x1b[d", b"\x1bOc", b"\x1b[23$", b"\x1b[6@", b"\x1b[1$", b"\x1b[24^"]


def start(name, term, files=None, env=None):
    """The program in tmux under a shell that writes its exit code when it ends (tmux itself may be slow to
    reap the program and tell its status)."""
    t = Tmux(name, term=term, files=files, before="true")
    envs = " ".join(f"{k}={shlex_quote(v)}" for k, v in (env or {}).items())
    t._tmux("respawn-pane", "-k", "-t", "t", f"cd {shlex_quote(t.folder)}; env TERM={term} LANG=C.UTF-8 {envs} "
            f"{shlex_quote(program(name))}; echo EXIT=$?; exec sleep 600")
    return t


def exit_code(t, timeout):
    m = wait_until(lambda: re.search(r"EXIT=(\d+)", t._tmux("capture-pane", "-p", "-J", "-t", "t", "-S", "-")),
                   timeout, lambda: "the program to end; screen:\n" + t.capture())
    return int(m.group(1))


def ended(t):
    return "EXIT=" in t._tmux("capture-pane", "-p", "-J", "-t", "t", "-S", "-")


def send_bytes(t, data):
    t._tmux("send-keys", "-t", "t", "-H", *[f"{b:02x}" for b in data])


def first_cell_attribute(capture, marker):
    """The attribute of the first cell of the row holding `marker`, from `tmux capture-pane -e -p`."""
    for row in screen_cells(capture):
        if marker in "".join(ch for ch, _ in row):
            return row[0][1]
    raise AssertionError(f"{marker!r} not on the screen")


class Palette:
    def __init__(self, term):
        self.t = start("palette", term)
        self.timeout = 40 if SANITIZE else 10

    def close(self):
        self.t.close()

    def wait_for(self, text):
        return self.t.wait_for(text, timeout=self.timeout)

    def to_the_panel(self):
        """Row 0, column 0, panel and cursor kept, wrapping on: the panel with the brackets on attribute 0."""
        self.wait_for("Row coordinate")
        self.t.literal("0")
        self.t.keys("Enter")
        self.wait_for("Col coordinate")
        self.t.literal("0")
        self.t.keys("Enter")
        self.wait_for("Erase panel?")
        self.t.literal("f")
        self.wait_for("Erase cursor?")
        self.t.literal("f")
        self.wait_for("Wrap cursor?")
        self.t.literal("t")
        self.wait_for("Color Panel")


class PaletteKeys(unittest.TestCase):
    def test_f1_keys_of_rxvt_and_the_linux_console_give_253(self):
        for term, keys in F1_KEYS.items():
            for name, data in keys.items():
                with self.subTest(term=term, key=name):
                    p = Palette(term)
                    try:
                        p.to_the_panel()
                        send_bytes(p.t, data)
                        p.wait_for("Again?")
                        capture = p.t._tmux("capture-pane", "-p", "-e", "-t", "t")
                        self.assertEqual(first_cell_attribute(capture, "Written in"), 253, "F1's result")
                        p.t.literal("y")
                        p.wait_for("Any key to return to DOS")  # after F1 (or Esc) the run ends
                        p.t.keys("Enter")
                        self.assertEqual(exit_code(p.t, p.timeout), 0)
                    finally:
                        p.close()

    def test_rxvt_modified_keys_are_one_key_each_in_the_panel(self):
        # Shift-Down and Shift-Right move (they are arrows); Shift-End, Shift-Del, Ctrl-Down and the rest are
        # ignored, none of them Esc: the pick is the cell one down and one right.
        p = Palette(RXVT)
        try:
            p.to_the_panel()
            for data in (b"\x1b[b", b"\x1b[8$", b"\x1b[3$", b"\x1bOb", b"\x1b[7^", b"\x1b[c", b"\x1b[2@"):
                send_bytes(p.t, data)
            p.t.keys("Enter")
            p.wait_for("Written in BlueOnBlue")
            self.assertIn("Again?", p.t.capture())
        finally:
            p.close()


class WeaverPauses(unittest.TestCase):
    def test_each_rxvt_key_answers_one_pause(self):
        source = os.environ.get("TEXTMODES_SOURCE", "")
        with open(os.path.join(source, "programs", "weaver", "WEAVER.DAT"), "rb") as f:
            data = f.read()
        t = start("weaver", RXVT, files={"WEAVER.DAT": data}, env={"TEXTMODES_FIXED_CLOCK": "2026-01-01 13:45:07.89"})
        timeout = 60 if SANITIZE else 20
        try:
            def pauses():
                return t._tmux("capture-pane", "-p", "-J", "-t", "t", "-S", "-").count("Any key to continue...")

            def wait_pauses(n):
                wait_until(lambda: pauses() >= n, timeout, lambda: f"pause {n}; screen:\n{t.capture()}")

            n = 0
            while True:
                wait_pauses(n + 1)
                n += 1
                if n > 1:
                    self.assertEqual(pauses(), n, "one key answered more than one pause")
                if ended(t):
                    self.fail(f"weaver ended at pause {n}, before the last key")
                send_bytes(t, RXVT_KEYS[(n - 1) % len(RXVT_KEYS)])
                # The program either shows its next pause or ends after the last one.
                wait_until(lambda: pauses() != n or ended(t), timeout,
                           lambda: f"an answer to pause {n}; screen:\n{t.capture()}")
                if ended(t):
                    break
            self.assertEqual(n, 13, "the pauses of a run")
            self.assertEqual(exit_code(t, timeout), 104)
        finally:
            t.close()


class TheEditingLineAfterAResize(unittest.TestCase):
    def test_the_field_goes_where_the_program_moves_it_with_its_text_and_cursor(self):
        timeout = 40 if SANITIZE else 10
        t = Tmux("events_probe", before="true")
        try:
            report = os.path.join(t.folder, "report.txt")
            t._tmux("respawn-pane", "-k", "-t", "t", f"cd {shlex_quote(t.folder)}; env TERM=tmux-256color "
                    f"LANG=C.UTF-8 {shlex_quote(program('events_probe'))} {shlex_quote(report)} edit; "
                    "echo EXIT=$?; exec sleep 600")
            t.wait_for(re.compile(r"^Add:", re.M), timeout=timeout)
            t.literal("milk")
            wait_until(lambda: t.capture().splitlines()[24:25] == ["Add: milk"] and t.cursor()[:2] == (9, 24),
                       timeout, lambda: "milk typed on the bottom row; screen:\n" + t.capture())
            for cols, rows in ((60, 15), (70, 20)):
                tmux_resize(t, cols, rows)
                # The bottom row of the new size: the program's prompt, the text, the cursor after it.
                wait_until(lambda: t.capture().splitlines()[rows - 1:rows] == ["Added: milk"] and
                           t.cursor()[:2] == (11, rows - 1),
                           timeout, lambda: f"the field on row {rows}; screen:\n" + t.capture())
            t.literal(" and eggs")
            t.keys("Enter")
            wait_until(lambda: os.path.exists(report) and "text milk and eggs" in open(report).read(), timeout,
                       lambda: "the line's text; screen:\n" + t.capture())
            t.literal("q")
            self.assertEqual(exit_code(t, timeout), 0)
        finally:
            t.close()


if __name__ == "__main__":
    unittest.main()
