"""The user's files: what sigil, weaver and ranker write, in folders that hold
the user's own files and links. Nothing is written through a link, nothing of
the user's is replaced or deleted, what a program makes goes on every way out,
and no copy is more readable than its source."""
import os
import re
import resource
import signal
import stat
import subprocess
import unittest

from harness import sigil_changed_copy, SOURCE, Pty, base_env, program, run_without_stdout, scratch_folder, snapshot, wait_until

SIGIL_SOURCE = b"".join(f"line {n:03d}: some text to copy\n".encode() for n in range(60))
SIGIL_PROMPT = r"\(Y/n\)\? \u00bb $"
NOTES = b"the user's own notes\n"
WEAVER_DATA = os.path.join(SOURCE, "programs", "weaver", "WEAVER.DAT")
CLOCK = {"TEXTMODES_FIXED_CLOCK": "2026-01-01 13:45:07.89"}
SCRATCH = "07590D2E.$$$"      # the first scratch name at that clock
NEXT_SCRATCH = "07590D2F.$$$"  # the one after it
PAUSE = "Any key to continue..."
PAUSES = 13                   # the pauses of a complete weaver run on a terminal
RANKER_PROMPT = "Set printer to max 12 char. per inch. Any key when ready..."


def run_in(folder, name, stdin=b"", env=None, preexec_fn=None, stdout=subprocess.PIPE):
    return subprocess.run([program(name)], input=stdin, stdout=stdout, stderr=subprocess.PIPE, cwd=folder,
                          env=base_env(env), timeout=60, start_new_session=True, preexec_fn=preexec_fn)


def wait_gone(pid_check, timeout=20):
    wait_until(lambda: pid_check() is not None, timeout, "the program to end")


# ---- sigil ----

class SigilLinks(unittest.TestCase):
    """A link of any kind at either copy's name: the user's file stays byte for byte."""

    def prepare(self, kind, at):
        outside = scratch_folder("outside")
        folder = scratch_folder("sigil", {"sigil.cpp": SIGIL_SOURCE, "notes.txt": NOTES})
        name = os.path.join(folder, at)
        if kind == "hard link to notes":
            os.link(os.path.join(folder, "notes.txt"), name)
        elif kind == "hard link to source":
            os.link(os.path.join(folder, "sigil.cpp"), name)
        elif kind == "link to notes":
            os.symlink("notes.txt", name)
        elif kind == "link to source":
            os.symlink("sigil.cpp", name)
        elif kind == "dangling link":
            os.symlink(os.path.join(outside, "made-outside"), name)
        return folder, outside

    def test_links_at_each_copy(self):
        # (kind of link, the copy's name, refused?): a name that reaches the
        # source of that copy is refused; any other link is replaced as a name.
        cases = [(kind, at, kind.endswith("to source") and at == "SIGIL.CK1")
                 for kind in ["hard link to notes", "hard link to source", "link to notes", "link to source",
                              "dangling link"]
                 for at in ["SIGIL.CK1", "SIGIL.CK2"]]
        for kind, at, refused in cases:
            with self.subTest(kind=kind, at=at):
                folder, outside = self.prepare(kind, at)
                run = run_in(folder, "sigil", stdin=b"n")
                after = snapshot(folder)
                self.assertEqual(after["sigil.cpp"][1], SIGIL_SOURCE)
                self.assertEqual(after["notes.txt"][1], NOTES)
                self.assertEqual(os.listdir(outside), [], "nothing made through the dangling link")
                if refused:
                    self.assertEqual(run.returncode, 1)
                    self.assertTrue(run.stdout.decode().endswith(f"\n\nCan't open file {at}  Aborting...\n"))
                    self.assertEqual(after[at][0], "link" if kind.startswith("link") else "file",
                                     "the refused name is left as it was")
                    self.assertEqual(sorted(after), sorted(["sigil.cpp", "notes.txt", at]))
                else:
                    self.assertEqual(run.returncode, 0, run.stdout)
                    self.assertEqual(after["SIGIL.CK1"][:2], ("file", SIGIL_SOURCE))
                    self.assertEqual(after["SIGIL.CK2"][:2], ("file", sigil_changed_copy(SIGIL_SOURCE)))
                    inodes = {after[n][3] for n in ["sigil.cpp", "notes.txt", "SIGIL.CK1", "SIGIL.CK2"]}
                    self.assertEqual(len(inodes), 4, "each copy is a file of its own")


