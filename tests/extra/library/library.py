"""The library as a host program meets it, through tests/probe/library_probe.cpp."""
import re
import unittest

from harness import run_program

GIB = 1 << 30
DEFAULT_SIZE = GIB          # the heap size the build sets by default
BLOCK = 60008               # a 60000-character LongString: 60004 bytes in 8-byte granules


def figures(text):
    return {k: int(v) for k, v in re.findall(r"^(size|MemAvail|MaxAvail|blocks) (\d+)$", text, re.M)}


class Arguments(unittest.TestCase):
    def test_edits_of_argv_after_start_up_change_nothing(self):
        # The probe removes its first two arguments after pf::startUp, as an
        # option parser does, and wipes their text; then clParse(nullptr, ...).
        args = ["/a=1", "/b", "/c=x y", "/d"]
        kept = run_program("library_probe", ["keep", *args])
        edited = run_program("library_probe", ["args", *args])
        for run in kept, edited:
            self.assertEqual(run.rc, 0, run.stderr)
            self.assertEqual(run.stderr, b"")
        tail = re.search(r"^tail(.*)$", edited.text, re.M).group(1)
        self.assertEqual(tail, " " + " ".join(["args", *args]))
        self.assertIn("error 0\n", edited.text)
        self.assertEqual(edited.text, kept.text.replace("keep", "args"))


class StartUp(unittest.TestCase):
    def test_a_module_used_before_start_up_names_it(self):
        run = run_program("library_probe", ["nostart"])
        self.assertEqual(run.rc, 1)
        self.assertEqual(run.text, "")
        self.assertEqual(run.stderr.decode(), "textmodes: the complex module was called before pf::startUp; "
                                              "call pf::startUp(argc, argv) first in main\n")


class NewHandler(unittest.TestCase):
    def test_a_new_handler_the_program_set_before_start_up_is_kept(self):
        run = run_program("library_probe", ["newhandler"])
        self.assertEqual(run.rc, 0, run.stderr)
        self.assertEqual(run.text, "the program's own new-handler\n")


class HeapSize(unittest.TestCase):
    def test_sizes_out_of_range_are_refused_at_the_call(self):
        for size in ["0", "65535", "2147483648", "-1", "4294967296", "4294967296000"]:
            with self.subTest(size=size):
                run = run_program("library_probe", ["size", size])
                self.assertEqual(run.rc, 1)
                self.assertEqual(run.text, "")
                self.assertEqual(run.stderr.decode(),
                                 f"textmodes: pf::heapSetSize({size}) refused: the heap size must be from 65536 "
                                 "to 2147483647 bytes (64 KiB to 2 GiB - 1)\n")

    def test_the_limits_themselves_are_taken(self):
        for size in [65536, 524288, 2147483647]:
            with self.subTest(size=size):
                run = run_program("library_probe", ["size", str(size)])
                self.assertEqual(run.rc, 0, run.stderr)
                self.assertEqual(figures(run.text), {"size": size, "MemAvail": size, "MaxAvail": size})

    def test_a_call_after_the_first_allocation_is_refused(self):
        # pf::startUp allocates the complex module's rings.
        run = run_program("library_probe", ["late", "1048576"])
        self.assertEqual(run.rc, 1)
        self.assertEqual(run.stderr.decode(), "textmodes: pf::heapSetSize(1048576) refused: blocks were already "
                                              "allocated; call it before pf::startUp\n")

    def fill(self, *size):
        """Fills the heap with 60000-character LongStrings: run-time error 250 at the block that does not fit."""
        run = run_program("library_probe", ["fill", *size])
        self.assertEqual(run.rc, 250, run.stderr)
        self.assertRegex(run.text, r"\nRuntime error 250 at library_probe\.cpp:\d+\.\n$")
        got = figures(run.text)
        self.assertEqual(got["MemAvail"], got["MaxAvail"])
        self.assertEqual(got["blocks"], got["MemAvail"] // BLOCK)
        return got

    def test_a_small_heap_holds_eight_blocks(self):
        got = self.fill("524288")
        self.assertEqual(got["size"], 524288)
        self.assertEqual(got["blocks"], 8)


    def test_the_default_size_ends_in_the_modules_failure(self):
        got = self.fill()
        self.assertEqual(got["size"], DEFAULT_SIZE)
        self.assertLess(got["blocks"] * BLOCK, DEFAULT_SIZE)


    def test_raised_the_heap_holds_more_than_the_default(self):
        size = DEFAULT_SIZE + 16 * 1024 * 1024
        got = self.fill(str(size))
        self.assertEqual(got["size"], size)
        self.assertGreater(got["blocks"] * BLOCK, DEFAULT_SIZE)


if __name__ == "__main__":
    unittest.main()
