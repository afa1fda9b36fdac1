"""Misuse the library names, through tests/probe/misuse_probe.cpp: one line on
standard error naming what was used and telling what to do, exit code 1, and
the terminal as it was."""
import unittest

from harness import Pty, run_program

BEFORE = "textmodes: {} was used before pf::startUp; call pf::startUp(argc, argv) first in main"
THREAD = ("textmodes: {} was called from a thread other than the one that called pf::startUp; "
          "the library is single-threaded: call it from that thread only")
ALTERNATE_SCREEN = "\x1b[?1049h"


class BeforeStartUp(unittest.TestCase):
    """On a terminal, the screen kit and the console's raw mode need the
    handlers pf::startUp installs: without it, the program ends before the
    terminal is touched."""

    CASES = [("screen", "the screen kit"),
             ("key", "the console's raw mode (a key or line read on a terminal)")]

    def test_the_terminal_is_never_taken_without_start_up(self):
        for what, named in self.CASES:
            with self.subTest(what=what):
                p = Pty("misuse_probe", [what])
                try:
                    rc = p.wait()
                    self.assertEqual(rc, 1, p.text)
                    self.assertEqual(p.text, BEFORE.format(named) + "\r\n")
                    self.assertFalse(p.raw())
                    self.assertNotIn(ALTERNATE_SCREEN, p.text)
                finally:
                    p.close()

    def test_with_start_up_the_same_calls_run_and_give_the_terminal_back(self):
        for what, _ in self.CASES:
            with self.subTest(what=what):
                p = Pty("misuse_probe", ["start", what])
                try:
                    if what == "key":
                        p.wait_for_input()
                        p.send("k")
                    self.assertEqual(p.wait(), 0, p.text)
                    self.assertIn("done", p.text)
                    self.assertNotIn("textmodes:", p.text)
                    self.assertFalse(p.raw())
                finally:
                    p.close()

    def test_without_a_terminal_the_kit_runs_on_its_cells(self):
        run = run_program("misuse_probe", ["screen"])
        self.assertEqual((run.rc, run.text, run.stderr), (0, "done\n", b""))


class OtherThreads(unittest.TestCase):
    CASES = [("heap", "pf::heapAlloc"), ("screen", "the screen kit"), ("key", "a console read")]

    def test_a_call_from_another_thread_is_named(self):
        for what, named in self.CASES:
            with self.subTest(what=what):
                run = run_program("misuse_probe", ["thread", what])
                self.assertEqual(run.rc, 1, run.stderr)
                self.assertEqual(run.text, "")
                self.assertEqual(run.stderr.decode(), THREAD.format(named) + "\n")

    def test_the_same_calls_on_the_start_up_thread_run(self):
        for what, _ in self.CASES:
            with self.subTest(what=what):
                run = run_program("misuse_probe", ["main", what])
                self.assertEqual((run.rc, run.text, run.stderr), (0, "done\n", b""))


if __name__ == "__main__":
    unittest.main()
