"""phasor: the report on redirected standard output byte for byte, the pauses
when standard output is the console, and standard output that cannot be opened."""
import os
import pty
import re
import select
import time
import unittest

from harness import SOURCE, Pty, base_env, program, run_program, scratch_folder

EXPECTED = os.path.join(SOURCE, "tests", "programs", "expected", "phasor.out")
PAUSE = "Any key to continue..."
# The line that ends each of the first three sections, and the heading of the next.
SECTION_ENDS = [
    ("(5.00 + 2.00i) / (3.00 - 4.00i) = (0.2800 + 1.0400i)", "NESTED CALLS AND INVERSE FUNCTIONS TEST"),
    ("(5.00 + 12.00i) + (7.50 + 6.25i) - (7.50 + 6.25i) = (5.00 + 12.00i)", "COORDINATE SYSTEM TRANSFORMATION TEST"),
    ("(1.00 at 330.00°)  (1.00 at 340.00°)   (1.00 at 350.00°)   (1.00 at 0.00°)", "POWER TEST"),
]


def expected():
    with open(EXPECTED, "rb") as f:
        return f.read()


class Redirected(unittest.TestCase):
    def test_whole_report_without_pauses(self):
        run = run_program("phasor")
        self.assertEqual(run.rc, 0)
        self.assertEqual(run.stdout, expected())
        self.assertNotIn(PAUSE.encode(), run.stdout)
        self.assertEqual(run.files(), [])  # reads and writes no files

    def test_keys_waiting_on_input_are_left_alone(self):
        run = run_program("phasor", stdin=b"xyz\n")
        self.assertEqual(run.rc, 0)
        self.assertEqual(run.stdout, expected())


class OnTheConsole(unittest.TestCase):
    def test_pauses_after_each_of_the_first_three_sections(self):
        p = Pty("phasor")
        try:
            for last_line, next_heading in SECTION_ENDS:
                p.expect(re.escape(last_line) + r"\r\n" + re.escape(PAUSE))
                p.wait_for_input()
                self.assertNotIn(next_heading, p.text, "the program waits for the key")
                p.key("Left")  # an extended key is one key
            self.assertEqual(p.wait(), 0)
            # Apart from the pauses (each ended by a line end), the terminal shows the report.
            shown = p.text.replace("\r\n", "\n").replace(PAUSE + "\n", "")
            self.assertEqual(shown, expected().decode("utf-8"))
            self.assertEqual(p.text.count(PAUSE), 3)
        finally:
            p.close()


class NoStandardOutput(unittest.TestCase):
    def test_message_on_the_console_and_exit_code_1(self):
        exe = program("phasor")
        folder = scratch_folder("phasor")
        pid, fd = pty.fork()
        if pid == 0:
            try:
                os.chdir(folder)
                os.close(1)
                os.execve(exe, [exe], base_env({"TERM": "xterm-256color"}))
            finally:
                os._exit(127)
        output = b""
        deadline = time.time() + 20
        status = None
        while time.time() < deadline:
            r, _, _ = select.select([fd], [], [], 0.1)
            if r:
                try:
                    data = os.read(fd, 4096)
                except OSError:
                    data = b""
                output += data
            done, st = os.waitpid(pid, os.WNOHANG)
            if done:
                status = st
                break
        try:
            while select.select([fd], [], [], 0.2)[0]:
                data = os.read(fd, 4096)
                if not data:
                    break
                output += data
        except OSError:
            pass
        os.close(fd)
        if status is None:
            os.kill(pid, 9)
            os.waitpid(pid, 0)
            self.fail("phasor did not end")
        self.assertEqual(os.waitstatus_to_exitcode(status), 1)
        self.assertEqual(output.replace(b"\r\n", b"\n"), b"Can't open console device.\n")


if __name__ == "__main__":
    unittest.main()
