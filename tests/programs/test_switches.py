"""switches: the report for several command tails, against expected files;
reading and releasing the list, or popping it when a file DoPop is there;
the pauses when standard output is a terminal."""
import os
import unittest

from harness import SOURCE, Pty, compare_text, run_program, run_without_stdout, scratch_folder

EXPECTED = os.path.join(SOURCE, "tests", "programs", "expected")
PAUSE = "Any key to continue..."
MIXED = ["-a=5", "/b:xyz", "-c=1e3", ";d=$FFFF", "-e='two words'", "/f=-40000"]


def expected(name):
    return os.path.join(EXPECTED, name)


class Report(unittest.TestCase):
    def check(self, args, name, files=None):
        run = run_program("switches", args, files=files)
        self.assertEqual(run.rc, 0)
        self.assertNotIn(PAUSE, run.text, "no pause with standard output redirected")
        diff = compare_text(run.text, expected(name))
        self.assertIsNone(diff, diff)
        return run

    def test_empty_tail(self):
        self.check([], "switches.empty")

    def test_two_switches(self):
        self.check(["-a=5", "/b:xyz"], "switches.two")

    def test_real_value(self):
        self.check(["x=2.5"], "switches.real")

    def test_open_quote_is_error_1(self):
        self.check(["x='a b"], "switches.open")

    def test_read_then_released(self):
        self.check(MIXED, "switches.mixed")

    def test_popped_with_DoPop(self):
        self.check(MIXED, "switches.mixed.DoPop", files={"DoPop": ""})

    def test_popping_and_reading_show_the_same_switches(self):
        read = run_program("switches", MIXED).text.splitlines()
        popped = run_program("switches", MIXED, files={"DoPop": ""}).text.splitlines()
        strip = lambda lines: [l for l in lines if "Avail" not in l]
        self.assertEqual(strip(read), strip(popped))
        self.assertNotEqual(read, popped)

    def test_DoPop_must_be_a_plain_file_of_that_exact_name(self):
        plain = run_program("switches", MIXED).text
        folder = scratch_folder("switches", {"dopop": "", "DOPOP": ""})
        os.mkdir(os.path.join(folder, "DoPop"))
        self.assertEqual(run_program("switches", MIXED, folder=folder).text, plain)

    def test_tail_is_cut_at_127_characters(self):
        run = run_program("switches", ["n" * 200])
        lines = run.text.splitlines()
        self.assertEqual(lines[3], " " * 8 + " " + "n" * 126)
        self.assertIn(" " * 10 + "Name = " + "n" * 126, lines)

    def test_closed_standard_output(self):
        run = run_without_stdout("switches", ["-a=5"])
        self.assertEqual(run.rc, 1)
        self.assertEqual(run.stderr, b"Can't open console device.\n")


class Terminal(unittest.TestCase):
    def test_a_pause_after_each_switch(self):
        p = Pty("switches", ["-a=5", "/b:xyz"])
        try:
            p.expect(r"Name = -a.*" + PAUSE.replace(".", r"\."))
            p.wait_for_input()
            self.assertNotIn("Name = b", p.text, "waits for a key")
            p.key("x")
            p.expect(r"Name = b.*" + PAUSE.replace(".", r"\."))
            p.key("Up")  # an extended key is one key
            self.assertEqual(p.wait(), 0)
            self.assertEqual(p.text.count(PAUSE), 2)
            self.assertRegex(p.text, r"Final memory values\.\r\n {8}MaxAvail = 1073741824\r\n {8}MemAvail = 1073741824\r\n$")
        finally:
            p.close()

    def test_parse_error_adds_a_blank_line_and_a_pause(self):
        p = Pty("switches", ["x='a b"])
        try:
            p.expect(r"Error return = 1\r\n {8}Final memory values\..*MemAvail = \d+\r\n\r\n" +
                     PAUSE.replace(".", r"\."))
            p.wait_for_input()
            self.assertIsNone(p.poll(), "waits for a key")
            p.key("q")
            self.assertEqual(p.wait(), 0)
            self.assertNotIn("Name =", p.text)
        finally:
            p.close()


if __name__ == "__main__":
    unittest.main()
