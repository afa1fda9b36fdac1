"""sigil: the run in a pseudo-terminal and redirected, the three CRCs against a
bitwise CRC computed here, the changed character against a model of the
search, the answer to the prompt, and every way the run ends early."""
import os
import resource
import signal
import stat
import subprocess
import unittest

from harness import SOURCE, Pty, base_env, program, run_program, scratch_folder

INTRO = ("Reads this program source file and calculates its CRC,\n"
         "makes a true copy and calculates its CRC, then makes a\n"
         "copy with one character at or near the mid-point of the\n"
         "file changed and calculates its CRC. At the completion the\n"
         "three CRC's are displayed.\n"
         "\n"
         "Copying with CrcCopy...\n")
PROMPT = "Delete the copied test files (Y/n)? \u00bb "
REAL_SOURCE = os.path.join(SOURCE, "programs", "sigil", "sigil.cpp")


def crc16(data, crc=0):
    """CRC-16/XMODEM one bit at a time."""
    for byte in data:
        for bit in range(7, -1, -1):
            top = ((crc >> 15) & 1) ^ ((byte >> bit) & 1)
            crc = (crc << 1) & 0xFFFF
            if top:
                crc ^= 0x1021
    return crc


def changed(data):
    """Where the search from the middle stops and the copy it makes, or None
    when no character of code 32 or more lies at or after the middle."""
    pos = len(data) // 2
    while pos < len(data) and data[pos] < 32:
        pos += 1
    if pos == len(data):
        return None
    out = bytearray(data)
    out[pos] = (out[pos] + 1) & 0xFF
    return pos, bytes(out)


def expected_output(data):
    """The whole console text of a run up to the prompt, as the terminal gets it."""
    pos, copy = changed(data)
    old, new = bytes([data[pos]]).decode("cp437"), bytes([copy[pos]]).decode("cp437")
    return (INTRO +
            "Changing one character in the second copy...\n"
            f"     A '{old}' is being changed to a '{new}'\n"
            "Calculating CRC of modified copy with CrcCalc...\n"
            f"CRC of original file = {crc16(data):04X}\n"
            f"CRC of true copy     = {crc16(data):04X}\n"
            f"CRC of changed copy  = {crc16(copy):04X}\n"
            "\n" + PROMPT)


def run_sigil(data, key=b"n", limit=None, prepare=None):
    """sigil with standard input and output redirected, `data` as its source
    file (None: no source file), optionally under a file-size limit."""
    folder = scratch_folder("sigil", {} if data is None else {"sigil.cpp": data})
    if prepare:
        prepare(folder)
    if limit is None:
        return run_program("sigil", stdin=key, folder=folder)

    def limited():
        signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
        resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit))

    proc = subprocess.run([program("sigil")], input=key, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          cwd=folder, env=base_env(), timeout=60, start_new_session=True, preexec_fn=limited)

    class Result:
        rc, stdout = proc.returncode, proc.stdout
        text = proc.stdout.decode("utf-8", errors="replace")

        def files(self):
            return sorted(os.listdir(folder))

        def read(self, name):
            with open(os.path.join(folder, name), "rb") as f:
                return f.read()

    return Result()


def source_text(size=3000):
    lines = []
    while sum(len(x) for x in lines) < size:
        n = len(lines)
        lines.append(f"line {n:04d}: the quick brown fox {'jumps' if n % 2 else 'sleeps'}\r\n".encode())
    return b"".join(lines)


class InATerminal(unittest.TestCase):
    def run_in_pty(self, data, key, mode=None):
        folder = scratch_folder("sigil", {"sigil.cpp": data})
        if mode is not None:
            os.chmod(os.path.join(folder, "sigil.cpp"), mode)
        p = Pty("sigil", folder=folder)
        try:
            p.expect(r"\(Y/n\)\? \u00bb $")
            p.wait_for_input()
            before = p.text.replace("\r\n", "\n")
            p.send(key)
            rc = p.wait()
            return before, p.text.replace("\r\n", "\n"), rc, folder
        finally:
            p.close()

    def test_true_copy_keeps_the_crc_and_n_keeps_both_copies(self):
        with open(REAL_SOURCE, "rb") as f:
            data = f.read()
        before, after, rc, folder = self.run_in_pty(data, "n")
        self.assertEqual(before, expected_output(data))
        self.assertEqual(after, before + "\n", "the key is not echoed; the open line is ended at exit")
        self.assertEqual(rc, 0)
        self.assertEqual(sorted(os.listdir(folder)), ["SIGIL.CK1", "SIGIL.CK2", "sigil.cpp"])
        with open(os.path.join(folder, "SIGIL.CK1"), "rb") as f:
            self.assertEqual(f.read(), data)
        with open(os.path.join(folder, "SIGIL.CK2"), "rb") as f:
            self.assertEqual(f.read(), changed(data)[1])

    def test_answers(self):
        data = source_text()
        for key, kept in [("N", True), ("y", False), ("Y", False), ("\r", False), ("q", False),
                          ("\x1b[A", False), ("\u00f1", False)]:
            with self.subTest(key=key):
                before, after, rc, folder = self.run_in_pty(data, key)
                self.assertEqual(rc, 0)
                self.assertEqual(after, before + "\n", "the open line is ended at exit")
                left = sorted(os.listdir(folder))
                self.assertEqual(left, ["SIGIL.CK1", "SIGIL.CK2", "sigil.cpp"] if kept else ["sigil.cpp"])

    def test_read_only_source_keeps_its_mode(self):
        data = source_text(500)
        _, _, rc, folder = self.run_in_pty(data, "n", mode=0o444)
        self.assertEqual(rc, 0)
        src = os.path.join(folder, "sigil.cpp")
        self.assertEqual(stat.S_IMODE(os.stat(src).st_mode), 0o444)
        self.assertTrue(os.stat(os.path.join(folder, "SIGIL.CK1")).st_mode & stat.S_IWUSR)
        with open(os.path.join(folder, "SIGIL.CK1"), "rb") as f:
            self.assertEqual(f.read(), data)


