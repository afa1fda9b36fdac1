"""almanac: the opening lines for a fixed clock, the date dialogue redirected and
in a pseudo-terminal, the run-time error on a bad reply, and the ways out."""
import os
import re
import termios
import unittest

from harness import SOURCE, Pty, compare_text, run_program, wait_until

EXPECTED = os.path.join(SOURCE, "tests", "programs", "expected", "almanac.txt")
CLOCK = {"TEXTMODES_FIXED_CLOCK": "2024-02-29 14:05:09.99"}
PROMPT = "\u00bb "  # every prompt ends in the character 175 and a blank

# Year, month and day of each entry in the expected transcript: the ordinary
# case, a carried day, a two-digit year, a day carried across the year end,
# months outside 1..12, and a reply with blanks around it.
ENTRIES = [("1991", "12", "3"), ("1992", "2", "31"), ("91", "12", "3"), ("2024", "12", "32"),
           ("2024", "13", "1"), ("2024", "0", "15"), (" 2000 ", "1", "1")]
REPLIES = [r for entry in ENTRIES for r in entry]


def with_echo(transcript):
    """The transcript as a terminal shows it: each reply echoed after its prompt."""
    parts = transcript.split(PROMPT)
    out = parts[0]
    for i, part in enumerate(parts[1:]):
        out += PROMPT + (REPLIES[i] + "\n" if i < len(REPLIES) else "") + part
    return out


def wait_for_prompts(p, n):
    """Waits until the program has shown its n-th prompt and reads the keys itself
    (the terminal in raw mode), so that a reply typed at once is echoed only once."""
    p.expect("^(?:[^%s]*%s){%d}" % (PROMPT[0], PROMPT, n))
    wait_until(lambda: not termios.tcgetattr(p.fd)[3] & termios.ECHO, 10, "the terminal's raw mode")


