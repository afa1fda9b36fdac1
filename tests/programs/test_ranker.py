"""ranker: the printer output byte for byte, the prompt on the console, a key from a terminal."""
import os
import unittest

import termios

from harness import SOURCE, Pty, run_program, wait_until

EXPECTED = os.path.join(SOURCE, "tests", "programs", "expected", "ranker.LPT1")
PROMPT = "Set printer to max 12 char. per inch. Any key when ready..."


class Ranker(unittest.TestCase):
    def expected(self):
        with open(EXPECTED, "rb") as f:
            return f.read()

    def test_printer_output_into_LPT1_file(self):
        run = run_program("ranker", stdin=b"x")
        self.assertEqual(run.rc, 0)
        self.assertEqual(run.text, PROMPT)  # no terminal: the console is standard output
        self.assertEqual(run.files(), ["LPT1"])
        self.assertEqual(run.read("LPT1"), self.expected())

    def test_printer_path_from_setting(self):
        run = run_program("ranker", stdin=b"x", env={"LPT1": "printed.txt"})
        self.assertEqual(run.rc, 0)
        self.assertEqual(run.files(), ["printed.txt"])
        self.assertEqual(run.read("printed.txt"), self.expected())

    def test_unwritable_printer_is_an_io_error(self):
        run = run_program("ranker", stdin=b"x", env={"LPT1": "/nonexistent-dir/lp"})
        self.assertEqual(run.rc, 3)
        self.assertRegex(run.text, r"^Runtime error 003 at \S+:\d+\.\n$")

    def test_end_of_input_at_the_prompt_still_prints(self):
        run = run_program("ranker", stdin=b"")
        self.assertEqual(run.rc, 0)
        self.assertEqual(run.read("LPT1"), self.expected())

    def test_prompt_and_key_in_a_terminal(self):
        p = Pty("ranker")
        try:
            p.expect(PROMPT.replace(".", r"\."))
            self.assertFalse(os.path.exists(os.path.join(p.folder, "LPT1")) and
                             os.path.getsize(os.path.join(p.folder, "LPT1")) > 0,
                             "nothing is printed before the key")
            p.key("Up")  # an extended key counts as one key
            self.assertEqual(p.wait(), 0)
            with open(os.path.join(p.folder, "LPT1"), "rb") as f:
                self.assertEqual(f.read(), self.expected())
        finally:
            p.close()

    def test_a_fatal_error_after_the_open_prompt_starts_a_line_of_its_own(self):
        p = Pty("ranker", env={"LPT1": "/dev/full"})   # every write to the printer fails: error 101
        try:
            p.expect(PROMPT.replace(".", r"\."))
            wait_until(lambda: not termios.tcgetattr(p.fd)[3] & termios.ECHO, what="raw mode")
            p.key("x")
            self.assertEqual(p.wait(), 101)
            self.assertRegex(p.text, PROMPT.replace(".", r"\.") + r"\r\nRuntime error 101 at \S+:\d+\.\r\n$")
        finally:
            p.close()


if __name__ == "__main__":
    unittest.main()
