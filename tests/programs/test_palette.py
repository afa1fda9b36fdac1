"""palette: the dialogue, the panel and its messages in a real terminal (tmux)
under three TERM settings, read back cell by cell with their colours; the keys
of the panel through the console's decoder; the ways out; a redirected run."""
import os
import re
import signal
import time
import unittest

from harness import (SANITIZE, Pty, Tmux, process_state, program, run_program, screen_cells, shlex_quote,
                     tmux_mouse_modes, tmux_pane_tty, tmux_raw, tmux_resize, wait_until)

PROMPT_END = "\u00bb "   # code 175 and a blank
EARLIER = "EARLIER-CONTENT-OF-THE-TERMINAL"
TERMS = ("tmux-256color", "xterm-256color", "screen")

def text_of(cells, row, col, n):
    """n characters from a 1-based row and column."""
    line = cells[row - 1] if row - 1 < len(cells) else []
    return "".join(line[c][0] if c < len(line) else " " for c in range(col - 1, col - 1 + n))


def attr_at(cells, row, col):
    line = cells[row - 1] if row - 1 < len(cells) else []
    return line[col - 1][1] if col - 1 < len(line) else None


class Session:
    """palette (or another program) in tmux, started by a shell that first
    writes a line of its own and afterwards reports the exit status and stays,
    so the terminal can be read back after the program has ended."""

    def __init__(self, term="tmux-256color", cols=80, rows=25, name="palette", options=(), interactive=False):
        self.t = Tmux(name, term=term, cols=cols, rows=rows, before="true")
        for option in options:
            self.t._tmux("set-option", "-g", *option)
        exe = program(name)
        self.timeout = 40 if SANITIZE else 10
        command = f"echo {EARLIER}; env TERM={term} LANG=C.UTF-8 {shlex_quote(exe)}; echo EXIT=$?"
        if interactive:   # a shell with job control, the program typed at its prompt
            shell = f"cd {shlex_quote(self.t.folder)}; exec env PS1='$ ' TERM={term} LANG=C.UTF-8 sh -i"
            self.t._tmux("respawn-pane", "-k", "-t", "t", shell)
            self.wait_for("$")
            self.t.literal(command + "\n")
        else:
            shell = f"cd {shlex_quote(self.t.folder)}; {command}; exec sleep 600"
            self.t._tmux("respawn-pane", "-k", "-t", "t", shell)

    def close(self):
        self.t.close()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def wait_for(self, text):
        return self.t.wait_for(text, timeout=self.timeout)

    def cells(self):
        """Every cell of the screen (-N keeps the blanks at the ends of the rows)."""
        return screen_cells(self.t._tmux("capture-pane", "-p", "-e", "-N", "-t", "t"))

    def pid(self):
        out = self.t._tmux("list-panes", "-t", "t", "-F", "#{pane_pid}").strip()
        shell = int(out)
        with open(f"/proc/{shell}/task/{shell}/children") as f:
            children = f.read().split()
        return int(children[0])

    def exit_code(self):
        screen = self.wait_for(re.compile(r"EXIT=\d+"))
        return int(re.search(r"EXIT=(\d+)", screen).group(1))

    def whole_text(self):
        """The screen with its history: tmux may scroll lines into it."""
        return self.t._tmux("capture-pane", "-p", "-J", "-t", "t", "-S", "-50")

    def answer_dialogue(self, row="0", col="0", erase_panel="f", erase_cursor="f", wrap="t"):
        self.wait_for("Row coordinate [0.. 8, 255]  " + PROMPT_END.strip())
        self.t.literal(row)
        self.t.keys("Enter")
        self.wait_for("Col coordinate [0..55, 255]  " + PROMPT_END.strip())
        self.t.literal(col)
        self.t.keys("Enter")
        self.wait_for("Erase panel? [T/F]   " + PROMPT_END.strip())
        self.t.literal("x")   # not T or F: a bell, nothing else
        self.t.literal(erase_panel)
        if erase_panel.upper() == "F":
            self.wait_for("Erase cursor? [T/F]  " + PROMPT_END.strip())
            self.t.literal(erase_cursor)
        self.wait_for("Wrap cursor? [T/F]   " + PROMPT_END.strip())
        self.t.literal(wrap)


