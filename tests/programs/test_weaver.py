"""weaver: the report against its expected file, redirected and on a terminal;
the scratch copy and the batch comparison; every way the run can fail."""
import ctypes
import os
import re
import resource
import signal
import subprocess
import unittest

from harness import SOURCE, Pty, base_env, compare_text, program, run_program, run_without_stdout, scratch_folder

EXPECTED = os.path.join(SOURCE, "tests", "programs", "expected", "weaver.out")
DATA = os.path.join(SOURCE, "programs", "weaver", "WEAVER.DAT")

# A fixed clock makes the scratch name known: 13:45:07.89 gives the counter
# 07590D2D, and the first name tried is one more.
CLOCK = {"TEXTMODES_FIXED_CLOCK": "2026-01-01 13:45:07.89"}
SCRATCH = "07590D2E.$$$"

# Only the place named in the final error report may differ from the expected file.
LOCATION = r"(?<=^Runtime error 104 at )\S+(?=\.$)"
PROMPT = "Any key to continue..."
CRC_LINE = "Comparison test uses CRC check on redirected output."
COMP_LINE = "Comparison test uses Dos COMP check on console output."
RULE = "\u2550" * 75

# Every comparison the run shows, in order: the line of the verdict (Text2
# begins on the next line where it starts with a line break).
COMPARISONS = [
    "lsRepAllStr(A, 'abc', '12345', C) = lsRepAllStrF(A, 'abc', '12345')",
    "lsRepAllStrUC(A, 'abc', '12345', C) = lsRepAllStrUCF(A, 'abc', '12345')",
    "lsDelAllStr(A, 'abc', B) = lsDelAllStrF(A, 'abc')",
    "lsDelAllStr(A, 'abc', B) = lsDelAllF(A, lsStr2LongStringF('abc'))",
    "lsCenter(A, 560, B) = lsCenterF(A, 560)",
    "lsCenter(A, 560, B) = lsCenterChF(A, ' ', 560)",
    "lsCenter(A, 560, B) = ",
    "lsTrim(B, B); lsLeftPad(B, lsLength(A), B) = lsLeftPadF(lsTrimF(B), lsLength(A))",
    "lsTrim(B, B); lsLeftPad(B, lsLength(A), B) = ",
    "lsUpcaseF(B) = lsUpcase(B, C)",
    "lsLocaseF(B) = lsLocase(B, C)",
    "lsCopy(A, lsPosStr('A', A), 26, B) = lsCopyF(A, lsPosStr('A', A), 26)",
    "lsInsertStr(A, lsLongString2Str(B), lsPosStr('k', A), C) = ",
    "A = lsDeleteF(C, lsPosStr('A', C), 26)",
    "lsConcat(C, A, C) = lsTransfer(lsConcatF(D, A), D)",
]

# The last line written before each pause, in order.
PAUSE_AFTER = [
    RULE,
    "END OF TRIM ROUTINES TEST",
    COMPARISONS[0],
    COMPARISONS[1],
    COMPARISONS[3],
    " lsPad(lsLeftPadF(A, 560 - ((560 - lsLength(A)) shr 1)), 560, C)",
    " lsTrimTrail(lsTrimLeadF(B), C); lsLeftPad(C, lsLength(A), C)",
    COMPARISONS[9],
    COMPARISONS[10],
    COMPARISONS[11],
    "     lsInsertStrF(A, lsLongString2Str(B), lsPosStr('k', A))",
    COMPARISONS[13],
    COMPARISONS[14],
]


def data_bytes():
    with open(DATA, "rb") as f:
        return f.read()


def expected_lines():
    with open(EXPECTED, encoding="utf-8") as f:
        return f.read().split("\n")


def banner():
    """The lines written before WEAVER.DAT is opened."""
    lines = expected_lines()
    return "\n".join(lines[:lines.index("The routines in this unit process strings of characters up to 65517 char- ")]) + "\n"


def run_raw(folder, preexec_fn=None, timeout=60):
    """Runs weaver with redirected output in `folder` and a preparation of its own."""
    return subprocess.run([program("weaver")], stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, cwd=folder, env=base_env(CLOCK), timeout=timeout,
                          start_new_session=True, preexec_fn=preexec_fn)


def assert_same_report(test, actual, expected_lines):
    """The report line by line against a list of expected lines; only the location may differ."""
    test.assertEqual([re.sub(LOCATION, "", l) for l in actual.split("\n")],
                     [re.sub(LOCATION, "", l) for l in expected_lines])


def answer_pauses(p, keys):
    """Answers each pause with the next key once the program is seen waiting for it."""
    for i, key in enumerate(keys):
        p.expect(r"(?:%s.*?){%d}" % (re.escape(PROMPT), i + 1), timeout=30)
        p.wait_for_input()
        tail = p.text.rsplit(PROMPT, 1)[1]
        if tail or p.text.count(PROMPT) != i + 1:
            raise AssertionError(f"pause {i + 1} did not wait for a key; after it came {tail!r}")
        p.key(key)


