"""The terminal in the field: pasted text, a stop in the middle of an answer,
and a locale that is not UTF-8, with the built programs in tmux (its
paste-buffer pastes as a terminal does: each LF sent as CR, between the
bracketed-paste markers once the program asked for them) and in a
pseudo-terminal read back byte for byte."""
import os
import re
import shutil
import signal
import subprocess
import tempfile
import unittest

from harness import (SANITIZE, Pty, Tmux, process_state, program, run_program, shlex_quote, tmux_raw,
                     wait_until)
from test_keys_tmux import exit_code, start

TIMEOUT = 40 if SANITIZE else 10
CLOCK = {"TEXTMODES_FIXED_CLOCK": "2024-02-29 14:05:09.00"}


def paste(t, text):
    """Pastes `text` into the pane as a terminal does (LF sent as CR; the markers around it where asked for)."""
    t._tmux("set-buffer", "-b", "field", text)
    t._tmux("paste-buffer", "-p", "-b", "field", "-t", "t")


def whole(t):
    return t._tmux("capture-pane", "-p", "-J", "-t", "t", "-S", "-200")


class Pastes(unittest.TestCase):
    def test_a_pasted_text_of_crlf_lines_answers_one_prompt_a_line(self):
        t = start("almanac", "tmux-256color", env=CLOCK)
        try:
            t.wait_for("Year   \u00bb", timeout=TIMEOUT)
            t.literal("2024")
            t.keys("Enter")
            # The next prompt comes after the program asked for bracketed paste.
            t.wait_for("Month  \u00bb", timeout=TIMEOUT)
            paste(t, "3\r\n15\r\n2025\r\n1\r\n2\r\n")   # arrives as 3 CR CR 15 CR CR ...
            wait_until(lambda: whole(t).count("You entered:") == 2, TIMEOUT,
                       lambda: "two dates entered; screen:\n" + whole(t))
            text = whole(t)
            self.assertIn("You entered:\n     Friday, March 15, 2024\n", text)
            self.assertIn("You entered:\n     Thursday, January 2, 2025\n", text)
            self.assertNotIn("Runtime error", text)
            t.wait_for(re.compile(r"Year   \u00bb *\n(?:\s*\n)*\s*$"), timeout=TIMEOUT)
            paste(t, "2026\n7\n")   # LF lines: each LF sent as CR, one line end each
            t.wait_for("Day    \u00bb", timeout=TIMEOUT)
            t.literal("4")
            t.keys("Enter")
            wait_until(lambda: "Saturday, July 4, 2026" in whole(t), TIMEOUT, lambda: whole(t))
            self.assertEqual(whole(t).count("\u00bb 2026"), 1, "the pasted year echoed once")
            self.assertNotIn("200~", whole(t))
            t.keys("C-c")
            self.assertEqual(exit_code(t, TIMEOUT), 130)
        finally:
            t.close()

    def test_key_questions_take_a_paste_as_their_keys(self):
        t = Tmux("palette")
        try:
            t.wait_for("Row coordinate", timeout=TIMEOUT)
            t.literal("0")
            t.keys("Enter")
            t.wait_for("Col coordinate", timeout=TIMEOUT)
            paste(t, "0\r\nfft")   # the column, then the three T/F questions, one key each
            t.wait_for("Color Panel", timeout=TIMEOUT)
            t.keys("Down", "Right")
            t.keys("Enter")
            t.wait_for("Written in BlueOnBlue", timeout=TIMEOUT)
        finally:
            t.close()


class AStopMidAnswer(unittest.TestCase):
    def test_the_prompt_and_the_typed_part_come_back_on_continue(self):
        t = Tmux("almanac", env=CLOCK, before="true")
        try:
            exe = program("almanac")
            envs = " ".join(f"{k}={shlex_quote(v)}" for k, v in CLOCK.items())
            t._tmux("respawn-pane", "-k", "-t", "t",
                    f"cd {shlex_quote(t.folder)}; exec env PS1='$ ' TERM=tmux-256color LANG=C.UTF-8 sh -i")
            t.wait_for("$", timeout=TIMEOUT)
            t.literal(f"env {envs} {shlex_quote(exe)}; echo EXIT=$?\n")
            t.wait_for("Year   \u00bb", timeout=TIMEOUT)
            wait_until(lambda: tmux_raw(t), TIMEOUT, "raw mode")
            t.literal("20")
            t.wait_for("Year   \u00bb 20", timeout=TIMEOUT)
            shell = int(t.info("#{pane_pid}"))
            with open(f"/proc/{shell}/task/{shell}/children") as f:
                pid = int(f.read().split()[0])
            os.kill(pid, signal.SIGTSTP)
            wait_until(lambda: process_state(pid) == "T", TIMEOUT, "the program stopped")
            t.wait_for("Stopped", timeout=TIMEOUT)
            t.literal("fg; echo DONE=$?\n")   # the command's own EXIT= line came at the stop
            wait_until(lambda: process_state(pid) != "T" and tmux_raw(t), TIMEOUT, "the program continued")
            # After the shell's own lines, the prompt and the "20" typed before the stop, on the cursor's line.
            def last():
                return [line for line in t.capture().split("\n") if line.strip()][-1]
            wait_until(lambda: last() == "Year   \u00bb 20", TIMEOUT, lambda: "the answer again; screen:\n" + t.capture())
            x, y, _ = t.cursor()
            self.assertEqual(x, len("Year   \u00bb 20"))
            t.literal("24")
            t.keys("Enter")
            t.wait_for("Month  \u00bb", timeout=TIMEOUT)
            self.assertIn("Year   \u00bb 2024", t.capture())
            t.literal("3\r15\r")
            t.wait_for("Friday, March 15, 2024", timeout=TIMEOUT)
            t.keys("C-c")
            t.wait_for("DONE=130", timeout=TIMEOUT)
        finally:
            t.close()