class PaletteInTmux(unittest.TestCase):
    maxDiff = None

    def check_panel(self, cells, left, top, cursor_attr):
        """The frame at (left, top) and each of the 128 cells in its own colours,
        brackets on the cell of cursor_attr only."""
        self.assertEqual(text_of(cells, top, left, 26), "\u2552\u2550\u2550\u2550\u2550\u2550 Color Panel \u2550\u2550\u2550\u2550\u2550\u2550\u2555")
        self.assertEqual(text_of(cells, top + 17, left, 26), "\u2558" + "\u2550" * 24 + "\u255b")
        for i in range(16):
            row = top + 1 + i
            self.assertEqual(text_of(cells, row, left, 1), "\u2502")
            self.assertEqual(text_of(cells, row, left + 25, 1), "\u2502")
            for j in range(8):
                attr = 16 * j + i
                col = left + 1 + 3 * j
                want = "[X]" if attr == cursor_attr else " X "
                self.assertEqual(text_of(cells, row, col, 3), want, f"cell {attr:#04x}")
                for k in range(3):
                    self.assertEqual(attr_at(cells, row, col + k), attr, f"colours of cell {attr:#04x}")

    def full_run(self, term):
        with Session(term) as s:
            s.answer_dialogue()
            s.wait_for("Color Panel")
            wait_until(lambda: tmux_raw(s.t) and panel_shows(s.cells(), 27, 4, 0x00), what="the panel")
            self.assertTrue(s.t.alternate_on())
            self.assertFalse(s.t.cursor()[2], "the text cursor is hidden while the panel runs")
            cells = s.cells()
            self.assertNotIn(EARLIER, s.t.capture(), "the panel has a screen of its own")
            self.check_panel(cells, 27, 4, 0x00)

            s.t.keys("Down", "Right")
            wait_until(lambda: panel_shows(s.cells(), 27, 4, 0x11), what="the brackets on 0x11")
            self.check_panel(s.cells(), 27, 4, 0x11)
            s.t.keys("Enter")
            s.wait_for("Written in BlueOnBlue")
            cells = s.cells()
            line = "Written in BlueOnBlue".center(80)   # (80 - 21) div 2 = 29 blanks first
            self.assertEqual(text_of(cells, 22, 1, 80), line.ljust(80))
            self.assertEqual(text_of(cells, 22, 30, 1), "W")
            # A terminal that erases in the current colours (bce) has the row's
            # end erased: tmux's capture leaves erased cells out, whatever their
            # colours, so there only the cells it holds are read.
            erased = term == "xterm-256color"
            for col in range(1, 81):
                self.assertIn(attr_at(cells, 22, col), (0x11, None) if erased else (0x11,),
                              "the whole message row in the picked colours")
            self.assertEqual(attr_at(cells, 22, 50), 0x11, "the message's last letter")
            self.assertEqual(text_of(cells, 24, 33, 12), "Again? " + PROMPT_END + "[Y]")
            self.assertEqual(attr_at(cells, 24, 33), 0x70)
            self.assertEqual(s.t.cursor(), (44, 23, True), "the cursor shown after the question")
            self.check_panel(cells, 27, 4, 0x11)   # the panel stays, with its brackets

            s.t.keys("Enter")                      # yes: the next panel starts on the cell picked
            cells = wait_until(lambda: (lambda c: text_of(c, 24, 33, 16) == " " * 16 and c)(s.cells()),
                               what="the question blanked out")
            self.assertEqual(text_of(cells, 24, 33, 16), " " * 16, "the question blanked out")
            s.t.keys("Up", "IC")
            s.wait_for("Re-written in BlueOnBlue")
            self.assertEqual(attr_at(s.cells(), 22, 1), 0x11)
            s.t.keys("Enter")
            wait_until(lambda: text_of(s.cells(), 24, 33, 7) != "Again? ", what="the question blanked out")
            s.t.keys("Escape")
            s.wait_for("Again?")
            cells = wait_until(lambda: (lambda c: text_of(c, 22, 1, 80).strip() == "Written in" and c)(s.cells()),
                               what="the message of Esc")
            self.assertEqual(text_of(cells, 22, 1, 80).strip(), "Written in")
            self.assertEqual(attr_at(cells, 22, 1), 254, "Esc's result used as the attribute")
            s.t.literal("y")
            s.wait_for("Any key to return to DOS... " + PROMPT_END.strip())
            cells = s.cells()
            any_key = ("Any key to return to DOS... " + PROMPT_END).center(80).rstrip()
            self.assertEqual(text_of(cells, 14, 1, 80).rstrip(), any_key)
            s.t.keys("Enter")
            self.assertEqual(s.exit_code(), 0)
            self.assertFalse(s.t.alternate_on())
            self.assertTrue(s.t.cursor()[2], "the cursor is visible again")
            text = s.whole_text()
            lines = [l.rstrip() for l in text.split("\n")]
            start = lines.index(EARLIER)
            self.assertEqual(lines[start:start + 13], [
                EARLIER,
                "Locate the color panel where?",
                "     Row coordinate [0.. 8, 255]  " + PROMPT_END + "0",
                "     Col coordinate [0..55, 255]  " + PROMPT_END + "0",
                "Erase panel? [T/F]   " + PROMPT_END + "F",
                "Erase cursor? [T/F]  " + PROMPT_END + "F",
                "Wrap cursor? [T/F]   " + PROMPT_END + "T",
                "Total heap at start = 1073741824",
                "Total heap at end   = 1073741824",
                "Largest contiguous block on heap at start = 1073741824",
                "Largest contiguous block on heap at end   = 1073741824",
                "EXIT=0",
                ""])

    def test_full_run_tmux_256color(self):
        self.full_run("tmux-256color")

    def test_full_run_xterm_256color(self):
        self.full_run("xterm-256color")

    def test_full_run_screen(self):
        self.full_run("screen")

    def test_erase_panel_skips_a_question_and_n_ends_without_the_bell_line(self):
        with Session("xterm-256color") as s:
            # An answer is the number it begins with: the rest of its line is discarded.
            s.answer_dialogue(row=" 3 rows down", col="+200 columns across", erase_panel="t", wrap="f")
            s.wait_for("Color Panel")
            wait_until(lambda: tmux_raw(s.t) and panel_shows(s.cells(), 55, 3, 0x00), what="the panel")
            self.check_panel(s.cells(), 55, 3, 0x00)
            s.t.keys("Up", "Left", "Right", "Enter")   # no wrapping: up and left stay put
            s.wait_for("Written in BlackOnBlue")
            cells = s.cells()
            self.assertEqual(text_of(cells, 3, 55, 26).strip(), "", "an erased panel")
            self.assertEqual(attr_at(cells, 22, 1), 0x10)
            s.t.literal("N")
            self.assertEqual(s.exit_code(), 0)
            text = s.whole_text()
            self.assertNotIn("Any key", text)
            self.assertIn("Erase panel? [T/F]   " + PROMPT_END + "T\nWrap cursor? [T/F]   " + PROMPT_END + "F\nTotal heap at start = 1073741824", text)
            self.assertNotIn("Erase cursor", text)

    def test_message_row_at_the_top_when_the_panel_is_low(self):
        with Session("tmux-256color") as s:
            s.answer_dialogue(row="4", col="1")
            s.wait_for("Color Panel")
            s.t.keys("Right", "Right", "Enter")
            s.wait_for("Written in BlackOnGreen")
            cells = s.cells()
            self.assertEqual(text_of(cells, 1, 1, 80).strip(), "Written in BlackOnGreen")
            self.assertEqual(text_of(cells, 3, 33, 7), "Again? ")
            self.check_panel(cells, 1, 4, 0x20)
            s.t.keys("Enter")
            wait_until(lambda: text_of(s.cells(), 3, 33, 7) != "Again? ", what="the question blanked out")
            s.t.keys("S-F1")
            s.wait_for(re.compile(r"Written in *\n"))
            self.assertEqual(attr_at(s.cells(), 1, 1), 253, "F1's result used as the attribute")

    def test_a_signal_in_the_panel_gives_the_terminal_back(self):
        for sig, term in ((signal.SIGTERM, "screen"), (signal.SIGINT, "tmux-256color")):
            with self.subTest(signal=sig):
                with Session(term) as s:
                    s.answer_dialogue()
                    s.wait_for("Color Panel")
                    wait_until(lambda: tmux_raw(s.t) and panel_shows(s.cells(), 27, 4, 0x00), what="the panel")
                    os.kill(s.pid(), sig)
                    self.assertEqual(s.exit_code(), 128 + sig)
                    self.assertFalse(s.t.alternate_on())
                    self.assertTrue(s.t.cursor()[2])
                    self.assertIn(EARLIER, s.whole_text())
                    s.t.literal("echo typed-back\n")
                    s.wait_for("typed-back")   # cooked mode: the shell reads its line

    def test_centred_on_a_screen_just_large_enough(self):
        # 26 by 18: centring would give row and column 0, off the screen; the panel
        # goes to the first row and column instead.
        with Session("tmux-256color", cols=26, rows=18) as s:
            for prompt, answer in (("Row coordinate", "0\r"), ("Col coordinate", "0\r"), ("Erase panel", "t"),
                                   ("Wrap cursor", "t")):
                s.wait_for(prompt)
                s.t.literal(answer)
            s.wait_for("Color Panel")
            wait_until(lambda: tmux_raw(s.t) and panel_shows(s.cells(), 1, 1, 0x00), what="the panel")
            self.check_panel(s.cells(), 1, 1, 0x00)
            s.t.keys("Escape")
            s.wait_for("Again?")
            s.t.literal("n")
            s.wait_for("Any key")
            s.t.literal("x")
            self.assertEqual(s.exit_code(), 0)

    def test_ctrl_c_at_a_coordinate_breaks_off_with_the_terminal_cooked(self):
        with Session("tmux-256color") as s:
            s.wait_for("Row coordinate")
            s.t.keys("C-c")
            self.assertEqual(s.exit_code(), 130)
            s.t.literal("echo typed-back\n")
            s.wait_for("typed-back")   # the shell's own line reading works: cooked mode

    def test_non_numeric_row_is_runtime_error_106(self):
        with Session("xterm-256color") as s:
            s.wait_for("Row coordinate")
            s.t.literal("abc")
            s.t.keys("Enter")
            self.assertEqual(s.exit_code(), 106)
            self.assertRegex(s.whole_text(), r"Runtime error 106 at \S+:\d+\.")
            self.assertFalse(s.t.alternate_on())
            self.assertTrue(s.t.cursor()[2])

    def test_terminal_too_small_for_the_panel(self):
        with Session("tmux-256color", cols=60, rows=16) as s:
            self.assertEqual(s.exit_code(), 1)
            self.assertIn("The screen is too small for the color panel: it needs 26 columns and 18 rows.",
                          s.whole_text())