class SigilWaysOut(unittest.TestCase):
    def test_signals_at_the_question_leave_only_the_source(self):
        for sig in [signal.SIGINT, signal.SIGTERM, signal.SIGHUP]:
            with self.subTest(signal=sig.name):
                folder = scratch_folder("sigil", {"sigil.cpp": SIGIL_SOURCE})
                before = snapshot(folder)
                p = Pty("sigil", folder=folder)
                try:
                    p.expect(SIGIL_PROMPT)
                    self.assertEqual(sorted(os.listdir(folder)), ["SIGIL.CK1", "SIGIL.CK2", "sigil.cpp"])
                    os.kill(p.pid, sig)
                    self.assertEqual(p.wait(), -sig, "ended by the signal itself")
                    self.assertEqual(snapshot(folder), before)
                finally:
                    p.close()

    def test_closed_standard_output_keeps_the_report_out_of_every_file(self):
        # Nothing printable after the middle: the fatal error 100 while the copies are open.
        data = b"abcdef" + b"\n" * 10
        run = run_without_stdout("sigil", files={"sigil.cpp": data})
        self.assertEqual(run.rc, 100)
        self.assertEqual(run.files(), ["sigil.cpp"])
        self.assertEqual(run.read("sigil.cpp"), data)
        # The console, without a terminal or standard output, is handle 2.
        self.assertTrue(run.stderr.decode().startswith("Reads this program source file"), run.stderr)
        self.assertNotIn(b"Runtime error", run.stderr)

    def test_file_size_limit_is_write_error_101_with_nothing_left(self):
        def limited():
            signal.signal(signal.SIGXFSZ, signal.SIG_DFL)  # as a shell's ulimit -f leaves it
            resource.setrlimit(resource.RLIMIT_FSIZE, (1000, 1000))

        folder = scratch_folder("sigil", {"sigil.cpp": SIGIL_SOURCE})
        run = run_in(folder, "sigil", stdin=b"y", preexec_fn=limited)
        self.assertEqual(run.returncode, 1)
        self.assertTrue(run.stdout.decode().endswith("\n\nI/O error 101 writing file. Aborting...\n"), run.stdout)
        self.assertEqual(sorted(os.listdir(folder)), ["sigil.cpp"])


class SigilReadOnlyCopies(unittest.TestCase):
    def test_read_only_copy_name_is_refused_for_every_user(self):
        # A copy's name holding a file no one may write: "Can't open file",
        # exit code 1, the file as it was (root included).
        for name in ["SIGIL.CK1", "SIGIL.CK2"]:
            with self.subTest(name=name):
                folder = scratch_folder("sigil", {"sigil.cpp": SIGIL_SOURCE, name: NOTES})
                os.chmod(os.path.join(folder, name), 0o444)
                run = run_in(folder, "sigil", stdin=b"n")
                self.assertEqual(run.returncode, 1)
                self.assertTrue(run.stdout.decode().endswith(f"\n\nCan't open file {name}  Aborting...\n"))
                after = snapshot(folder)
                self.assertEqual(after[name][1:3], (NOTES, 0o444))
                self.assertEqual(sorted(after), sorted(["sigil.cpp", name]))


