"""todo, the example to-do editor, in tmux as a user runs it: add, edit and
delete items, save (a private file renamed into place, the permission bits
kept, UTF-8 text) and load again, the clock that runs in the corner, resizes
to smaller and larger with the screen laid out again, a click on an item,
the colour panel for the bar, and Ctrl-C asking to save. The documentation's
picture of its screen is made from a capture here, so it cannot go stale."""
import os
import re
import resource
import shutil
import stat
import subprocess
import unittest

from harness import SANITIZE, SOURCE, Tmux, program, scratch_folder, screen_cells, shlex_quote, tmux_resize, wait_until

ITEMS = "caf\u00e9 au lait\nBuy bread\nPay \u20ac5 rent\n".encode("utf-8")
BAR = 0x1E            # the bar's colour at the start: yellow on blue
FIELD = 0x1F          # the editing line's colour
CLOCK = re.compile(r"\d\d:\d\d:\d\d\n")


class TodoRun:
    def start(self, files=None, folder=None, cols=80, rows=25, env=None, args=(), before=None):
        t = Tmux("todo", args=args, folder=folder, files=files if folder is None else None, cols=cols, rows=rows,
                 env=env, before=before)
        self.addCleanup(t.close)
        t.wait_for("Esc quit")
        t.pid = int(t.info("#{pane_pid}"))
        return t

    def exit_status(self, t):
        """The program's exit status: as tmux tells it, or, where tmux has not
        reaped the program (seen on a loaded machine), from the kernel's
        record of the ended process (the exit_code field of /proc/PID/stat,
        in waitpid's form)."""
        def ended():
            if t.info("#{pane_dead}") == "1" and t.info("#{pane_dead_status}").strip():
                return (int(t.info("#{pane_dead_status}").strip()),)
            try:
                with open(f"/proc/{t.pid}/stat") as f:
                    fields = f.read().rsplit(")", 1)[1].split()
            except OSError:
                return None
            if fields[0] != "Z":
                return None
            status = int(fields[49])   # field 52 of the whole line: the exit code
            return (status >> 8 if status & 0x7F == 0 else 128 + (status & 0x7F),)
        (code,) = wait_until(ended, what=lambda: "the program to end; screen:\n" + t.capture())
        return code

    def row(self, t, y):
        """Row y (from 1) of the screen as text, and its cells' attributes."""
        cells = screen_cells(t.capture(escapes=True))[y - 1]
        return "".join(ch for ch, _ in cells), [a for _, a in cells]

    def bar_row(self, t):
        """The row of the list the bar is on (its first cell in the bar's colour), and its text."""
        rows = screen_cells(t.capture(escapes=True))
        for y in range(2, len(rows) - 1):
            cells = rows[y - 1]
            if cells and cells[0][1] == self.bar:
                return y, "".join(ch for ch, _ in cells).strip()
        return None, None

    bar = BAR

    def wait_bar(self, t, text):
        return wait_until(lambda: self.bar_row(t)[1] == text or None, what=lambda: f"the bar on {text!r}:\n{t.capture()}")

    def file(self, t):
        with open(os.path.join(t.folder, "todo.txt"), "rb") as f:
            return f.read()


