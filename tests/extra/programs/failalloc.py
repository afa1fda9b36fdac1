"""Memory refused at every allocation of a weaver and a sigil run in turn,
and of a todo run on its terminal (one request refused, or every request
from one on).

An allocator loaded with LD_PRELOAD (failalloc.cpp) refuses the Nth request
of the program's process. For every N of a complete run: the run ends with its
documented result (weaver's error 104 at the end, sigil's 0) or with the fatal
run-time error 203 for the memory, never through an exception or a signal;
nothing is left in the folder but the user's files; and in a pseudo-terminal
(a sample of N) the terminal is given back."""
import concurrent.futures
import os
import subprocess
import tempfile
import unittest

from harness import SOURCE, Pty, base_env, modes_left_on, program, scratch_folder, waiting_for_input

LIB = os.environ.get("TEXTMODES_FAILALLOC_LIB", "")
WEAVER_DATA = os.path.join(SOURCE, "programs", "weaver", "WEAVER.DAT")
CLOCK = {"TEXTMODES_FIXED_CLOCK": "2026-01-01 13:45:07.89"}
SIGIL_SOURCE = b"".join(f"line {n:03d}: some text to copy\n".encode() for n in range(60))


def library():
    if not LIB or not os.path.isfile(LIB):
        raise AssertionError(f"the refusing allocator is not built ({LIB!r}, TEXTMODES_FAILALLOC_LIB)")
    return LIB


def files_of(name):
    if name == "weaver":
        with open(WEAVER_DATA, "rb") as f:
            return {"WEAVER.DAT": f.read()}
    return {"sigil.cpp": SIGIL_SOURCE}


def refusing(name, n, marks, on=False):
    env = {"LD_PRELOAD": library(), "TEXTMODES_FAIL_ALLOC_ONLY": name}
    if on:
        env["TEXTMODES_FAIL_ALLOC_ON"] = "1"
    if n is not None:
        env["TEXTMODES_FAIL_ALLOC"] = str(n)
        env["TEXTMODES_FAIL_ALLOC_MARK"] = os.path.join(marks, f"{name}-{n}")
    if name == "weaver":
        env.update(CLOCK)
    return env


def run_once(name, n, marks):
    """One redirected run with the Nth request refused: (n, refused, exit code, output, files left)."""
    files = files_of(name)
    folder = scratch_folder(name, files)
    proc = subprocess.run([program(name)], input=b"y", stdout=subprocess.PIPE, stderr=subprocess.PIPE, cwd=folder,
                          env=base_env(refusing(name, n, marks)), timeout=60, start_new_session=True)
    left = {}
    for f in os.listdir(folder):
        with open(os.path.join(folder, f), "rb") as fh:
            left[f] = fh.read()
    refused = os.path.exists(os.path.join(marks, f"{name}-{n}"))
    return n, refused, proc.returncode, proc.stdout + proc.stderr, left == files, sorted(left)


NORMAL = {"weaver": 104, "sigil": 0}
PROMPT = {"weaver": "Any key to continue...", "sigil": "(Y/n)? \u00bb "}