class CopyPermissions(unittest.TestCase):
    def test_copies_are_no_more_readable_than_the_source(self):
        # (source mode, umask, mode of both copies)
        cases = [(0o600, 0o022, 0o600), (0o640, 0o022, 0o640), (0o444, 0o022, 0o644), (0o644, 0o022, 0o644),
                 (0o666, 0o022, 0o644), (0o666, 0o000, 0o666), (0o604, 0o000, 0o604), (0o400, 0o000, 0o600),
                 (0o755, 0o077, 0o600)]
        for mode, mask, expected in cases:
            with self.subTest(mode=oct(mode), umask=oct(mask)):
                folder = scratch_folder("sigil", {"sigil.cpp": SIGIL_SOURCE})
                os.chmod(os.path.join(folder, "sigil.cpp"), mode)
                run = run_in(folder, "sigil", stdin=b"n", preexec_fn=lambda: os.umask(mask))
                self.assertEqual(run.returncode, 0, run.stdout)
                after = snapshot(folder)
                self.assertEqual(after["sigil.cpp"][2], mode)
                self.assertEqual(after["SIGIL.CK1"][2], expected)
                self.assertEqual(after["SIGIL.CK2"][2], expected)
                self.assertEqual(after["SIGIL.CK2"][1], sigil_changed_copy(SIGIL_SOURCE))

    def test_refused_permissions_hold_for_another_user(self):
        # As root every permission is granted; the user nobody is refused, so
        # a copy of a 0600 source that nobody cannot read proves it private.
        folder = scratch_folder("sigil", {"sigil.cpp": SIGIL_SOURCE})
        os.chmod(folder, 0o755)
        os.chmod(os.path.join(folder, "sigil.cpp"), 0o600)
        self.assertEqual(run_in(folder, "sigil", stdin=b"n").returncode, 0)
        for name in ["sigil.cpp", "SIGIL.CK1", "SIGIL.CK2"]:
            probe = subprocess.run(["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups",
                                    "cat", os.path.join(folder, name)], capture_output=True, timeout=20)
            self.assertNotEqual(probe.returncode, 0, f"nobody could read {name}")
            self.assertIn(b"Permission denied", probe.stderr)


# ---- weaver ----

def weaver_folder_with(extra):
    """WEAVER.DAT and the user's notes, and at each given name: a hard link or
    a link to the notes, a dangling link out of the folder, a folder, or bytes."""
    folder = scratch_folder("weaver", {"WEAVER.DAT": ("copy", WEAVER_DATA), "notes.txt": NOTES})
    outside = scratch_folder("outside")
    for name, what in extra.items():
        path = os.path.join(folder, name)
        if what == "hard link":
            os.link(os.path.join(folder, "notes.txt"), path)
        elif what == "link":
            os.symlink("notes.txt", path)
        elif what == "dangling link":
            os.symlink(os.path.join(outside, "made-outside"), path)
        elif what == "folder":
            os.mkdir(path)
        else:
            with open(path, "wb") as f:
                f.write(what)
    return folder, outside


class WeaverNames(unittest.TestCase):
    def test_scratch_name_taken_by_the_users_own(self):
        # (what stands at the first scratch name, exit code): a file or a link,
        # even a dangling one, makes the name taken and the next is used; a
        # folder does not, and is refused (error 5) and left alone.
        for what, rc in [("hard link", 104), ("link", 104), (b"user data\n", 104), ("dangling link", 104),
                         ("folder", 5)]:
            with self.subTest(what=what):
                folder, outside = weaver_folder_with({SCRATCH: what})
                before = snapshot(folder)
                run = run_in(folder, "weaver", env=CLOCK)
                self.assertEqual(run.returncode, rc, run.stdout[-300:])
                if rc == 104:
                    self.assertIn(b"Files compare OK.", run.stdout)
                self.assertEqual(snapshot(folder), before)
                self.assertEqual(os.listdir(outside), [])

    def test_data_file_that_is_a_folder_is_error_5_with_no_file_made(self):
        folder = scratch_folder("weaver")
        os.mkdir(os.path.join(folder, "WEAVER.DAT"))
        run = run_in(folder, "weaver", env=CLOCK)
        self.assertEqual(run.returncode, 5)
        self.assertRegex(run.stdout.decode(), r"Runtime error 005 at \S+:\d+\.\n$")
        self.assertEqual(os.listdir(folder), ["WEAVER.DAT"])

    def test_report_output_that_fails_leaves_nothing(self):
        def small_disk():
            signal.signal(signal.SIGXFSZ, signal.SIG_DFL)  # as a shell's ulimit -f leaves it
            resource.setrlimit(resource.RLIMIT_FSIZE, (1000, 1000))

        for how in ["head -c 1", "full disk"]:
            with self.subTest(how=how):
                folder = scratch_folder("weaver", {"WEAVER.DAT": ("copy", WEAVER_DATA)})
                if how == "full disk":
                    # The report fills the "disk" in the introduction, after the scratch file was made.
                    report = os.path.join(scratch_folder("report"), "report.txt")
                    with open(report, "wb") as out:
                        proc = run_in(folder, "weaver", env=CLOCK, stdout=out, preexec_fn=small_disk)
                    self.assertEqual(proc.returncode, 101)
                    self.assertEqual(os.path.getsize(report), 1000)
                else:
                    proc = subprocess.run(f"{program('weaver')} | head -c 1", shell=True, cwd=folder,
                                          env=base_env(CLOCK), capture_output=True, timeout=60,
                                          start_new_session=True)
                    self.assertEqual(proc.stdout, b"\n")
                self.assertEqual(os.listdir(folder), ["WEAVER.DAT"])

    def test_kept_scratch_copy_after_oops_is_private(self):
        def small_disk():
            resource.setrlimit(resource.RLIMIT_FSIZE, (1000, 1000))

        folder = scratch_folder("weaver", {"WEAVER.DAT": ("copy", WEAVER_DATA)})
        os.chmod(os.path.join(folder, "WEAVER.DAT"), 0o644)
        run = run_in(folder, "weaver", env=CLOCK, preexec_fn=small_disk)
        self.assertTrue(run.stdout.endswith(b"OOPS on writing. 101\n"), run.stdout[-200:])
        self.assertEqual(sorted(os.listdir(folder)), [SCRATCH, "WEAVER.DAT"], "kept for inspection")
        self.assertEqual(stat.S_IMODE(os.stat(os.path.join(folder, SCRATCH)).st_mode), 0o600)


