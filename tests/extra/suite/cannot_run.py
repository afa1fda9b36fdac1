"""A program test that cannot run fails: tmux taken off PATH, an empty folder
of programs. Only TEXTMODES_ALLOW_SKIP=1 turns that into a skip."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

PROGRAMS = os.path.join(os.environ["TEXTMODES_SOURCE"], "tests", "programs")


def path_without(tool):
    """A folder of links to every command on PATH except `tool`."""
    folder = tempfile.mkdtemp(prefix="textmodes-path-")
    for d in os.environ.get("PATH", "").split(os.pathsep):
        if not os.path.isdir(d):
            continue
        for name in os.listdir(d):
            target = os.path.join(folder, name)
            if name != tool and not os.path.lexists(target):
                os.symlink(os.path.join(d, name), target)
    return folder


def run_script(script, **env):
    e = dict(os.environ)
    e.pop("TEXTMODES_ALLOW_SKIP", None)
    e.update(env)
    return subprocess.run([sys.executable, os.path.join(PROGRAMS, script)], env=e, capture_output=True,
                          text=True, timeout=300)


class CannotRun(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.path = path_without("tmux")
        cls.empty = tempfile.mkdtemp(prefix="textmodes-nobin-")

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.path, ignore_errors=True)
        shutil.rmtree(cls.empty, ignore_errors=True)

    def test_without_tmux_the_tmux_tests_fail(self):
        self.assertIsNone(shutil.which("tmux", path=self.path))
        run = run_script("test_palette.py", PATH=self.path)
        self.assertNotEqual(run.returncode, 0, run.stderr[-2000:])
        self.assertIn("tmux is not installed", run.stderr)
        self.assertRegex(run.stderr, r"FAILED \((failures|errors)=\d+")
        self.assertNotIn("skipped", run.stderr)

    def test_without_tmux_only_an_explicit_request_skips(self):
        run = run_script("test_palette.py", PATH=self.path, TEXTMODES_ALLOW_SKIP="1")
        self.assertEqual(run.returncode, 0, run.stderr[-2000:])
        self.assertRegex(run.stderr, r"OK \(skipped=\d+\)")

    def test_an_empty_folder_of_programs_fails_every_test(self):
        for script in ("test_weaver.py", "test_chains.py", "test_sigil.py"):
            run = run_script(script, TEXTMODES_BIN=self.empty)
            self.assertNotEqual(run.returncode, 0, script)
            self.assertIn("is not built", run.stderr, script)
            self.assertNotRegex(run.stderr, r"\bOK\b", script)


if __name__ == "__main__":
    unittest.main()