class TheChangedCharacter(unittest.TestCase):
    def check(self, data, old, new, position):
        run = run_sigil(data)
        self.assertEqual(run.rc, 0, run.text)
        self.assertEqual(run.stdout, expected_output(data).encode("utf-8"))
        self.assertEqual(changed(data)[0], position)
        self.assertIn(f"     A '{old}' is being changed to a '{new}'\n".encode("utf-8"), run.stdout)
        self.assertEqual(run.read("SIGIL.CK1"), data)
        self.assertEqual(run.read("SIGIL.CK2"), changed(data)[1])

    def test_cases(self):
        cases = [
            # name, source, old and new character as shown, position changed
            ("blank becomes !", b"abcd efgh", " ", "!", 4),
            ("255 becomes 0", b"abcd\xffefgh", "\u00a0", "\x00", 4),
            ("126 becomes 127", b"ab~cd", "~", "\x7f", 2),
            ("high code", b"xy\x82z", "\u00e9", "\u00e2", 2),
            ("middle on a line end", b"first line\r\n\r\n\tsecond", "s", "t", 15),
            ("end-of-file mark skipped", b"abcdef\x1a\x1a\x1a\x1a\x1aXY", "X", "Y", 11),
            ("one character", b"Q", "Q", "R", 0),
            ("two characters", b"QR", "R", "S", 1),
            ("search across read blocks", b"x" * 100 + b"\n" * 40000 + b"Z", "Z", "[", 40100),
        ]
        for name, data, old, new, position in cases:
            with self.subTest(name):
                self.check(data, old, new, position)

    def test_block_sized_source(self):
        data = bytes((i * 7 + 32) % 224 + 32 for i in range(3 * 16384))
        run = run_sigil(data, key=b"y")
        self.assertEqual(run.rc, 0)
        self.assertEqual(run.stdout, expected_output(data).encode("utf-8"))
        self.assertEqual(run.files(), ["sigil.cpp"])


class EndingEarly(unittest.TestCase):
    def test_nothing_printable_past_the_middle_is_error_100(self):
        for data in [b"abcdef\r\n\r\n\r\n\t\t\x1a", b"", b"\n"]:
            with self.subTest(data=data):
                run = run_sigil(data)
                self.assertEqual(run.rc, 100)
                self.assertRegex(run.text, r"^" + INTRO.replace(".", r"\.") +
                                 r"Changing one character in the second copy\.\.\.\n"
                                 r"Runtime error 100 at \S+:\d+\.\n$")
                self.assertEqual(run.files(), ["sigil.cpp"], "the copies go with the fatal error")

    def test_missing_source_is_error_2_before_any_copy(self):
        run = run_sigil(None)
        self.assertEqual(run.rc, 2)
        self.assertRegex(run.text, r"^" + INTRO.replace(".", r"\.") + r"Runtime error 002 at \S+:\d+\.\n$")
        self.assertEqual(run.files(), [])

    def test_copy_that_cannot_be_created(self):
        for blocked in ["SIGIL.CK1", "SIGIL.CK2"]:
            with self.subTest(blocked):
                run = run_sigil(source_text(100), prepare=lambda f: os.mkdir(os.path.join(f, blocked)))
                self.assertEqual(run.rc, 1)
                self.assertTrue(run.text.startswith(INTRO), run.text)
                self.assertTrue(run.text.endswith("\n\nCan't open file " + blocked + "  Aborting...\n"), run.text)
                self.assertTrue(os.path.isdir(os.path.join(run.folder, blocked)))
                self.assertEqual(run.files(), sorted([blocked, "sigil.cpp"]), "the true copy goes too")

    def test_console_text_that_cannot_be_written_is_error_101(self):
        # No controlling terminal, so the console is standard output: a full device.
        folder = scratch_folder("sigil", {"sigil.cpp": source_text(100)})
        with open("/dev/full", "wb") as full:
            proc = subprocess.run([program("sigil")], input=b"y", stdout=full, stderr=subprocess.PIPE,
                                  cwd=folder, env=base_env(), timeout=60, start_new_session=True)
        self.assertEqual(proc.returncode, 101)
        self.assertEqual(sorted(os.listdir(folder)), ["sigil.cpp"], "it stops at the first line, before any copy")

    def test_full_disk_deletes_the_partial_copy(self):
        data = source_text(40000)
        run = run_sigil(data, limit=20000)
        self.assertEqual(run.rc, 1)
        self.assertEqual(run.text, INTRO + "\nI/O error 101 writing file. Aborting...\n")
        self.assertEqual(run.files(), ["sigil.cpp"])
        self.assertEqual(run.read("sigil.cpp"), data)


if __name__ == "__main__":
    unittest.main()
