"""The new screen routines' text on a real terminal (tmux): rows of CJK,
emoji, Hangul, full-width and combined characters line up with a row of
ASCII above them, the cursor lies where the program put it, and writing over
half of a wide character blanks its other half on the screen too."""
import unicodedata
import unittest

from harness import Tmux


def columns(text):
    """The columns a line of tmux's capture takes, as the terminal counts them."""
    n = 0
    for ch in text:
        if unicodedata.combining(ch) or unicodedata.category(ch) in ("Mn", "Me", "Cf") or ch == "\ufe0f":
            continue
        n += 2 if unicodedata.east_asian_width(ch) in "WF" else 1
    return n


def bars(line):
    """The columns (from 1) of the two bars of a row."""
    first = line.index("|")
    second = line.index("|", first + 1)
    return columns(line[:first]) + 1, columns(line[:second]) + 1


class Rows(unittest.TestCase):
    def setUp(self):
        self.t = Tmux("canvas_probe", cols=40, rows=10)
        self.addCleanup(self.t.close)

    def test_every_row_lines_up_with_the_ascii_row(self):
        screen = self.t.wait_for("ready").splitlines()
        self.assertEqual(bars(screen[0]), (3, 16))
        for y, line in enumerate(screen[1:6], start=2):
            self.assertEqual(bars(line), (3, 16), f"row {y}: {line!r}")
        self.assertEqual(screen[2][screen[2].index("|"):], "|\U0001F642\U0001F680abcdefgh|")
        self.assertEqual(screen[3][screen[3].index("|"):], "|e\u0301a\u0308\u00f1abcdefghi|")
        self.assertEqual(self.t.cursor(), (8, 6, True), "the cursor where the program put it")

    def test_writing_over_half_of_a_wide_character_blanks_the_other_half(self):
        self.t.wait_for("ready")
        self.t.keys("Enter")
        screen = self.t.wait_for("again").splitlines()
        self.assertEqual(screen[1][screen[1].index("|"):], "| x\u672cy abcdef|")
        self.assertEqual(bars(screen[1]), (3, 16))
        self.t.keys("Enter")
        self.assertEqual(self.t.exit_status(), 0)


if __name__ == "__main__":
    unittest.main()
