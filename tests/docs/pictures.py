"""The screen pictures of the docs/ pages, made afresh from the programs' real
screens and compared with the committed ones.

Each picture of PICTURES is a program run in tmux (TERM tmux-256color, 80 by
25 unless the entry gives "cols" and "rows"; "args", "files" for its scratch
folder and "env" as the harness's Tmux takes them), driven by its steps as a
user types, captured with its colours once the program waits for a key, and
drawn by tools/screen2svg.py. A picture
that differs from docs/pictures/NAME.svg fails the test; with
TEXTMODES_UPDATE_EXPECTED=1 the fresh picture is written there instead (then
look at it and commit it).

An entry may also give "before", a shell command run in the scratch folder
before the program starts (to make folders, links or a fifo there), and
"term" for another TERM.

A step is one of:
    ("wait", TEXT)     the screen shows TEXT and the program waits for a key
    ("type", TEXT)     TEXT typed as it stands
    ("keys", NAME...)  keys by tmux's names (Enter, Down, F1, ...)
"""
import os
import subprocess
import sys
import unittest

from harness import SANITIZE, Tmux, wait_until, waiting_for_input

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
TOOL = os.path.join(ROOT, "tools", "screen2svg.py")

# The example file browser's folder: UTF-8 names, a folder, an executable, a link and a fifo.
BROWSE_FILES = {
    "caf\u00e9.txt": ("caf\u00e9 au lait, na\u00efve \u65e5\u672c\u8a9e \U0001F642\n" +
                     "".join(f"line {i:03d}\n" for i in range(2, 40)) + "the needle is here\n").encode("utf-8"),
    "\u65e5\u672c\u8a9e.txt": "\u65e5\u672c\u8a9e\n".encode("utf-8"),
    "\U0001F642 emoji.txt": "\U0001F642\n".encode("utf-8"),
    "notes.md": b"# Notes\n",
    "run.sh": b"#!/bin/sh\n",
}
BROWSE = {
    "program": "browse", "args": ["."], "cols": 72, "rows": 14, "files": BROWSE_FILES,
    "before": "mkdir sub docs && chmod 755 run.sh && ln -s caf\u00e9.txt link.txt && mkfifo pipe",
    "env": {"TEXTMODES_FIXED_CLOCK": "2026-03-01 09:41:00.00", "COLORTERM": "truecolor"},
}

PICTURES = {
    # The colour panel with the brackets on YellowOnBlue (0x1E), just picked.
    "palette": {
        "program": "palette",
        "title": "palette: the colour panel after picking YellowOnBlue",
        "steps": [
            ("wait", "Row coordinate"), ("type", "0"), ("keys", "Enter"),
            ("wait", "Col coordinate"), ("type", "0"), ("keys", "Enter"),
            ("wait", "Erase panel?"), ("type", "f"),
            ("wait", "Erase cursor?"), ("type", "f"),
            ("wait", "Wrap cursor?"), ("type", "t"),
            ("wait", "Color Panel"), ("keys", "Right"), ("keys", *["Down"] * 14), ("keys", "Enter"),
            ("wait", "Again?"),
        ],
    },
    # The file browser: its list coloured by kind, the bar moved to a file.
    "browse": {**BROWSE, "title": "browse: a folder's names by kind, the bar on caf\u00e9.txt",
               "steps": [("wait", "F10 Menu"), ("keys", "Down", "Down", "Down"), ("wait", "caf\u00e9.txt")]},
    # The same screen on an 8-colour terminal.
    "browse-8colour": {**BROWSE, "term": "tmux", "env": {"TEXTMODES_FIXED_CLOCK": "2026-03-01 09:41:00.00"},
                       "title": "browse on an 8-colour terminal (TERM tmux): the same screen",
                       "steps": [("wait", "F10 Menu"), ("keys", "Down", "Down", "Down"),
                                 ("wait", "caf\u00e9.txt")]},
    # The viewer: a file searched, the match shown, line numbers on.
    "browse-viewer": {**BROWSE, "title": "browse: the viewer, a search for 'needle', line numbers on",
                      "steps": [("wait", "F10 Menu"), ("type", "c"), ("keys", "Enter"), ("wait", "(40 lines)"),
                                ("keys", "F5"), ("type", "/"), ("wait", "Search:"), ("type", "needle"),
                                ("keys", "Enter"), ("wait", "40 the needle")]},
    # The menu bar: View open on its Sort submenu.
    "browse-menu": {**BROWSE, "title": "browse: the View menu open on its Sort submenu",
                    "steps": [("wait", "F10 Menu"), ("keys", "M-v"), ("wait", "Hidden files"),
                              ("keys", "Up", "Right"), ("wait", "Folders first")]},
    # A form refused by its validation.
    "browse-form": {**BROWSE, "title": "browse: Find names, refused by its validation",
                    "steps": [("wait", "F10 Menu"), ("keys", "M-f"), ("wait", "Find names..."), ("type", "f"),
                              ("wait", "Names with"), ("keys", "Enter"), ("wait", "Type a part of a name")]},
    # A message box: the keys, from the Help menu.
    "browse-keys": {**BROWSE, "rows": 20, "title": "browse: Help, Keys: a message box",
                    "steps": [("wait", "F10 Menu"), ("keys", "M-h"), ("wait", "About"), ("type", "k"),
                              ("wait", "In the viewer")]},
    # The to-do example with three items, the bar moved to the second.
    "todo": {
        "program": "todo",
        "title": "todo: the to-do example with the bar on its second item",
        "cols": 64, "rows": 10,
        "files": {"todo.txt": "café au lait\nBuy bread\nPay the rent\n".encode("utf-8")},
        "env": {"TEXTMODES_FIXED_CLOCK": "2026-03-01 09:41:00.00"},
        "steps": [("wait", "Esc quit"), ("keys", "Down"), ("wait", "Buy bread")],
    },
}