class EveryAllocationRefused(unittest.TestCase):
    def count(self, name):
        with tempfile.TemporaryDirectory() as marks:
            counted = os.path.join(marks, "count")
            env = refusing(name, None, marks)
            env["TEXTMODES_FAIL_ALLOC_COUNT"] = counted
            folder = scratch_folder(name, files_of(name))
            proc = subprocess.run([program(name)], input=b"y", stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                  cwd=folder, env=base_env(env), timeout=60)
            self.assertEqual(proc.returncode, NORMAL[name], proc.stdout[-500:])
            with open(counted) as f:
                return int(f.read())

    def sweep(self, name):
        total = self.count(name)
        self.assertGreater(total, 0)
        with tempfile.TemporaryDirectory() as marks:
            with concurrent.futures.ThreadPoolExecutor(max_workers=8) as pool:
                results = list(pool.map(lambda n: run_once(name, n, marks), range(1, total + 3)))
        refused = 0
        for n, was_refused, rc, output, clean, left in results:
            with self.subTest(program=name, refused_request=n):
                refused += was_refused
                self.assertIn(rc, (NORMAL[name], 203), output[-800:])
                if rc == 203:
                    self.assertRegex(output.decode("latin-1"), r"Runtime error 203 at \S+\.\n")
                self.assertTrue(clean, f"the folder holds {left}")
        self.assertGreaterEqual(refused, total * 9 // 10, "the requests counted were refused in the sweep")
        return total

    def test_weaver(self):
        self.sweep("weaver")

    def test_sigil(self):
        self.sweep("sigil")

    def test_terminal_given_back_in_a_sample(self):
        for name in ("sigil", "weaver"):
            total = self.count(name)
            for n in sorted({1, 2, total // 3, total // 2, total - 1, total}):
                with self.subTest(program=name, refused_request=n), tempfile.TemporaryDirectory() as marks:
                    files = files_of(name)
                    p = Pty(name, files=files, env=refusing(name, n, marks))
                    try:
                        answered = 0
                        while True:  # each pause or question answered with y, until the end
                            p.wait_until(lambda: p.poll() is not None or p.text.count(PROMPT[name]) > answered,
                                         "a pause or the end", 30)
                            p.wait_until(lambda: p.poll() is not None or (p.raw() and waiting_for_input(p.pid)),
                                         "the program to wait for a key", 30)
                            if p.poll() is not None:
                                break
                            p.send("y")
                            answered += 1
                        rc = p.wait()
                        self.assertIn(rc, (NORMAL[name], 203), p.text[-800:])
                        self.assertFalse(p.raw(), "the terminal is given back")
                        self.assertEqual(sorted(os.listdir(p.folder)), sorted(files))
                    finally:
                        p.close()


TODO_ITEMS = b"milk\neggs\n"


def todo_run(n, on, marks):
    """todo on its terminal with request n refused (and every later one with
    `on`), quit with q once it waits at its list: (exit code, raw afterwards,
    modes left on, output, files left)."""
    p = Pty("todo", files={"todo.txt": TODO_ITEMS}, env=refusing("todo", n, marks, on))
    try:
        p.wait_until(lambda: p.poll() is not None or ("Esc quit" in p.text and p.raw() and waiting_for_input(p.pid)),
                     "the list or the end", 60)
        if p.poll() is None:
            p.send("q")
        rc = p.wait()
        return rc, p.raw(), modes_left_on(p.output), p.text[-600:], sorted(os.listdir(p.folder))
    finally:
        p.close()


class TheTerminalGivenBack(unittest.TestCase):
    """A request refused anywhere in a todo run, the way out included (the
    give-back bytes are built when the terminal is taken over, and an exit
    step that meets a refusal again ends that step only): the run ends as it
    would, or with 203, and the terminal is cooked, on its main screen, the
    cursor shown and the mouse reports off."""

    def test_todo_whatever_request_is_refused(self):
        with tempfile.TemporaryDirectory() as marks:
            counted = os.path.join(marks, "count")
            env = refusing("todo", None, marks)
            env["TEXTMODES_FAIL_ALLOC_COUNT"] = counted
            p = Pty("todo", files={"todo.txt": TODO_ITEMS}, env=env)
            try:
                p.wait_until(lambda: "Esc quit" in p.text and p.raw() and waiting_for_input(p.pid), "the list", 60)
                p.send("q")
                self.assertEqual(p.wait(), 0, p.text[-500:])
            finally:
                p.close()
            with open(counted) as f:
                total = int(f.read())
        self.assertGreater(total, 0)
        with tempfile.TemporaryDirectory() as marks:
            with concurrent.futures.ThreadPoolExecutor(max_workers=6) as pool:
                runs = {(n, on): pool.submit(todo_run, n, on, marks) for on in (False, True)
                        for n in range(1, total + 2)}
                for (n, on), run in runs.items():
                    rc, raw, modes, text, left = run.result()
                    with self.subTest(refused_request=n, every_one_after=on):
                        self.assertIn(rc, (0, 203), text)
                        self.assertFalse(raw, "the terminal cooked")
                        self.assertEqual(modes, [], "modes left on")
                        self.assertEqual(left, ["todo.txt"])


if __name__ == "__main__":
    unittest.main()