class Todo(TodoRun, unittest.TestCase):
    def test_adds_edits_deletes_saves_through_a_renamed_private_file_and_loads_again(self):
        t = self.start(files={"todo.txt": ITEMS})
        os.chmod(os.path.join(t.folder, "todo.txt"), 0o640)
        t.wait_for("3 items read.")
        t.wait_for(" Pay \u20ac5 rent")
        t.wait_for(" caf\u00e9 au lait")
        self.wait_bar(t, "caf\u00e9 au lait")
        t.keys("Down")
        self.wait_bar(t, "Buy bread")
        t.keys("IC")
        t.wait_for(" Add:")
        t.literal("Call mum")
        t.wait_for(" Add: Call mum")
        t.keys("Enter")
        self.wait_bar(t, "Call mum")
        t.wait_for("To-do: todo.txt *")
        # Edit Buy bread: Home, words typed in front, Ctrl-Right to the next word, Ctrl-K takes it.
        t.keys("Up")
        self.wait_bar(t, "Buy bread")
        t.keys("Enter")
        t.wait_for(" Edit: Buy bread")
        t.keys("Home")
        t.literal("Go and ")
        t.keys("C-Right", "C-k")
        t.literal("fish")
        t.wait_for(" Edit: Go and Buy fish")
        t.keys("Enter")
        self.wait_bar(t, "Go and Buy fish")
        t.keys("Home")
        self.wait_bar(t, "caf\u00e9 au lait")
        t.keys("DC")
        self.wait_bar(t, "Go and Buy fish")
        self.assertNotIn("caf\u00e9", t.capture())
        t.keys("F2")
        t.wait_for("Saved 3 items.")
        self.assertEqual(self.file(t), "Go and Buy fish\nCall mum\nPay \u20ac5 rent\n".encode("utf-8"))
        self.assertEqual(sorted(os.listdir(t.folder)), ["todo.txt"], "no private file left beside it")
        self.assertEqual(stat.S_IMODE(os.stat(os.path.join(t.folder, "todo.txt")).st_mode), 0o640)
        t.keys("q")
        self.assertEqual(self.exit_status(t), 0, "saved: no question")
        again = self.start(folder=t.folder)
        again.wait_for("3 items read.")
        self.assertIn(" Call mum", again.capture())

    def test_esc_in_the_editing_line_cancels_and_quitting_asks_to_save(self):
        t = self.start(files={"todo.txt": ITEMS})
        t.keys("Enter")
        t.wait_for(" Edit: caf\u00e9 au lait")
        t.literal("xyz")
        t.keys("Escape")
        self.wait_bar(t, "caf\u00e9 au lait")
        t.keys("DC")
        self.wait_bar(t, "Buy bread")
        t.keys("Escape")
        t.wait_for("Save changes?")
        t.keys("n")
        self.assertEqual(self.exit_status(t), 0)
        self.assertEqual(self.file(t), ITEMS, "not saved: the file as it was")

    def test_ctrl_c_while_typing_keeps_the_item_and_asks_to_save(self):
        t = self.start(files={"todo.txt": ITEMS})
        t.keys("End", "IC")
        t.wait_for(" Add:")
        t.literal("half typed")
        t.wait_for(" Add: half typed")
        t.keys("C-c")
        t.wait_for("Save changes?")
        t.keys("y")
        self.assertEqual(self.exit_status(t), 0)
        self.assertEqual(self.file(t), ITEMS + b"half typed\n")

    def test_the_list_is_the_editing_line_s_history(self):
        # Up steps back through the items from the last, Down forward again to what was typed.
        t = self.start(files={"todo.txt": ITEMS})
        t.keys("IC")
        t.wait_for(" Add:")
        t.literal("mine")
        t.keys("Up")
        t.wait_for(" Add: Pay \u20ac5 rent")
        t.keys("Up")
        t.wait_for(" Add: Buy bread")
        t.keys("Down")
        t.wait_for(" Add: Pay \u20ac5 rent")
        t.keys("Down")
        t.wait_for(" Add: mine")
        t.keys("Up", "Up")
        t.wait_for(" Add: Buy bread")
        t.literal(" again")
        t.keys("Enter")
        self.wait_bar(t, "Buy bread again")

    def test_ctrl_c_in_the_list_with_nothing_changed_ends_at_once(self):
        t = self.start(files={"todo.txt": ITEMS})
        t.keys("C-c")
        self.assertEqual(self.exit_status(t), 0)

    def test_the_clock_in_the_corner_runs_while_the_list_and_the_editing_line_wait(self):
        t = self.start(files={"todo.txt": ITEMS})
        first = CLOCK.search(t.capture()).group(0)
        wait_until(lambda: CLOCK.search(t.capture()).group(0) != first, timeout=5, what="the clock to move on")
        t.keys("IC")
        t.wait_for(" Add:")
        now = CLOCK.search(t.capture()).group(0)
        wait_until(lambda: CLOCK.search(t.capture()).group(0) != now, timeout=5,
                   what="the clock to move on while a line is typed")
        text, attrs = self.row(t, 1)
        self.assertTrue(text.rstrip().endswith(CLOCK.search(t.capture()).group(0).strip()), text)

    def test_the_screen_follows_the_terminal_to_smaller_and_larger_sizes(self):
        t = self.start(files={"todo.txt": ITEMS})
        for cols, rows in ((50, 10), (100, 30), (40, 8)):
            tmux_resize(t, cols, rows)
            # tmux itself keeps the old screen's bottom rows at first: wait for the program's own layout.
            def laid_out():
                lines = t.capture().split("\n")
                return lines[rows - 1].startswith(" Ins add") and lines[0].startswith(" To-do") and len(lines[0]) == cols
            wait_until(laid_out, what=lambda: f"the layout at {cols} by {rows}:\n{t.capture()}")
            lines = t.capture().split("\n")
            self.assertEqual(len(lines[0]), cols, "the title bar spans the new width")
            self.assertRegex(lines[0], r"\d\d:\d\d:\d\d$", "the clock in the new corner")
            self.assertEqual(lines[1].rstrip(), " caf\u00e9 au lait")
            self.assertEqual(lines[3].rstrip(), " Pay \u20ac5 rent")
            for line in lines[4:rows - 2]:
                self.assertEqual(line.strip(), "", "nothing left over from another size")
            self.assertTrue(all(len(line) <= cols for line in lines), "nothing drawn past the right edge")
        # Typing still works at the new size.
        t.keys("Down")
        self.wait_bar(t, "Buy bread")

    def test_a_click_on_an_item_moves_the_bar_there(self):
        t = self.start(files={"todo.txt": ITEMS})
        self.wait_bar(t, "caf\u00e9 au lait")
        t._tmux("send-keys", "-t", "t", "-H", *[f"{b:02x}" for b in b"\x1b[<0;5;4M\x1b[<0;5;4m"])
        self.wait_bar(t, "Pay \u20ac5 rent")
        t._tmux("send-keys", "-t", "t", "-H", *[f"{b:02x}" for b in b"\x1b[<0;5;20M"])   # below the items
        t.keys("Up")
        self.wait_bar(t, "Buy bread")

    def test_the_colour_panel_picks_the_bars_colour(self):
        t = self.start(files={"todo.txt": ITEMS})
        t.keys("F3")
        t.wait_for("Bar colour")
        t.keys("Down", "Right", "Enter")   # from yellow on blue: one row down (white), one column right (on green)
        self.bar = 0x2F
        self.wait_bar(t, "caf\u00e9 au lait")
        _, attrs = self.row(t, 2)
        self.assertEqual(attrs[0], 0x2F)

    def test_the_documented_picture_of_the_screen_is_the_program_s_own(self):
        t = self.start(files={"todo.txt": ITEMS}, cols=64, rows=10,
                       env={"TEXTMODES_FIXED_CLOCK": "2026-03-01 09:41:00.00"})
        t.keys("Down")
        self.wait_bar(t, "Buy bread")
        picture = "\n".join(line.rstrip() for line in t.capture().rstrip("\n").split("\n"))
        picture_in_docs(self, picture)