def pane_pid(t):
    return int(t.info("#{pane_pid}"))


def screen_when_waiting(t, text, timeout):
    """The screen with its colours once it shows `text` and the program waits for a key."""
    pid = pane_pid(t)

    def ready():
        if not waiting_for_input(pid):
            return None
        screen = t._tmux("capture-pane", "-p", "-e", "-N", "-t", "t")
        plain = t.capture()
        return screen if text in plain else None
    return wait_until(ready, timeout, lambda: f"{text!r} and a wait for a key; screen:\n{t.capture()}")


def picture(name, spec):
    timeout = 40 if SANITIZE else 10
    t = Tmux(spec["program"], args=spec.get("args", ()), files=spec.get("files"), env=spec.get("env"),
             cols=spec.get("cols", 80), rows=spec.get("rows", 25), term=spec.get("term", "tmux-256color"),
             before=spec.get("before"))
    try:
        screen = None
        for step, *args in spec["steps"]:
            if step == "wait":
                screen = screen_when_waiting(t, args[0], timeout)
            elif step == "type":
                t.literal(args[0])
            elif step == "keys":
                t.keys(*args)
            else:
                raise AssertionError(f"{name}: unknown step {step!r}")
    finally:
        t.close()
    capture = os.path.join(t.folder, f"{name}.capture")
    with open(capture, "w", encoding="utf-8") as f:
        f.write(screen)
    return subprocess.run([sys.executable, TOOL, capture, "-", "--trim", "--title", spec["title"]],
                          capture_output=True, text=True, check=True).stdout


class Pictures(unittest.TestCase):
    maxDiff = None

    def test_every_picture_is_the_programs_screen_as_it_is(self):
        for name, spec in PICTURES.items():
            with self.subTest(picture=name):
                fresh = picture(name, spec)
                path = os.path.join(ROOT, "docs", "pictures", f"{name}.svg")
                if os.environ.get("TEXTMODES_UPDATE_EXPECTED") == "1":
                    os.makedirs(os.path.dirname(path), exist_ok=True)
                    with open(path, "w", encoding="utf-8") as f:
                        f.write(fresh)
                    continue
                self.assertTrue(os.path.exists(path), f"{path} is missing (TEXTMODES_UPDATE_EXPECTED=1 makes it)")
                with open(path, encoding="utf-8") as f:
                    committed = f.read()
                self.assertEqual(committed, fresh, f"docs/pictures/{name}.svg is not the program's screen as it "
                                 "is now; TEXTMODES_UPDATE_EXPECTED=1 writes it afresh")

    def test_every_picture_is_shown_on_a_page(self):
        pages = "".join(open(os.path.join(ROOT, "docs", p), encoding="utf-8").read()
                        for p in os.listdir(os.path.join(ROOT, "docs")) if p.endswith(".md"))
        for name in PICTURES:
            self.assertIn(f"](pictures/{name}.svg)", pages, f"no page of docs/ shows pictures/{name}.svg")


if __name__ == "__main__":
    unittest.main()
