"""wordswap, the example written against the C++ layer: its report against an
independent computation (code page 437 case folding written out from the code
page's letters, Python's stable sort on bytes), with long lines, CR LF lines,
a result too long to make, and the failure paths."""
import os
import re
import unittest

from harness import run_program, scratch_folder

# Code page 437 upper case: a-z, and the small accented letters to their
# capital, or to the plain capital where the code page has none.
UPPER = {c: c - 32 for c in range(ord("a"), ord("z") + 1)}
UPPER.update({0x81: 0x9A, 0x82: 0x90, 0x83: 0x41, 0x84: 0x8E, 0x85: 0x41, 0x86: 0x8F, 0x87: 0x80, 0x88: 0x45,
              0x89: 0x45, 0x8A: 0x45, 0x8B: 0x49, 0x8C: 0x49, 0x8D: 0x49, 0x91: 0x92, 0x93: 0x4F, 0x94: 0x99,
              0x95: 0x4F, 0x96: 0x55, 0x97: 0x55, 0x98: 0x59, 0xA0: 0x41, 0xA1: 0x49, 0xA2: 0x4F, 0xA3: 0x55,
              0xA4: 0xA5, 0xA6: 0x41, 0xA7: 0x4F})
MAX = 65517


def fold(b):
    return bytes(UPPER.get(c, c) for c in b)


def swap(line, word, to):
    """Every occurrence of word, whatever its case, replaced; leftmost first, no overlap."""
    out, start, count = bytearray(), 0, 0
    folded, fword = fold(line), fold(word)
    while True:
        at = folded.find(fword, start)
        if at < 0:
            break
        out += line[start:at] + to
        start, count = at + len(word), count + 1
    out += line[start:]
    return bytes(out), count


def expected(data, word, to, descending=False):
    lines = data.split(b"\n")
    if lines[-1] == b"":
        lines.pop()
    kept, total = [], 0
    for line in lines:
        line = line[:-1] if line.endswith(b"\r") else line
        line = line[:MAX]
        swapped, count = swap(line, word, to)
        if len(swapped) <= MAX:
            line, total = swapped, total + count
        kept.append(line)
    kept = sorted(kept, reverse=descending)  # stable either way round
    text = b"".join(l + b"\n" for l in kept).decode("cp437")
    return text + f"{len(kept)} lines, {total} replacements\n"


def arg(b):
    """A command-line argument that reaches the program as these code page 437 bytes."""
    return b.decode("cp437")


class Wordswap(unittest.TestCase):
    def check(self, data, word, to, descending=False):
        args = ["-file=in.txt", "-from=" + arg(word), "-to=" + arg(to)] + (["-descending"] if descending else [])
        run = run_program("wordswap", args, files={"in.txt": data})
        self.assertEqual(run.rc, 0, run.text)
        self.assertEqual(run.text, expected(data, word, to, descending))
        self.assertEqual(run.files(), ["in.txt"])
        return run

    def test_mixed_case_over_code_page_437(self):
        data = (b"Zebra \x84rger and \x8eRGER\n"
                b"alpha \x8eRGER\r\n"
                b"\x84rgerlich: \x84RGER \x8erger\n"
                b"\x83rger is not \x84rger but Arger\n"  # 0x83 folds to A, not to 0x8E
                b"beta\n"
                b"alpha \x8eRGER\n")
        for descending in (False, True):
            with self.subTest(descending=descending):
                self.check(data, b"\x8erger", b"Verdruss", descending)
        self.check(data, b"arger", b"#")  # 'A', 'a' and 0x83 are one letter here

    def test_lines_of_any_length(self):
        long_line = (b"word " * 3000)[:14990] + b"WoRd"
        data = (b"x" * 300 + b"\n" + long_line + b"\n" + b"short word\n" +
                b"a" * 40000 + b"\n"  # 'a' by 'aa' would exceed 65517: the line stays
                + b"b" * 70000 + b"\n")  # cut at 65517 when read
        self.check(data, b"word", b"sentence")
        self.check(data, b"a", b"aa")

    def test_empty_file_and_no_occurrence(self):
        self.check(b"", b"word", b"x")
        self.check(b"one\n\ntwo", b"zzz", b"x")

    def test_missing_file_is_the_fatal_io_error_at_the_programs_line(self):
        run = run_program("wordswap", ["-file=absent.txt", "-from=a", "-to=b"])
        self.assertEqual(run.rc, 2)
        self.assertRegex(run.text, r"^Runtime error 002 at wordswap\.cpp:[0-9]+\.\n$")

    def test_bad_command_lines(self):
        usage = "Usage: wordswap -file=NAME -from=WORD -to=TEXT [-descending]\n"
        for args, why in ((["-file=in.txt", "-from=a"], "The file, the word and its replacement are needed."),
                          (["-file=in.txt", "-from=", "-to=b"], "The file, the word and its replacement are needed."),
                          (["-file=in.txt", "-from=a", "-to=b", "-colour"], "Unknown switch: colour"),
                          (["-file=in.txt", "-from=a", "-to=b", "/descending"], "Unknown switch: /descending"),
                          (["-file=in.txt", "-from=a", "-to=b", "-descending=yes"], "Unknown switch: descending")):
            with self.subTest(args=args):
                run = run_program("wordswap", args, files={"in.txt": b"a\n"})
                self.assertEqual(run.rc, 1)
                self.assertEqual(run.text, why + "\n" + usage)

    def test_a_path_and_words_as_the_user_types_them(self):
        """Each argument is one setting: a value keeps its folders, dashes, blanks, quotes and colons."""
        data = b"The cat's mat\n"
        for path in ("sub/../notes.txt", "./sub/my-notes v2.txt", "/ABSOLUTE/notes.txt", "sub/x:y.txt"):
            with self.subTest(path=path):
                folder = scratch_folder("wordswap")
                os.makedirs(os.path.join(folder, "sub"))
                full = path.replace("/ABSOLUTE", folder)
                with open(os.path.join(folder, full), "wb") as f:
                    f.write(data)
                run = run_program("wordswap", ["-file=" + full, "-from=cat's", "-to=-dog's-"], folder=folder)
                self.assertEqual(run.rc, 0, run.text)
                self.assertEqual(run.text, "The -dog's- mat\n1 lines, 1 replacements\n")


if __name__ == "__main__":
    unittest.main()