class Length(unittest.TestCase):
    def test_the_editor_is_as_long_as_its_page_says_and_shorter_than_279_code_lines(self):
        with open(os.path.join(SOURCE, "examples", "todo", "todo.cpp"), encoding="utf-8") as f:
            code = [l for l in f if l.strip() and not l.strip().startswith("//")]
        with open(os.path.join(SOURCE, "docs", "layer.md"), encoding="utf-8") as f:
            stated = int(re.search(r"The to-do editor is (\d+) code lines", f.read()).group(1))
        self.assertEqual(len(code), stated, "docs/layer.md gives todo's length")
        self.assertLess(len(code), 279)


def read_only_folder(test, folder):
    """Makes the scratch folder `folder` one that can be made read-only for
    the program: by its permission bits, or, for root (whom they do not stop),
    as a mount of its own, remounted read-only. Its files are kept. Gives the
    switch: read_only(True) or read_only(False)."""
    if os.geteuid() != 0:
        test.addCleanup(os.chmod, folder, 0o755)
        return lambda on: os.chmod(folder, 0o555 if on else 0o755)
    held = {}
    for n in os.listdir(folder):
        with open(os.path.join(folder, n), "rb") as f:
            held[n] = f.read()
    run = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=1m", "tmpfs", folder], capture_output=True, text=True)
    test.assertEqual(run.returncode, 0, "a read-only folder for root needs a mount: " + run.stderr)
    test.addCleanup(subprocess.run, ["umount", "-l", folder], capture_output=True)
    for n, data in held.items():
        with open(os.path.join(folder, n), "wb") as f:
            f.write(data)
    return lambda on: subprocess.run(["mount", "-o", "remount," + ("ro" if on else "rw"), folder], check=True)