class WeaverOnATerminal(unittest.TestCase):
    def answer(self, p, pauses):
        for i in range(pauses):
            p.expect(r"(?:%s.*?){%d}" % (re.escape(PAUSE), i + 1), timeout=30)
            p.wait_for_input()
            p.key("x")

    def test_batch_name_taken_by_the_users_own(self):
        # A cmp of our own, first on the path, notes the batch file it was run from and its mode.
        bin_folder = scratch_folder("bin")
        notes = os.path.join(bin_folder, "seen")
        with open(os.path.join(bin_folder, "cmp"), "w") as f:
            f.write(f"#!/bin/sh\nstat -c '%n %a' COMPARE*.BAT > {notes}.tmp 2>&1\n"
                    f"for b in COMPARE*.BAT; do [ -f \"$b\" ] && [ ! -L \"$b\" ] && grep -q cmp \"$b\" && "
                    f"stat -c '%n %a' \"$b\"; done > {notes}\nexec /usr/bin/cmp \"$@\"\n")
        os.chmod(os.path.join(bin_folder, "cmp"), 0o755)
        env = dict(CLOCK, PATH=bin_folder + ":" + os.environ.get("PATH", "/usr/bin:/bin"))
        for what, batch in [(None, "COMPARE.BAT"), (b"echo the user's own batch\n", "COMPARE1.BAT"),
                            ("hard link", "COMPARE1.BAT"), ("link", "COMPARE1.BAT"),
                            ("dangling link", "COMPARE1.BAT"), ("folder", "COMPARE1.BAT")]:
            with self.subTest(what=what):
                folder, outside = weaver_folder_with({} if what is None else {"COMPARE.BAT": what})
                before = snapshot(folder)
                p = Pty("weaver", folder=folder, env=env)
                try:
                    self.answer(p, PAUSES)
                    self.assertEqual(p.wait(), 104)
                finally:
                    p.close()
                self.assertIn("Files compare OK.", p.text)
                self.assertEqual(snapshot(folder), before, "the user's files as they were, nothing left")
                self.assertEqual(os.listdir(outside), [])
                with open(notes) as f:
                    self.assertEqual(f.read(), f"{batch} 600\n", "the batch file used, private")

    def test_ways_out_at_every_pause_leave_the_folder_as_it_was(self):
        ways = [("Ctrl-C", lambda p: p.send(b"\x03"), 130),
                ("SIGTERM", lambda p: os.kill(p.pid, signal.SIGTERM), -signal.SIGTERM),
                ("SIGHUP", lambda p: os.kill(p.pid, signal.SIGHUP), -signal.SIGHUP)]
        for pause in range(1, PAUSES + 1):
            for name, end, rc in ways:
                with self.subTest(pause=pause, way=name):
                    folder = scratch_folder("weaver", {"WEAVER.DAT": ("copy", WEAVER_DATA)})
                    before = snapshot(folder)
                    p = Pty("weaver", folder=folder, env=CLOCK)
                    try:
                        self.answer(p, pause - 1)
                        p.expect(r"(?:%s.*?){%d}" % (re.escape(PAUSE), pause), timeout=30)
                        if pause == 1:
                            p.wait_for_input()
                        if pause <= 2:  # the scratch copy is made before the first pause, removed after the second
                            self.assertIn(SCRATCH, os.listdir(folder))
                        end(p)
                        self.assertEqual(p.wait(), rc)
                    finally:
                        p.close()
                    self.assertEqual(snapshot(folder), before)