def panel_shows(cells, left, top, cursor_attr):
    """Whether the panel's 128 cells stand at (left, top) with the brackets on cursor_attr only."""
    for i in range(16):
        for j in range(8):
            attr = 16 * j + i
            want = "[X]" if attr == cursor_attr else " X "
            if text_of(cells, top + 1 + i, left + 1 + 3 * j, 3) != want:
                return False
            if attr_at(cells, top + 1 + i, left + 2 + 3 * j) != attr:
                return False
    return True


class TheTerminalInTheField(unittest.TestCase):
    """Job control, resizing, a terminal without an alternate screen, the mouse
    and the end of input at a prompt, in a real terminal."""
    maxDiff = None

    def start_panel(self, s):
        s.answer_dialogue()
        s.wait_for("Color Panel")
        wait_until(lambda: tmux_raw(s.t), timeout=s.timeout, what="raw mode")
        wait_until(lambda: panel_shows(s.cells(), 27, 4, 0x00), timeout=s.timeout, what="the panel")

    def wait_panel(self, s, attr):
        wait_until(lambda: panel_shows(s.cells(), 27, 4, attr), timeout=s.timeout, what=f"the brackets on {attr:#04x}")

    def test_stop_and_continue_in_the_panel_give_the_terminal_back_and_draw_it_again(self):
        with Session("tmux-256color", interactive=True) as s:
            self.start_panel(s)
            s.t.keys("Down", "Right")
            self.wait_panel(s, 0x11)
            before = s.cells()
            pid = s.pid()
            os.kill(pid, signal.SIGTSTP)
            wait_until(lambda: process_state(pid) == "T", timeout=s.timeout, what="the program stopped")
            s.wait_for("Stopped")   # the shell's report, on the terminal's own screen
            self.assertFalse(tmux_raw(s.t), "cooked while stopped")
            self.assertFalse(s.t.alternate_on())
            self.assertTrue(s.t.cursor()[2], "the cursor shown while stopped")
            self.assertIn(EARLIER, s.t.capture(), "the main screen while stopped")
            self.assertEqual(tmux_mouse_modes(s.t), "0 0", "no mouse reports while stopped")
            s.t.literal("fg; echo DONE=$?\n")   # the stopped command's "EXIT=" line came at the stop
            wait_until(lambda: process_state(pid) != "T", timeout=s.timeout, what="the program continued")
            wait_until(lambda: tmux_raw(s.t), timeout=s.timeout, what="raw mode again")
            wait_until(lambda: s.cells() == before, timeout=s.timeout, what="the picture from before the stop")
            self.assertTrue(s.t.alternate_on())
            self.assertFalse(s.t.cursor()[2])
            self.assertEqual(tmux_mouse_modes(s.t), "1 1", "mouse reports on again in the panel")
            self.assertNotIn("Stopped", s.t.capture())
            s.t.keys("Down", "Enter")
            s.wait_for("Written in GreenOnBlue")
            s.t.literal("n")
            self.assertIn("DONE=0", s.wait_for(re.compile(r"DONE=\d")))

    def resized_run(self, resize):
        with Session("tmux-256color") as s:
            self.start_panel(s)
            s.t.keys("Down")
            self.wait_panel(s, 0x01)
            if resize:
                tmux_resize(s.t, 60, 20)
                frame_top = "\u2552\u2550\u2550\u2550\u2550\u2550 Color Panel \u2550\u2550\u2550\u2550\u2550\u2550\u2555"
                wait_until(lambda: text_of(s.cells(), 4, 27, 26) == frame_top, timeout=s.timeout, what="the panel at 60x20")
                cells = s.cells()
                self.assertEqual(len([c for c in s.t.capture() if c == "["]), 1, "one pair of brackets")
                self.assertEqual(text_of(cells, 6, 28, 3), "[X]")
                self.assertEqual(attr_at(cells, 6, 29), 0x01, "the brackets on the cell whose colours they show")
            s.t.keys("Right", "Right", "Down")
            if resize:
                wait_until(lambda: text_of(s.cells(), 7, 34, 3) == "[X]", timeout=s.timeout, what="a move at 60x20")
                self.assertEqual(len([c for c in s.t.capture() if c == "["]), 1)
                tmux_resize(s.t, 80, 25)
                # The resize taken in: the screen drawn again at 80x25, the panel's bottom
                # row (cut off at 60x20) among it.
                wait_until(lambda: s.cells()[20], timeout=s.timeout, what="the screen drawn again at 80x25")
            s.t.keys("Left")
            self.wait_panel(s, 0x12)
            picture = s.cells()
            s.t.keys("Enter")
            s.wait_for("Written in GreenOnBlue")
            s.t.literal("n")
            self.assertEqual(s.exit_code(), 0)
            return picture

    def test_a_resize_and_back_gives_the_picture_of_a_run_without_one(self):
        self.assertEqual(self.resized_run(True), self.resized_run(False))

    def test_without_an_alternate_screen_the_heap_lines_start_a_clean_screen(self):
        with Session("linux", options=[("alternate-screen", "off")]) as s:
            s.answer_dialogue()
            s.wait_for("Color Panel")
            s.t.keys("Enter")
            s.wait_for("Written in BlackOnBlack")
            s.t.literal("n")
            self.assertEqual(s.exit_code(), 0)
            lines = [l.rstrip() for l in s.t.capture().split("\n")]
            self.assertEqual(lines[:5], [
                "Total heap at start = 1073741824",
                "Total heap at end   = 1073741824",
                "Largest contiguous block on heap at start = 1073741824",
                "Largest contiguous block on heap at end   = 1073741824",
                "EXIT=0"])
            self.assertEqual([l for l in lines[5:] if l], [], "nothing of the panel or the dialogue is left")

    def test_mouse_clicks_pick_a_cell_and_reports_are_off_after_every_way_out(self):
        def click(x, y, button=0):
            for final in ("4d", "6d"):   # press, release
                s.t._tmux("send-keys", "-t", "t", "-H",
                          *[f"{b:02x}" for b in f"\x1b[<{button};{x};{y}".encode()], final)

        with Session("tmux-256color") as s:
            self.assertEqual(tmux_mouse_modes(s.t), "0 0")
            self.start_panel(s)
            wait_until(lambda: tmux_mouse_modes(s.t) == "1 1", timeout=s.timeout, what="mouse reports on in the panel")
            click(1, 1)          # off the panel
            click(27, 6)         # its frame
            click(31, 6, 2)      # the right button
            click(31, 6)         # cell (1, 1): the brackets move there
            self.wait_panel(s, 0x11)
            click(33, 6)         # the cell under the brackets: Enter
            s.wait_for("Written in BlueOnBlue")
            self.assertEqual(tmux_mouse_modes(s.t), "0 0", "no reports while the question waits")
            s.t.keys("Enter")
            wait_until(lambda: tmux_mouse_modes(s.t) == "1 1", timeout=s.timeout, what="reports on in the next panel")
            os.kill(s.pid(), signal.SIGTERM)
            self.assertEqual(s.exit_code(), 128 + signal.SIGTERM)
            self.assertEqual(tmux_mouse_modes(s.t), "0 0", "reports off after a signal")

    def test_ctrl_d_at_a_coordinate_prompt_leaves_the_shell_a_line_of_its_own(self):
        for prompt in ("Row", "Col"):
            with self.subTest(prompt=prompt):
                with Session("tmux-256color") as s:
                    s.wait_for("Row coordinate")
                    if prompt == "Col":
                        wait_until(lambda: tmux_raw(s.t))
                        s.t.literal("3")
                        s.t.keys("Enter")
                        s.wait_for("Col coordinate")
                    wait_until(lambda: tmux_raw(s.t))
                    s.t.keys("C-d")
                    self.assertEqual(s.exit_code(), 0)
                    largest = " 8" if prompt == "Row" else "55"
                    self.assertIn(f"{prompt} coordinate [0..{largest}, 255]  {PROMPT_END}\nEXIT=0", s.whole_text())