class TodoKeepsTheUsersData(TodoRun, unittest.TestCase):
    """A save that cannot be made says why and keeps the program and its
    edits; a save over a file the list did not read whole, or one another
    session changed, asks first; a name that is not a plain file is never
    written; every item is kept as typed and saved byte for byte."""

    def add(self, t, text):
        t.keys("End", "IC")
        t.wait_for(" Add:")
        t.literal(text)
        t.wait_for(" Add: " + text)
        t.keys("Enter")
        self.wait_bar(t, text)

    def alive(self, t):
        self.assertEqual(t.info("#{pane_dead}"), "0", "the program still runs:\n" + t.capture())

    def test_a_save_that_cannot_be_made_says_why_and_keeps_the_list(self):
        path = lambda t: os.path.join(t.folder, "todo.txt")

        def read_only_file(t):
            os.chmod(path(t), 0o444)
            return lambda: os.chmod(path(t), 0o644)

        def folder_at_the_name(t):
            os.unlink(path(t))
            os.mkdir(path(t))
            return lambda: os.rmdir(path(t))

        def fifo_at_the_name(t):
            os.unlink(path(t))
            os.mkfifo(path(t))
            return lambda: os.unlink(path(t))

        def read_only(t):
            t.read_only(True)
            return lambda: t.read_only(False)

        cases = [  # why, the message, the cause put in place after the load (it gives back the undoing)
            ("a read-only file", "todo.txt cannot be written (access denied, error 5): nothing saved", read_only_file),
            ("a read-only folder", "todo.txt cannot be written (access denied, error 5): nothing saved", read_only),
            ("a folder at the name", "todo.txt is not a plain file: not saved.", folder_at_the_name),
            ("a FIFO at the name", "todo.txt is not a plain file: not saved.", fifo_at_the_name),
        ]
        for why, message, cause in cases:
            with self.subTest(why):
                folder = scratch_folder("todo", {"todo.txt": ITEMS})
                switch = read_only_folder(self, folder) if cause is read_only else None
                t = self.start(folder=folder)
                t.read_only = switch
                t.wait_for("3 items read.")
                self.add(t, "Keep me")
                undo = cause(t)
                t.keys("s")
                t.wait_for(message)
                self.alive(t)
                self.assertIn(" Keep me", t.capture(), "the edit kept")
                t.wait_for("To-do: todo.txt *")
                undo()
                if not os.path.exists(path(t)):   # the user's file was taken away for the case: the list asks
                    t.keys("s")
                    t.wait_for("changed since it was read: save over it?")
                    t.keys("y")
                else:
                    t.keys("s")
                t.wait_for("Saved 4 items.")
                self.assertEqual(self.file(t), ITEMS + b"Keep me\n")
                self.assertEqual(sorted(os.listdir(t.folder)), ["todo.txt"])

    def test_a_full_disk_is_told_and_the_list_kept(self):
        # A file-size limit makes every write past it fail as a full disk does
        # (the program ignores SIGXFSZ); lifted, the same list saves.
        big = "y" * 3000
        t = self.start(files={"todo.txt": ITEMS}, before="ulimit -S -f 1")   # 512 or 1024 bytes, by the shell
        t.wait_for("3 items read.")
        t.keys("End", "IC")
        t.wait_for(" Add:")
        t.literal(big)
        t.wait_for(" Add: yyy")
        t.keys("Enter")
        self.wait_bar(t, "y" * 79)
        t.keys("s")
        t.wait_for("todo.txt cannot be written (disk full or write error, error 101): nothing saved")
        self.alive(t)
        self.assertEqual(self.file(t), ITEMS)
        self.assertEqual(sorted(os.listdir(t.folder)), ["todo.txt"])
        hard = resource.prlimit(t.pid, resource.RLIMIT_FSIZE)[1]
        resource.prlimit(t.pid, resource.RLIMIT_FSIZE, (hard, hard))
        t.keys("s")
        t.wait_for("Saved 4 items.")
        self.assertEqual(self.file(t), ITEMS + big.encode() + b"\n")

    def test_a_name_that_is_not_a_plain_file_is_neither_read_nor_written(self):
        folder = scratch_folder("todo")
        fifo = os.path.join(folder, "todo.txt")
        os.mkfifo(fifo)
        t = self.start(folder=folder)
        t.wait_for("todo.txt is not a plain file: it is neither read nor written.")
        self.add(t, "milk")
        t.keys("s")
        t.wait_for("todo.txt is not a plain file: not saved.")
        self.alive(t)
        self.assertTrue(stat.S_ISFIFO(os.lstat(fifo).st_mode), "the FIFO left as it was")
        t.keys("q")
        t.wait_for("Save changes?")
        t.keys("y")
        t.wait_for("not a plain file: not saved.")
        self.alive(t)
        t.keys("Down")   # keys are still read
        self.wait_bar(t, "milk")

    def test_too_many_open_files_is_told_and_the_file_is_old_or_new_whole(self):
        # Under UBSan the first type check of each widget reads memory through a pipe of its own (two
        # descriptors, where a limit of 5 leaves the program one): one more there.
        t = self.start(files={"todo.txt": ITEMS}, before="ulimit -n " + ("6" if SANITIZE else "5"))
        t.wait_for("3 items read.")
        self.add(t, "Keep me")
        t.keys("s")
        shown = wait_until(lambda: re.search(r"Saved 4 items\.|nothing saved", t.capture()), what=t.capture)
        self.alive(t)
        if shown.group(0) == "nothing saved":
            self.assertIn("too many open files, error 4", t.capture())
            self.assertEqual(self.file(t), ITEMS)
        else:
            self.assertEqual(self.file(t), ITEMS + b"Keep me\n")
        self.assertEqual(sorted(os.listdir(t.folder)), ["todo.txt"])

    def test_a_file_another_session_changed_is_not_saved_over_unasked(self):
        t = self.start(files={"todo.txt": ITEMS})
        t.wait_for("3 items read.")
        other = self.start(folder=t.folder)
        other.wait_for("3 items read.")
        self.add(other, "theirs")
        other.keys("s")
        other.wait_for("Saved 4 items.")
        self.add(t, "mine")
        t.keys("s")
        t.wait_for("todo.txt changed since it was read: save over it? [N]")
        t.keys("n")
        t.wait_for("Not saved.")
        self.assertEqual(self.file(t), ITEMS + b"theirs\n", "the other session's save kept")
        t.keys("s")
        t.wait_for("changed since it was read")
        t.keys("y")
        t.wait_for("Saved 4 items.")
        self.assertEqual(self.file(t), ITEMS + b"mine\n")
        t.keys("Up")   # a save of its own is no change by another: the next save asks nothing
        self.wait_bar(t, "Pay \u20ac5 rent")
        t.keys("d", "s")
        t.wait_for("Saved 3 items.")

    def test_a_private_name_left_by_a_kill_at_the_rename_goes_at_the_next_save(self):
        # The one moment a private name stands beside the file: after the new
        # file is linked there, before it is renamed over the name. A SIGKILL
        # right there (strace sends it in place of the rename) leaves it; the
        # next save in the folder, its maker gone, removes it, and nothing else.
        if shutil.which("strace") is None:
            self.fail("strace is needed to kill the program at its rename")
        with open("/proc/self/stat") as f:
            start = f.read().rsplit(")", 1)[1].split()[19]
        live = f".textmodes-{os.getpid()}-{start}-Abc123"     # a live maker's name: kept
        folder = scratch_folder("todo", {"todo.txt": ITEMS, ".textmodes-notes": b"the user's own\n", live: b"busy\n"})
        killer = (f"exec strace -f -o /dev/null -e inject=rename,renameat,renameat2:signal=KILL:when=1 "
                  f"env TERM=tmux-256color LANG=C.UTF-8 {shlex_quote(program('todo'))}")
        t = self.start(folder=folder, before=killer)
        t.wait_for("3 items read.")
        self.add(t, "lost")
        t.keys("s")
        wait_until(lambda: t.info("#{pane_dead}") == "1", what="the program killed at its rename")
        left = [n for n in os.listdir(folder) if re.fullmatch(r"\.textmodes-\d+-\d+-[A-Za-z0-9]{6}", n) and n != live]
        self.assertEqual(len(left), 1, f"the private name the kill left: {sorted(os.listdir(folder))}")
        self.assertEqual(self.file(t), ITEMS, "the file as it was")
        again = self.start(folder=folder)
        again.wait_for("3 items read.")
        self.add(again, "kept")
        again.keys("s")
        again.wait_for("Saved 4 items.")
        self.assertEqual(sorted(os.listdir(folder)), sorted([".textmodes-notes", live, "todo.txt"]))
        self.assertEqual(self.file(again), ITEMS + b"kept\n")

    def paste(self, t, text):
        """A paste as a terminal sends it (bracketed, as the program asked), from a tmux buffer."""
        t._tmux("set-buffer", "-b", "p", text)
        t._tmux("paste-buffer", "-p", "-d", "-b", "p", "-t", "t")

    def test_a_paste_of_several_lines_in_the_add_line_adds_one_item_per_line(self):
        t = self.start(files={"todo.txt": ITEMS})
        t.wait_for("3 items read.")
        t.keys("End", "IC")
        t.wait_for(" Add:")
        self.paste(t, "milk\neggs\nbread\n")
        t.wait_for("2 items pasted.")
        self.wait_bar(t, "bread")
        self.assertNotIn(" Edit:", t.capture(), "no pasted letter taken as a key")
        t.keys("s")
        t.wait_for("Saved 6 items.")
        self.assertEqual(self.file(t), ITEMS + b"milk\neggs\nbread\n")

    def test_a_paste_in_the_list_is_text_never_keys(self):
        t = self.start(files={"todo.txt": ITEMS})
        t.wait_for("3 items read.")
        self.paste(t, "d\x03")
        t.wait_for("1 item pasted.")
        capture = t.capture()
        self.assertNotIn("Save changes?", capture, "no pasted Ctrl-C taken as a key")
        for item in ("caf\u00e9 au lait", "Buy bread", "Pay \u20ac5 rent"):
            self.assertIn(" " + item, capture, "no item deleted by a pasted d")
        self.alive(t)

    def test_the_add_line_follows_a_resize_with_its_text(self):
        t = self.start(files={"todo.txt": ITEMS})
        t.wait_for("3 items read.")
        t.keys("End", "IC")
        t.wait_for(" Add:")
        t.literal("half")
        t.wait_for(" Add: half")
        tmux_resize(t, 60, 12)
        wait_until(lambda: t.capture().split("\n")[10].startswith(" Add: half"),
                   what=lambda: "the line on the new status row:\n" + t.capture())
        t.literal(" more")
        t.wait_for(" Add: half more")
        t.keys("Enter")
        self.wait_bar(t, "half more")

    def test_every_item_is_kept_as_typed_and_saved_byte_for_byte(self):
        items = ["\u65e5\u672c\u8a9e".encode(), "\U0001F642 emoji".encode(), "cafe\u0301".encode(), b"x" * 300,
                 b"z" * 10000, b"\xff\xfe broken UTF-8"]
        data = b"\n".join(items) + b"\n"
        t = self.start(files={"todo.txt": data})
        t.wait_for("6 items read.")
        for shown in (" \u65e5\u672c\u8a9e", " \U0001F642 emoji", " cafe\u0301", " " + "x" * 79, " \ufffd\ufffd broken UTF-8"):
            t.wait_for(shown)   # each drawn as the terminal draws it, broken bytes as U+FFFD
        # Edited whole, by grapheme cluster: a character typed after 日本語 and after the 300th x, and one
        # Backspace after e with its accent taking both code points.
        t.keys("Home", "Enter")
        t.wait_for(" Edit: \u65e5\u672c\u8a9e")
        t.keys("End")
        t.literal("\u00e9")
        t.keys("Enter")
        self.wait_bar(t, "\u65e5\u672c\u8a9e\u00e9")
        t.keys("Down", "Down", "Enter")
        t.wait_for(" Edit: cafe\u0301")
        t.keys("End", "BSpace")
        t.literal("!")
        t.keys("Enter")
        self.wait_bar(t, "caf!")
        t.keys("Down", "Enter")
        t.wait_for(" Edit: xxx")
        t.keys("End")
        t.literal("y")
        t.keys("Enter")
        t.wait_for(" " + "x" * 79)
        items[0] = "\u65e5\u672c\u8a9e\u00e9".encode()
        items[2] = b"caf!"
        items[3] = b"x" * 300 + b"y"
        data = b"\n".join(items) + b"\n"
        self.add(t, "new one")
        t.keys("s")
        t.wait_for("Saved 7 items.")
        self.assertEqual(self.file(t), data + b"new one\n")


