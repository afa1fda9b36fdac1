"""The platform's run time and console, driven through the platform probe program."""
import os
import re
import signal
import subprocess
import unittest

from harness import child_running, SANITIZE, Pty, base_env, program, run_program, run_without_stdout


def codes(text):
    return text.split("» ", 1)[-1].split()


def ready(p, prompt="keys» "):
    """Waits for the probe's prompt, then for it to be reading keys in raw mode."""
    p.expect(prompt)
    p.wait_raw()


class FatalError(unittest.TestCase):
    def test_pending_output_then_the_report_on_a_line_of_its_own(self):
        run = run_program("platform_probe", ["fatal"])
        self.assertEqual(run.rc, 104)
        self.assertRegex(run.text, r"^pending text without a line end\nRuntime error 104 at platform_probe\.cpp:\d+\.\n$")

    def test_closed_standard_output(self):
        run = run_without_stdout("platform_probe", ["console"])
        self.assertEqual(run.rc, 1)
        self.assertEqual(run.stderr, b"Can't open console device.\n")  # no terminal, no output: the last resort

    def test_command_tail(self):
        run = run_program("platform_probe", ["tail", "a", "b c", "x='y z'"])
        self.assertEqual(run.text, "[ tail a b c x='y z']\n")
        run = run_program("platform_probe", ["tail", "café", "\u20ac"])  # é is in the code page, € is not
        self.assertEqual(run.text, "[ tail café Γé¼]\n")  # the bytes of € each shown as its code
        run = run_program("platform_probe", ["tail"] + ["x" * 50] * 4)
        self.assertEqual(len(run.text.strip()[1:-1]), 127)


class Leaks(unittest.TestCase):
    def test_a_forgotten_block_fails_the_sanitized_run(self):
        run = run_program("platform_probe", ["leak"])
        self.assertEqual(run.text, "forgotten\n")
        if SANITIZE:  # the harness runs every program with leak detection on
            self.assertNotEqual(run.rc, 0)
            self.assertIn(b"LeakSanitizer: detected memory leaks", run.stderr)
        else:
            self.assertEqual(run.rc, 0)


class RedirectedInput(unittest.TestCase):
    def test_keys_then_ctrl_break_once_then_the_end(self):
        run = run_program("platform_probe", ["keys"], stdin=b"a\x1b[A\x1bOP\xc3\xa9")
        self.assertEqual(run.rc, 0)
        self.assertEqual(codes(run.text), ["1E61", "4800", "3B00", "0082", "0003"])

    def test_integer_replies(self):
        run = run_program("platform_probe", ["int"], stdin=b" 12 \n-2147483648\n+7\n")
        self.assertEqual(run.rc, 0)  # the end of input ends the dialogue
        self.assertEqual(re.findall(r"» (-?\d+)", run.text), ["12", "-2147483648", "7"])
        for bad in [b"x\n", b"2147483648\n", b"12a\n", b"\n", b"--1\n", b"+-1\n"]:
            run = run_program("platform_probe", ["int"], stdin=bad)
            self.assertEqual(run.rc, 106, bad)
            self.assertRegex(run.text, r"Runtime error 106 at platform_probe\.cpp:\d+\.\n$")

    def test_lines_in_utf8_and_crlf(self):
        run = run_program("platform_probe", ["line"], stdin="café\r\nlast without end".encode())
        self.assertEqual(run.rc, 0)
        self.assertEqual(re.findall(r"\[(.*?)\]", run.text), ["café", "last without end"])


class Terminal(unittest.TestCase):
    def test_partial_escape_sequence_is_one_ignored_key(self):
        p = Pty("platform_probe", ["keys"])
        try:
            ready(p)
            reads = p.reads()
            p.send(b"\x1b[")  # cut off: after the wait it is one ignored key
            p.wait_read_again(reads)  # taken in, the wait over, the next key awaited
            p.send(b"\x1b")
            p.expect(r"» \s*011B\s")
            p.send(b"\x1b[1;5Pq")
            self.assertEqual(p.wait(), 0)
            self.assertEqual(codes(p.text), ["011B", "5E00", "1071"])
        finally:
            p.close()

    def test_readkey_gives_zero_then_the_scan_code(self):
        p = Pty("platform_probe", ["readkey"])
        try:
            ready(p)
            p.send(b"\x1b[Dz")
            p.send(b"\x1b[3~")
            self.assertEqual(p.wait(), 0)
            self.assertEqual(codes(p.text), ["0", "75", "122", "0"])
        finally:
            p.close()

    def test_line_editing_echo_and_utf8(self):
        p = Pty("platform_probe", ["line"])
        try:
            ready(p, "Say » ")
            p.send("abx\x7fé\r")
            p.expect(r"\[abé\]")
            self.assertIn("abx\b \bé", p.text)  # echoed, with the Backspace rubbed out
            p.send(b"\x04")  # Ctrl-D on an empty line: the end of input
            self.assertEqual(p.wait(), 0)
        finally:
            p.close()


def stty_after(args, keys, signal_after=None, signal_when=None):
    """Runs the probe under a shell in a pseudo-terminal; returns (probe status, stty -a afterwards).
    With signal_when, the keys are sent first and the signal once that text has appeared."""
    exe = program("platform_probe")
    p = Pty.__new__(Pty)
    import pty as ptymod
    pid, fd = ptymod.fork()
    if pid == 0:
        os.execve("/bin/sh", ["sh", "-c", f"'{exe}' {args}; echo status=$?; stty -a"], base_env({"TERM": "xterm"}))
    p.pid, p.fd, p.output, p.rc, p.folder = pid, fd, b"", None, None
    try:
        p.expect("ready» " if signal_after else "» ")
        p.wait_raw()  # before it, Ctrl-C would be the terminal's own signal to the shell as well
        if signal_when:
            p.send(keys)
            p.expect(signal_when)
            assert p.raw(), "the terminal is still the program's"
        if signal_after:
            os.kill(child_running(pid, exe), signal_after)
        else:
            p.send(keys)
        p.wait()
        status = int(re.search(r"status=(\d+)", p.text).group(1))
        return status, p.text
    finally:
        p.close()


class TerminalRestored(unittest.TestCase):
    def assertCooked(self, stty):
        modes = stty.split()
        for flag in ["icanon", "echo", "isig", "icrnl", "ixon"]:
            self.assertIn(flag, modes)

    def test_after_ctrl_c_in_a_line_read(self):
        status, stty = stty_after("line", b"ab\x03")
        self.assertEqual(status, 130)
        self.assertIn("^C", stty)
        self.assertCooked(stty)

    def test_after_a_fatal_error(self):
        status, stty = stty_after("int", b"nope\r")
        self.assertEqual(status, 106)
        self.assertCooked(stty)

    def test_after_a_signal_during_an_exit_step(self):
        for sig in (signal.SIGINT, signal.SIGTERM):
            status, stty = stty_after("exitstep", b"x", signal_after=sig, signal_when="in the exit step")
            self.assertEqual(status, 128 + sig)  # the signal's own end: the step is not waited for
            self.assertCooked(stty)

    def test_after_sigterm_in_raw_mode(self):
        status, stty = stty_after("wait", b"", signal_after=signal.SIGTERM)
        self.assertEqual(status, 128 + signal.SIGTERM)
        self.assertCooked(stty)


if __name__ == "__main__":
    unittest.main()