class RedrawInPty(unittest.TestCase):
    """What the program sends the terminal: only the cells that changed."""

    def test_only_changes_are_sent(self):
        p = Pty("palette", env={"TERM": "xterm-256color"})
        try:
            for prompt, answer in (("Row coordinate", "0\r"), ("Col coordinate", "0\r"), ("Erase panel", "f"),
                                   ("Erase cursor", "f"), ("Wrap cursor", "t")):
                p.expect(re.escape(prompt))
                p.send(answer)
            p.expect("\u2558\u2550+\u255b")   # the panel's bottom frame line: the panel is drawn
            p.wait_for_input()
            self.assertIn("\x1b[?1049h", p.text)
            start = len(p.output)
            p.key("Down")
            p.wait_for_input()
            moved = p.output[start:].decode()
            # " X " back on the first cell, "[X]" on the one below: two short writes.
            self.assertEqual(re.sub(r"\x1b\[[0-9;]*[A-Za-z]", "", moved), " X [X]")
            self.assertLess(len(moved), 60)
            start = len(p.output)
            p.key("Enter")
            p.wait_for_input()
            picked = p.output[start:].decode()
            # The panel is erased and its picture put back before the next key is
            # read: on the terminal nothing of it changes.
            self.assertNotIn("\u2502", picked)
            # (A sequence parts words: blanks between them may be erased rather than written.)
            self.assertEqual(re.sub(r"\x1b\[[0-9;?]*[A-Za-z]", " ", picked).split(),
                             ["Written", "in", "BlueOnBlack", "Again?", "\u00bb", "[Y]"])
            p.send("n")
            self.assertEqual(p.wait(), 0)
            self.assertIn("\x1b[?1049l", p.text)
        finally:
            p.close()


