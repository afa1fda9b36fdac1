"""The LongString start-up check in builds with ring sizes 101 and 100."""
import unittest

from harness import run_program


class RingSize(unittest.TestCase):
    def test_above_the_maximum_is_lowered_with_two_lines(self):
        run = run_program("longstring_ring101")  # no terminal: the console is standard output
        self.assertEqual(run.rc, 0)
        self.assertEqual(run.text, "RingSize (101) > MaxRingSize (100)\nResetting to 100\n"
                                   "RingSize 100, slots used 100\n")

    def test_the_maximum_itself_says_nothing(self):
        run = run_program("longstring_ring100")
        self.assertEqual(run.rc, 0)
        self.assertEqual(run.text, "RingSize 100, slots used 100\n")


if __name__ == "__main__":
    unittest.main()