class Redirected(unittest.TestCase):
    def test_complete_run_matches_expected_report(self):
        run = run_program("weaver", files={"WEAVER.DAT": ("copy", DATA)}, env=CLOCK)
        self.assertEqual(run.rc, 104, run.stderr)
        self.assertIsNone(compare_text(run.text, EXPECTED, ignore=[LOCATION]))
        self.assertRegex(run.text, r"\nThe next event should be a runtime error and program termination\.\n"
                                   r"Runtime error 104 at \S+\.\n$")
        self.assertNotIn(PROMPT, run.text)
        self.assertEqual(run.files(), ["WEAVER.DAT"], "no scratch copy, no COMPARE.BAT, no FOO.BAZ")
        self.assertEqual(run.read("WEAVER.DAT"), data_bytes())

    def test_every_comparison_shows_equal(self):
        run = run_program("weaver", files={"WEAVER.DAT": ("copy", DATA)}, env=CLOCK)
        lines = run.text.split("\n")
        verdicts = [l for l in lines if any(l.startswith(c.split(" = ")[0] + v) for c in COMPARISONS
                                            for v in (" < ", " = ", " > "))]
        self.assertEqual(verdicts, COMPARISONS)
        self.assertIn("Files compare OK.", lines)

    def test_copy_that_differs_is_not_reported_as_matching(self):
        # Lines ending in CR LF read as the same lines but are copied with LF
        # alone, so the copy differs; the rest of the report is unchanged.
        crlf = data_bytes().replace(b"\n", b"\r\n")
        run = run_program("weaver", files={"WEAVER.DAT": crlf}, env=CLOCK)
        self.assertEqual(run.rc, 104)
        lines = expected_lines()
        lines.remove("Files compare OK.")
        assert_same_report(self, run.text, lines)
        self.assertEqual(run.files(), ["WEAVER.DAT"])

    def test_data_without_a_when_line_joins_nothing(self):
        # The first four lines hold no WHEN: the search stops at the end of the
        # file, and the concatenation and the word wrap work on empty strings.
        first_four = b"".join(data_bytes().split(b"\n")[i] + b"\n" for i in range(4))
        self.assertNotIn(b"WHEN", first_four.upper())
        run = run_program("weaver", files={"WEAVER.DAT": first_four}, env=CLOCK, timeout=60)
        self.assertEqual(run.rc, 104)
        e = expected_lines()
        head = e[:e.index("CONCATENATION TEST") + 1]
        tail = e[e.index("I/O ERROR HANDLING TEST.") - 1:]
        assert_same_report(self, run.text, head + ["", "", COMPARISONS[14], "",
                                                   "GETNEXT TEST, DOING A WORD WRAP ON THE ABOVE.", " "] + tail)

    def test_data_with_an_empty_first_line_runs_to_the_end(self):
        # The delete section then deletes from an empty string, for which the
        # function form gives no record: it shows and compares as empty.
        for data in (b"", b"\n", b"\nWhen the file starts with an empty line\nthe rest\n"):
            with self.subTest(data=data):
                run = run_program("weaver", files={"WEAVER.DAT": data}, env=CLOCK)
                self.assertEqual(run.rc, 104, run.stderr)
                lines = run.text.split("\n")
                delete = lines.index("DELETE TEST")
                self.assertEqual(lines[delete + 3:delete + 6], ["", "", COMPARISONS[13]])
                self.assertIn("Files compare OK.", lines)
                self.assertRegex(run.text, r"\nRuntime error 104 at \S+\.\n$")
                self.assertEqual(run.files(), ["WEAVER.DAT"])

    def test_shipped_data_file_serves_every_section(self):
        data = data_bytes()
        self.assertTrue(data.endswith(b"\n") and b"\r" not in data, "LF line ends, the last line ended too")
        lines = data.split(b"\n")[:-1]
        first = lines[0]
        self.assertTrue(255 < len(first) <= 512, len(first))
        self.assertEqual(first, first.strip(bytes(range(33))), "no blanks at the ends of the first line")
        a = first.index(b"A")
        self.assertEqual(first[a:a + 26], b"ABCDEFGHIJKLMNOPQRSTUVWXYZ")
        self.assertLess(first.index(b"k"), a)
        self.assertGreaterEqual(len({m for m in re.findall(rb"(?i)abc", first)}), 3, "'abc' in several cases")
        when = [i for i, l in enumerate(lines) if b"WHEN" in l.upper()]
        self.assertTrue(when and 0 < when[0] < len(lines) - 1)
        self.assertTrue(any(len(l) > 255 for l in lines[1:]))
        self.assertTrue(all(len(l) <= 512 for l in lines), "the copy keeps every line whole")
        self.assertLessEqual(sum(len(l) for l in lines[when[0]:]), 2048)