class KeysInTmux(unittest.TestCase):
    """Every key of the panel's table, through the console's decoder, in each TERM."""
    KEYS = [("Up", "4800"), ("Down", "5000"), ("Left", "4B00"), ("Right", "4D00"), ("Enter", "1C0D"),
            ("IC", "5200"), ("F1", "3B00"), ("S-F1", "5400"), ("C-F1", "5E00"), ("M-F1", "6800")]

    def test_key_codes(self):
        for term in TERMS:
            with self.subTest(term=term):
                with Session(term, name="keycodes") as s:
                    s.wait_for("ready")
                    for k, _ in self.KEYS:
                        s.t.keys(k)
                    s.t.keys("Escape")          # Esc alone
                    s.wait_for(re.compile(r"6800\n011B\n"))
                    s.t.keys("Escape", "a")              # Esc, then a key at once: two keys
                    s.wait_for(re.compile(r"1E61\n"))
                    s.t._tmux("send-keys", "-t", "t", "Escape", "b")   # in one write
                    s.wait_for(re.compile(r"3062\n"))
                    s.t.literal("q")
                    self.assertEqual(s.exit_code(), 0)
                    lines = s.whole_text().split("\n")
                    got = lines[lines.index("ready") + 1:lines.index("1071")]
                    self.assertEqual(got, [c for _, c in self.KEYS] + ["011B", "011B", "1E61", "011B", "3062"])


