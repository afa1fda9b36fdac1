"""todo with a file too large for the memory it may have (`ulimit -v`): the
items that could be held are kept, the rest counted, and a save asks before
it loses them. Not in the builds with AddressSanitizer, whose allocator ends
the program at the first refusal (and whose reservations need more address
space than the limit leaves)."""
import os
import re
import sys
import unittest

sys.path.insert(0, os.path.join(os.environ.get("TEXTMODES_SOURCE", ""), "tests", "programs"))
from test_todo import TodoRun  # noqa: E402


class TodoUnderAMemoryLimit(TodoRun, unittest.TestCase):
    def alive(self, t):
        self.assertEqual(t.info("#{pane_dead}"), "0", "the program still runs:\n" + t.capture())

    def test_a_file_too_large_to_hold_is_not_saved_over_unasked(self):
        lines = 2000000
        data = b"x\n" * lines
        # About 32 bytes an item; the limit leaves room for the program but not for every item.
        t = self.start(files={"todo.txt": data}, before="ulimit -v 60000")
        shown = t.wait_for(re.compile(r"Only (\d+) items of 2000000 lines could be held: saving asks first\."), timeout=30)
        held = int(re.search(r"Only (\d+) items", shown).group(1))
        self.assertLess(held, lines)
        t.keys("s")
        t.wait_for(f"Saving loses {lines - held} lines of the file that memory could not hold: save? [N]")
        t.keys("n")
        t.wait_for("Not saved.")
        self.alive(t)
        self.assertEqual(self.file(t), data, "the file as it was")
        t.keys("s")
        t.wait_for("Saving loses")
        t.keys("y")   # the user's explicit yes after the warning: the lines held are saved
        t.wait_for(f"Saved {held} items.", timeout=30)
        self.assertEqual(self.file(t), b"x\n" * held)


if __name__ == "__main__":
    unittest.main()