class Almanac(unittest.TestCase):
    def expected(self):
        with open(EXPECTED, encoding="utf-8", newline="") as f:
            return f.read()

    def test_redirected_dialogue_until_the_end_of_input(self):
        run = run_program("almanac", stdin="".join(r + "\n" for r in REPLIES), env=CLOCK)
        self.assertEqual(run.rc, 0)
        self.assertIsNone(compare_text(run.text, EXPECTED))
        self.assertEqual(run.files(), [])

    def test_dialogue_in_a_terminal(self):
        p = Pty("almanac", env=CLOCK)
        try:
            for i, reply in enumerate(REPLIES):
                wait_for_prompts(p, i + 1)
                p.send(reply + "\r")
            wait_for_prompts(p, len(REPLIES) + 1)
            p.send("\x04")  # Ctrl-D on an empty line: the end of input
            self.assertEqual(p.wait(), 0)
            # The open prompt line is ended at exit: the shell's prompt gets a line of its own.
            self.assertEqual(p.text.replace("\r", ""), with_echo(self.expected()) + "\n")
        finally:
            p.close()

    def test_opening_lines_at_midnight(self):
        run = run_program("almanac", env={"TEXTMODES_FIXED_CLOCK": "1991-12-03 00:00:00.00"})
        self.assertEqual(run.rc, 0)
        self.assertEqual(run.text.split("\n")[:15], [
            "Today is day number 2448594, a Tuesday",
            "Today's date (TodayStr) is 12=03=1991",
            "Today's date (JDN2Str) is 12/03/1991",
            "   as an ANSI string (YYYYMMDD) 19911203",
            "",
            "The time in seconds since midnight is 0",
            "    the a.m./p.m. time is 12:00:00am",
            "    the undelimited time is 120000am",
            "",
            "    the military time is 0000",
            "    the 24-hour time is 00:00:00",
            "    the 24-hour time (SSM2Time, Time2TimeStr) is 00:00:00",
            "    the 24-hour time (Now2Time, Time2TimeStr) is 00:00:00",
            "    the 24-hour time (Time2SSM, SSM2TimeStr) is 00.00.00",
            "",
        ])

    def test_entries_far_outside_the_calendar_name_only_plain_values(self):
        # Day numbers that are no dates: weekdays and months outside the tables
        # show as "Weekday N" and "Month N", never as anything read beyond them.
        entries = [("-400", "1", "1"), ("-400", "3", "1"), ("-2147483648", "255", "255"),
                   ("2147483647", "255", "0"), ("-1", "255", "1")]
        run = run_program("almanac", stdin="".join(f"{y}\n{m}\n{d}\n" for y, m, d in entries), env=CLOCK)
        self.assertEqual(run.rc, 0)
        day = r"(Sunday|Monday|Tuesday|Wednesday|Thursday|Friday|Saturday|Weekday \d+)"
        month = r"(January|February|March|April|May|June|July|August|September|October|November|December|Month \d+)"
        echoes = re.findall(r"You entered:\n     (.*)\n", run.text)
        weekdays = re.findall(r"\n(.*) is a (.*)\n", run.text)
        self.assertEqual(len(echoes), len(entries))
        self.assertEqual(len(weekdays), len(entries))
        for (y, m, d), echo, (date, name) in zip(entries, echoes, weekdays):
            self.assertRegex(echo, f"^{day}, {month} {int(d)}, {y}$")
            self.assertRegex(date, f"^{month} \\d+, -?\\d+$")
            self.assertRegex(name, f"^{day}$")
        self.assertIn("     Weekday 253, January 1, -400\n", run.text)

    def test_a_reply_that_is_no_integer_is_runtime_error_106(self):
        prompts = ["Year   " + PROMPT, "Month  " + PROMPT, "Day    " + PROMPT]
        for replies in (["12x"], ["1991", "May"], ["1991", "12", ""], ["99999999999"], ["1991", "1.5"]):
            with self.subTest(replies=replies):
                run = run_program("almanac", stdin="".join(r + "\n" for r in replies), env=CLOCK)
                self.assertEqual(run.rc, 106)
                shown = re.escape("\n\n" + "".join(prompts[:len(replies)]))
                self.assertRegex(run.text, shown + r"\nRuntime error 106 at almanac\.cpp:\d+\.\n$")

    def test_runtime_error_in_a_terminal_restores_it(self):
        p = Pty("almanac", env=CLOCK)
        try:
            wait_for_prompts(p, 1)
            p.send("1991\r")
            wait_for_prompts(p, 2)
            p.send("twelve\r")
            self.assertEqual(p.wait(), 106)
            self.assertRegex(p.text.replace("\r", ""), r"Month  \u00bb twelve\nRuntime error 106 at \S+:\d+\.\n$")
            self.assert_cooked(p)
        finally:
            p.close()

    def test_ctrl_c_breaks_off_and_restores_the_terminal(self):
        p = Pty("almanac", env=CLOCK)
        try:
            wait_for_prompts(p, 1)
            p.send("1991\r")
            wait_for_prompts(p, 2)
            p.key("C-c")
            self.assertEqual(p.wait(), 130)
            self.assertTrue(p.text.replace("\r", "").endswith("Month  \u00bb ^C\n"), p.text[-100:])
            self.assert_cooked(p)
        finally:
            p.close()

    def test_end_of_input_in_a_reply_ends_cleanly(self):
        run = run_program("almanac", stdin="1991\n12", env=CLOCK)  # the last line has no line end
        self.assertEqual(run.rc, 0)
        self.assertTrue(run.text.endswith("Year   \u00bb Month  \u00bb Day    \u00bb "), run.text[-100:])

    def test_cr_lf_typed_or_pasted_ends_each_reply_once(self):
        p = Pty("almanac", env=CLOCK)
        try:
            wait_for_prompts(p, 1)
            p.send("1991\r\n12\r\n3\r\n")   # a paste: three lines in one burst
            wait_for_prompts(p, 4)
            p.send("\x04")
            self.assertEqual(p.wait(), 0)
            text = p.text.replace("\r", "")
            self.assertNotIn("Runtime error", text)
            self.assertIn("You entered:\n     Tuesday, December 3, 1991\n", text)
            self.assertEqual(text.count("You entered:"), 1)
        finally:
            p.close()

    def test_ctrl_d_at_each_prompt_leaves_the_shell_a_line_of_its_own(self):
        prompts = ["Year   " + PROMPT, "Month  " + PROMPT, "Day    " + PROMPT]
        for n in (1, 2, 3):
            with self.subTest(prompt=prompts[n - 1]):
                p = Pty("almanac", env=CLOCK)
                try:
                    for reply in ["1991", "12"][:n - 1]:
                        wait_for_prompts(p, p.text.count(PROMPT) + 1)
                        p.send(reply + "\r")
                    wait_for_prompts(p, n)
                    p.send("\x04")
                    self.assertEqual(p.wait(), 0)
                    self.assertTrue(p.text.endswith(prompts[n - 1] + "\r\n"), repr(p.text[-60:]))
                    self.assert_cooked(p)
                finally:
                    p.close()

    def test_an_endless_reply_is_read_in_blocks_in_bounded_memory(self):
        # /dev/zero is one reply line without end: almanac reads it to its end
        # (never), keeping at most 255 characters of it, one block per read.
        import subprocess
        from harness import base_env, program, scratch_folder
        proc = subprocess.Popen([program("almanac")], stdin=open("/dev/zero", "rb"), stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL, cwd=scratch_folder("almanac"), env=base_env(CLOCK),
                                start_new_session=True)

        def figures():
            with open(f"/proc/{proc.pid}/io") as f:
                io = dict(line.split(": ") for line in f.read().split("\n") if line)
            with open(f"/proc/{proc.pid}/status") as f:
                hwm = int(re.search(r"VmHWM:\s+(\d+) kB", f.read()).group(1))
            return int(io["rchar"]), int(io["syscr"]), hwm

        def read_at_least(n):
            return wait_until(lambda: (lambda got: got if got[0] >= n else None)(figures()), 60,
                              lambda: f"almanac to read {n} bytes (it read {figures()[0]})")

        try:
            first = read_at_least(8 << 20)
            later = read_at_least(72 << 20)
            self.assertIsNone(proc.poll(), "still reading")
            self.assertLess(later[2] - first[2], 4096, "peak memory grew by more than 4 MB over 64 MB read")
            self.assertLess(later[1] - first[1], (later[0] - first[0]) // 1000, "more than one read per 1000 bytes")
        finally:
            proc.kill()
            proc.wait()

    def assert_cooked(self, p):
        lflag = termios.tcgetattr(p.fd)[3]
        self.assertTrue(lflag & termios.ECHO and lflag & termios.ICANON, "terminal left in raw mode")


if __name__ == "__main__":
    unittest.main()