class RedirectedRun(unittest.TestCase):
    """Without a terminal the console is standard input and output and the
    screen is the headless one: the dialogue and the heap lines are the output."""

    def test_dialogue_and_heap_lines(self):
        run = run_program("palette", stdin=b"0\n0\nxf?ft\rn")
        self.assertEqual(run.rc, 0)
        e = PROMPT_END
        self.assertEqual(run.text,
                         "Locate the color panel where?\n"
                         f"     Row coordinate [0.. 8, 255]  {e}"
                         f"     Col coordinate [0..55, 255]  {e}"
                         f"Erase panel? [T/F]   {e}\aF\n"
                         f"Erase cursor? [T/F]  {e}\aF\n"
                         f"Wrap cursor? [T/F]   {e}T\n"
                         "Total heap at start = 1073741824\n"
                         "Total heap at end   = 1073741824\n"
                         "Largest contiguous block on heap at start = 1073741824\n"
                         "Largest contiguous block on heap at end   = 1073741824\n")

    def test_esc_ends_the_run_after_the_question_with_the_bell(self):
        # Esc and the answer in one burst: Esc alone, then y for the question;
        # the bell and the "Any key" line go to the screen, then one key.
        run = run_program("palette", stdin=b"0\n0\ntf\x1by k")
        self.assertEqual(run.rc, 0)
        self.assertIn(f"Wrap cursor? [T/F]   {PROMPT_END}F\n\aTotal heap at start = 1073741824\n", run.text)

    def test_low_eight_bits_of_the_coordinates(self):
        # 264 is 8 and -1 is 255: both valid, the run goes on to the panel.
        run = run_program("palette", stdin=b"264\n-1\ntt\rn")
        self.assertEqual(run.rc, 0)
        self.assertIn("Total heap at end   = 1073741824", run.text)

    def test_non_numeric_column(self):
        # Nothing, a number run together with other text, no number at all, too large a number.
        for answer in (b"", b"1x", b"x 1", b"1.5", b"+-1", b"4294967296"):
            with self.subTest(answer=answer):
                run = run_program("palette", stdin=b"5 and the rest\n" + answer + b"\n")
                self.assertEqual(run.rc, 106)
                self.assertRegex(run.text, re.escape("Col coordinate [0..55, 255]  " + PROMPT_END) +
                                 r"\nRuntime error 106 at \S+:\d+\.\n$")

    def test_end_of_input_in_a_question_or_in_the_panel(self):
        for stdin in (b"", b"0\n", b"0\n0\nf", b"0\n0\nft", b"0\n0\nttt\x1b[A"):
            with self.subTest(stdin=stdin):
                run = run_program("palette", stdin=stdin)
                self.assertEqual(run.rc, 0)
                self.assertNotIn("Total heap", run.text)


if __name__ == "__main__":
    unittest.main()