def picture_in_docs(test, picture):
    """The text block after its marker in the page that lists the examples;
    written there with TEXTMODES_UPDATE_EXPECTED=1."""
    begin = "<!-- docs-test: not run: the screen of todo, made and compared by tests/programs/test_todo.py -->\n```text\n"
    end = "```\n"
    pages = [os.path.join(SOURCE, "README.md")]
    docs = os.path.join(SOURCE, "docs")
    if os.path.isdir(docs):
        pages += [os.path.join(docs, p) for p in sorted(os.listdir(docs)) if p.endswith(".md")]
    for page in pages:
        with open(page, encoding="utf-8") as f:
            text = f.read()
        at = text.find(begin)
        if at < 0:
            continue
        stop = text.find(end, at)
        test.assertGreater(stop, at, f"the picture in {page} has no end")
        block = text[at + len(begin):stop]
        if os.environ.get("TEXTMODES_UPDATE_EXPECTED") == "1":
            with open(page, "w", encoding="utf-8") as f:
                f.write(text[:at + len(begin)] + picture + "\n" + text[stop:])
            return
        test.assertEqual(block, picture + "\n", f"the picture of todo's screen in {page} is stale")
        return
    test.fail("no page of the documentation shows todo's screen (its marker is missing)")


if __name__ == "__main__":
    unittest.main()