def make_latin1_locale(test):
    """A Latin-1 locale compiled into a scratch folder: (LOCPATH, LANG)."""
    if shutil.which("localedef") is None:
        test.fail("localedef is not installed (package locales)")
    folder = tempfile.mkdtemp(prefix="textmodes-locale-")
    test.addCleanup(shutil.rmtree, folder, True)
    run = subprocess.run(["localedef", "-i", "en_US", "-f", "ISO-8859-1", os.path.join(folder, "en_US.ISO-8859-1")],
                         capture_output=True, text=True)
    if not os.path.isdir(os.path.join(folder, "en_US.ISO-8859-1")):
        test.fail(f"localedef could not make a Latin-1 locale (package locales): {run.stderr.strip()}")
    return folder, "en_US.ISO-8859-1"


class Locales(unittest.TestCase):
    def palette_bytes(self, env):
        """palette's dialogue and panel under `env`, the bytes the terminal got."""
        p = Pty("palette", env=env)
        try:
            for question, answer in (("Row coordinate", "0\r"), ("Col coordinate", "0\r"), ("Erase panel", "f"),
                                     ("Erase cursor", "f"), ("Wrap cursor", "t")):
                p.expect(question, timeout=TIMEOUT)
                p.wait_for_input(timeout=TIMEOUT)
                p.send(answer)
            p.expect("Color", timeout=TIMEOUT)
            p.wait_for_input(timeout=TIMEOUT)
            return p.output
        finally:
            p.close()

    def test_latin1_gets_its_own_bytes_and_the_frames_in_the_line_drawing_set(self):
        locpath, lang = make_latin1_locale(self)
        out = self.palette_bytes({"LOCPATH": locpath, "LANG": lang, "LC_ALL": lang, "TERM": "xterm-256color"})
        self.assertEqual([b for b in out if 0x80 <= b <= 0x9F], [], "no C1 control codes")
        self.assertIn(b"[0..55, 255]  \xbb", out, "the prompts' guillemet as Latin-1's byte")
        self.assertIn(b"\x1b(0lq", out, "the frame's corner and line through xterm's line-drawing set")
        self.assertIn(b" Color Panel ", out)
        self.assertNotIn(b"\xe2\x95", out, "no UTF-8 frames")

    def test_ascii_under_lang_c_with_and_without_a_line_drawing_set(self):
        for term, frame in (("xterm-256color", b"\x1b(0lq"), ("ansi", b"+-")):
            with self.subTest(term=term):
                out = self.palette_bytes({"LANG": "C", "LC_ALL": "C", "TERM": term})
                self.assertEqual([b for b in out if b >= 0x80], [], "ASCII only")
                self.assertIn(b"[0..55, 255]  >", out)
                self.assertIn(frame, out)

    def test_keys_typed_in_latin1_read_as_their_code_page_437_codes(self):
        locpath, lang = make_latin1_locale(self)
        p = Pty("keycodes", env={"LOCPATH": locpath, "LANG": lang, "LC_ALL": lang})
        try:
            p.expect("ready", timeout=TIMEOUT)
            p.wait_for_input(timeout=TIMEOUT)
            p.send(b"\xe9\xf6\xf8\xbbq")   # e acute, o diaeresis, o with a stroke (none in the code page), guillemet
            self.assertEqual(p.wait(timeout=TIMEOUT), 0)
            self.assertEqual(p.text.split()[1:], ["0082", "0094", "003F", "00AF", "1071"])
        finally:
            p.close()

    def test_the_redirected_report_keeps_utf8(self):
        locpath, lang = make_latin1_locale(self)
        utf8 = run_program("almanac", stdin="2024\n3\n15\n", env=CLOCK)
        latin1 = run_program("almanac", stdin="2024\n3\n15\n", env={**CLOCK, "LOCPATH": locpath, "LANG": lang,
                                                                    "LC_ALL": lang})
        self.assertIn("\u00bb".encode(), utf8.stdout)
        self.assertEqual(latin1.stdout, utf8.stdout)


if __name__ == "__main__":
    unittest.main()
