"""The console's line reader on redirected input against a model of its rule:
the bytes up to each LF (a CR right before it dropped), UTF-8 turned into code
page 437 (a character the code page lacks as ?), key sequences dropped, the
first 255 characters kept; lines of every length, across the reader's blocks."""
import random
import re
import unittest

from harness import run_program

# Pieces of input and what each gives: its character, or None (nothing kept).
PIECES = [(c, c) for c in "abcxyz 019,.;!~[{"] + [
    ("\t", "\t"), ("\x01", "\x01"), ("\x7f", "\x08"),  # Ctrl-A passes; DEL is Backspace, 8
    ("\x00", None),                                   # NUL names no key
    ("\x1b[A", None), ("\x1bOP", None),               # the Up arrow, F1: no character
    ("é", "é"), ("ü", "ü"), ("½", "½"),               # in the code page
    ("€", "?"), ("\u4e2d", "?"),                      # not in it: the character ?
    ("\r", "\r"),
]


def model(data_pieces):
    """The lines the reader gives for a list of pieces (strings), "\\n" ending lines."""
    lines, line, held_cr, begun = [], [], False, False
    for piece in data_pieces:
        if piece == "\n":
            lines.append("".join(line)[:255])
            line, held_cr, begun = [], False, False
            continue
        begun = True
        got = dict(PIECES)[piece]
        if got is None:
            continue
        if held_cr:
            line.append("\r")
        held_cr = got == "\r"
        if not held_cr:
            line.append(got)
    if begun:
        lines.append("".join(line)[:255])
    return lines


class RedirectedLines(unittest.TestCase):
    def test_random_lines_read_as_the_model(self):
        rng = random.Random(5)
        for trial in range(4):
            pieces = []
            for _ in range(400):
                length = rng.choice([0, 1, 5, 80, 254, 255, 256, 300, 1000, 4095, 4097, 9000])
                pieces += [rng.choice(PIECES)[0] for _ in range(length)]
                pieces.append(rng.choice(["\n", "\n", "\r\n"]) if rng.random() < 0.9 else "\r\r\n")
            if trial % 2:
                pieces.append("abc xyz")
            expanded = []
            for p in pieces:  # "\r\n" as the two pieces it is
                expanded += list(p) if p in ("\r\n", "\r\r\n", "abc xyz") else [p]
            data = "".join(expanded).encode("utf-8")
            run = run_program("platform_probe", ["line"], stdin=data)
            self.assertEqual(run.rc, 0)
            got = re.findall(r"Say \u00bb \[(.*?)\]\n", run.text, re.S)
            want = model(expanded)
            self.assertEqual(len(got), len(want))
            for i, (g, w) in enumerate(zip(got, want)):
                self.assertEqual(g, w, f"line {i} of trial {trial}")


if __name__ == "__main__":
    unittest.main()