# ---- ranker ----

class RankerPrinter(unittest.TestCase):
    def test_printer_file_unchanged_when_broken_off_at_the_prompt(self):
        for existing in [True, False]:
            for sig in [signal.SIGTERM, signal.SIGHUP, signal.SIGINT]:
                with self.subTest(existing=existing, signal=sig.name):
                    folder = scratch_folder("ranker", {"notes.txt": NOTES} if existing else {})
                    before = snapshot(folder)
                    p = Pty("ranker", folder=folder, env={"LPT1": "notes.txt"})
                    try:
                        p.expect(re.escape(RANKER_PROMPT))
                        self.assertEqual(snapshot(folder).get("notes.txt", (None, b""))[1],
                                         NOTES if existing else b"", "nothing printed, nothing emptied yet")
                        os.kill(p.pid, sig)
                        self.assertEqual(p.wait(), -sig, "ended by the signal itself")
                    finally:
                        p.close()
                    self.assertEqual(snapshot(folder), before)

    def test_link_at_the_default_printer_name_is_refused(self):
        # A link planted at LPT1 in the working folder (by another user of a
        # shared folder, say) is refused with error 5: nothing is written
        # through it, the victim keeps its bytes, nothing is made outside.
        for kind in ["link to a victim", "link out of the folder", "dangling link"]:
            with self.subTest(kind=kind):
                outside = scratch_folder("outside", {"victim.txt": NOTES})
                folder = scratch_folder("ranker", {"notes.txt": NOTES})
                target = {"link to a victim": "notes.txt", "link out of the folder": os.path.join(outside, "victim.txt"),
                          "dangling link": os.path.join(outside, "made-outside")}[kind]
                os.symlink(target, os.path.join(folder, "LPT1"))
                before, before_outside = snapshot(folder), snapshot(outside)
                run = run_in(folder, "ranker", stdin=b"x")
                self.assertEqual(run.returncode, 5)
                self.assertRegex(run.stdout.decode(), r"Runtime error 005 at \S+:\d+\.\n$")
                self.assertEqual(snapshot(folder), before)
                self.assertEqual(snapshot(outside), before_outside)

    def test_link_given_in_the_setting_is_the_users_choice(self):
        folder = scratch_folder("ranker", {"notes.txt": NOTES})
        os.symlink("notes.txt", os.path.join(folder, "printer"))
        run = run_in(folder, "ranker", stdin=b"x", env={"LPT1": "printer"})
        self.assertEqual(run.returncode, 0)
        with open(os.path.join(SOURCE, "tests", "programs", "expected", "ranker.LPT1"), "rb") as f:
            expected = f.read()
        self.assertTrue(os.path.islink(os.path.join(folder, "printer")))
        with open(os.path.join(folder, "notes.txt"), "rb") as f:
            self.assertEqual(f.read(), expected)

    def test_read_only_printer_file_is_refused_for_every_user(self):
        # No write bit for anyone: read-only, for root too (whom the system
        # would let write it).
        for setting in [None, "printed.txt"]:
            with self.subTest(setting=setting):
                name = setting or "LPT1"
                folder = scratch_folder("ranker", {name: NOTES})
                os.chmod(os.path.join(folder, name), 0o444)
                before = snapshot(folder)
                run = run_in(folder, "ranker", stdin=b"x", env={"LPT1": setting} if setting else None)
                self.assertEqual(run.returncode, 5)
                self.assertEqual(snapshot(folder), before)

    def test_printing_replaces_the_file(self):
        folder = scratch_folder("ranker", {"notes.txt": NOTES * 5000})
        run = run_in(folder, "ranker", stdin=b"x", env={"LPT1": "notes.txt"})
        self.assertEqual(run.returncode, 0)
        with open(os.path.join(SOURCE, "tests", "programs", "expected", "ranker.LPT1"), "rb") as f:
            expected = f.read()
        with open(os.path.join(folder, "notes.txt"), "rb") as f:
            self.assertEqual(f.read(), expected)


if __name__ == "__main__":
    unittest.main()
