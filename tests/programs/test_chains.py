"""chains: the whole report against its expected file, the heap figures, the
introduction and pauses on a terminal, and the failure paths under a capped heap."""
import os
import re
import time
import unittest

from harness import SOURCE, Pty, compare_text, run_program, run_without_stdout

EXPECTED = os.path.join(SOURCE, "tests", "programs", "expected", "chains.out")
INTRO = ("This program produces extensive output, which you may wish\n"
         "to study in detail. For this reason, console output can be\n"
         "redirected to a file or to the printer. If you wish to\n"
         "use this option, <Ctrl><Break> out at the following pause,\n"
         "and re-invoke the program with the desired redirection.\n"
         "\n")
PAUSE = "Any key to continue..."
PAUSES = 20  # the introduction's, 7 in the slList suite, 12 in the dlList suite


def expected_text():
    with open(EXPECTED, encoding="utf-8", newline="") as f:
        return f.read()


def suite_figures(text):
    """The free-memory figures at the start and the end of each suite."""
    lines = text.split("\n")
    sl = lines.index("BEGINNING THE slList TEST SUITE")
    dl = lines.index("BEGINNING THE dlList TEST SUITE")
    free_sl = lines.index("Free test, using sL2, sL3.")
    free_dl = lines.index("Free test, using dL0, dL2, dL3, dL4.")
    return lines[sl + 1], lines[free_sl + 3], lines[dl + 1], lines[free_dl + 5]


class Redirected(unittest.TestCase):
    def test_whole_report(self):
        run = run_program("chains")
        self.assertEqual(run.rc, 0)
        self.assertEqual(run.files(), [])
        self.assertNotIn(PAUSE, run.text)  # no introduction, no pause waits
        self.assertNotIn("This program", run.text)
        problem = compare_text(run.text, EXPECTED)
        self.assertIsNone(problem, problem)

    def test_free_memory_comes_back_in_each_suite(self):
        figures = suite_figures(run_program("chains").text)
        for f in figures:
            self.assertRegex(f, r"^\d+$")
        self.assertEqual(figures[0], figures[1])
        self.assertEqual(figures[2], figures[3])

    def test_closed_standard_output(self):
        run = run_without_stdout("chains")
        self.assertEqual(run.rc, 1)
        self.assertEqual(run.stderr, b"Can't open console device.\n")


class ShortHeap(unittest.TestCase):
    """chains_capped N: the program's own run with only N heap requests granted."""

    def test_slList_failure_ends_the_run_as_a_failure(self):
        full = expected_text()
        # No node for the first insertion; no item copy for the last one.
        for granted in (0, 41):
            run = run_program("chains_capped", [str(granted)])
            self.assertEqual(run.rc, 1, granted)
            self.assertTrue(run.text.endswith("\n slBomb out\n"), run.text[-200:])
            before = run.text[: -len(" slBomb out\n")]
            self.assertTrue(full.startswith(before), "the report up to the failure is the normal one")

    def test_dlList_failures_are_reported_and_the_run_goes_on(self):
        # The slList suite needs 42 requests; 10 more load the first item of each dlList.
        run = run_program("chains_capped", ["52"])
        self.assertEqual(run.rc, 0)
        full = expected_text()
        cut = full.index("BEGINNING THE dlList TEST SUITE")
        self.assertEqual(run.text[:cut], full[:cut])
        # Items 2 to 7 fail on all five lists; each list then holds one item, so
        # the reverse read has one row of items and one row of failures.
        self.assertEqual(run.text.split("\n").count(" dlBomb out"), 6 * 5 + 4)
        self.assertIn("\n abcd-1 abcd-1 abcd-1 abcd-1\n dlBomb out\n dlBomb out\n dlBomb out\n dlBomb out\n\n",
                      run.text)
        for label in ("dL0", "dL1", "dL2", "dL3", "dL4"):
            self.assertIn(f"\n{label} dabc-7   1   19\n", run.text)
            self.assertIn(f"\n{label}   0  0\n", run.text)
        figures = suite_figures(run.text)
        self.assertEqual(figures[2], figures[3])


class Console(unittest.TestCase):
    def prompts(self, p):
        return p.text.count(PAUSE)

    def test_introduction_and_a_wait_at_each_pause(self):
        p = Pty("chains")
        try:
            p.expect(re.escape(PAUSE))
            self.assertEqual(p.text.replace("\r\n", "\n"), INTRO + PAUSE)
            for n in range(1, PAUSES + 1):
                p.wait_until(lambda: self.prompts(p) >= n, f"pause {n}", timeout=20)
                p.wait_for_input()  # and everything it wrote before waiting taken in
                self.assertEqual(self.prompts(p), n, "the program went on without a key")
                self.assertTrue(p.text.endswith(PAUSE), "nothing is written while a pause waits")
                p.key("Up" if n % 2 else " ")  # any key, an extended one as well
            self.assertEqual(p.wait(), 0)
            self.assertEqual(self.prompts(p), PAUSES)
            # The report between the pauses is the redirected one.
            text = p.text.replace("\r\n", "\n")
            self.assertTrue(text.startswith(INTRO))
            report = text[len(INTRO):].replace(PAUSE + "\n", "")
            self.assertEqual(report.replace(PAUSE, ""), expected_text().replace(PAUSE, ""))
        finally:
            p.close()

    def test_ctrl_c_at_a_pause_breaks_off(self):
        p = Pty("chains")
        try:
            p.expect(re.escape(PAUSE))
            p.key("C-c")
            self.assertEqual(p.wait(), 130)
            self.assertNotIn("BEGINNING", p.text)
        finally:
            p.close()


if __name__ == "__main__":
    unittest.main()