class Failures(unittest.TestCase):
    def test_missing_data_file_is_runtime_error_2(self):
        run = run_program("weaver", env=CLOCK)
        self.assertEqual(run.rc, 2)
        self.assertRegex(run.text, r"^" + re.escape(banner()) + r"Runtime error 002 at \S+\.\n$")
        self.assertEqual(run.files(), [])

    def assert_scratch_refused(self, proc, folder, left):
        self.assertEqual(proc.returncode, 5, proc.stderr)
        text = proc.stdout.decode("utf-8")
        self.assertRegex(text, r"^" + re.escape(banner()) + r"Runtime error 005 at \S+\.\n$")
        self.assertEqual(sorted(os.listdir(folder)), left)

    def test_read_only_folder_is_runtime_error_5(self):
        folder = scratch_folder("weaver", {"WEAVER.DAT": ("copy", DATA)})
        os.chmod(folder, 0o555)
        try:
            # Root writes anywhere; without the capability that overrides
            # permissions it is held to the folder's mode like anyone else.
            def without_override():
                if os.geteuid() == 0:
                    libc = ctypes.CDLL(None, use_errno=True)
                    for cap in (1, 2):  # CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH
                        if libc.prctl(24, cap, 0, 0, 0) != 0:  # PR_CAPBSET_DROP
                            raise OSError(ctypes.get_errno(), "prctl")
            try:
                probe = subprocess.run(["/bin/sh", "-c", "echo > probe"], cwd=folder, capture_output=True,
                                       preexec_fn=without_override)
            except subprocess.SubprocessError:
                self.skipTest("permissions cannot be enforced here")
            if probe.returncode == 0:
                self.skipTest("the folder's mode does not stop writes here")
            self.assert_scratch_refused(run_raw(folder, without_override), folder, ["WEAVER.DAT"])
        finally:
            os.chmod(folder, 0o755)

    def test_folder_in_the_scratch_files_place_is_runtime_error_5(self):
        # A folder does not count as a taken name, so it is chosen and cannot be created.
        folder = scratch_folder("weaver", {"WEAVER.DAT": ("copy", DATA)})
        os.mkdir(os.path.join(folder, SCRATCH))
        self.assert_scratch_refused(run_raw(folder), folder, [SCRATCH, "WEAVER.DAT"])

    def test_full_disk_during_copy_ends_with_oops_and_exit_code_1(self):
        limit = 1000  # bytes any file may grow to: the copy breaks off inside its fifth line

        def small_disk():
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)  # a write past the limit fails instead
            resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit))

        folder = scratch_folder("weaver", {"WEAVER.DAT": ("copy", DATA)})
        proc = run_raw(folder, small_disk)
        self.assertEqual(proc.returncode, 1, proc.stderr)
        e = expected_lines()
        report = "\n".join(e[:e.index("BEGINNING FILE COPYING TEST.") + 1]) + "\nOOPS on writing. 101\n"
        self.assertEqual(proc.stdout.decode("utf-8"), report)
        self.assertEqual(sorted(os.listdir(folder)), [SCRATCH, "WEAVER.DAT"], "the scratch copy stays")
        with open(os.path.join(folder, SCRATCH), "rb") as f:
            self.assertEqual(f.read(), data_bytes()[:limit])

    def test_closed_standard_output_is_reported_on_the_console(self):
        run = run_without_stdout("weaver", files={"WEAVER.DAT": ("copy", DATA)}, env=CLOCK)
        self.assertEqual(run.rc, 1)
        # Without a terminal and without standard output the console falls back to handle 2.
        self.assertEqual(run.stderr, b"Can't open console device.\n")
        self.assertEqual(run.files(), ["WEAVER.DAT"])


class Console(unittest.TestCase):
    def console_run(self, data):
        p = Pty("weaver", files={"WEAVER.DAT": data}, env=CLOCK)
        try:
            # One key per pause; an arrow key (an extended key) counts as one.
            keys = ["x"] * len(PAUSE_AFTER)
            keys[2] = "Up"
            answer_pauses(p, keys)
            rc = p.wait()
            return p, rc, p.text.replace("\r\n", "\n")
        finally:
            p.close()

    def test_pauses_and_batch_comparison_on_a_terminal(self):
        p, rc, text = self.console_run(data_bytes())
        self.assertEqual(rc, 104)
        sections = text.split(PROMPT + "\n")
        self.assertEqual(len(sections), len(PAUSE_AFTER) + 1)
        for section, last in zip(sections, PAUSE_AFTER):
            self.assertTrue(section.endswith("\n" + last + "\n"), f"pause after {last!r}")
        # The same report, but for the comparison line; the batch file's verdict
        # stands where the CRC branch writes its own.
        lines = expected_lines()
        lines[lines.index(CRC_LINE)] = COMP_LINE
        assert_same_report(self, "".join(sections), lines)
        self.assertEqual(sorted(os.listdir(p.folder)), ["WEAVER.DAT"], "scratch copy and COMPARE.BAT deleted")

    def test_batch_comparison_reports_a_difference(self):
        p, rc, text = self.console_run(data_bytes().replace(b"\n", b"\r\n"))
        self.assertEqual(rc, 104)
        # The names reach the comparison untouched: the shell expanded no $$.
        self.assertRegex(text, COMP_LINE + r"\nWEAVER\.DAT 07590D2E\.\$\$\$ differ: \w+ 416, line 1\n\n")
        self.assertNotIn("Files compare OK.", text)
        self.assertEqual(sorted(os.listdir(p.folder)), ["WEAVER.DAT"])


if __name__ == "__main__":
    unittest.main()
