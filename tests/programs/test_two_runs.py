"""Two runs of one program in one folder at the same moment: weaver with the
same clock (so both choose the same scratch name) and sigil (both write
SIGIL.CK1 and SIGIL.CK2). Every run ends as it would alone, with the same
report and exit code; nothing is left but what a run kept; and a copy that is
left is a whole copy of its own run, never one changed twice or mixed."""
import os
import subprocess
import unittest

from harness import sigil_changed_copy, SOURCE, base_env, program, scratch_folder

PAIRS = 100
WEAVER_DATA = os.path.join(SOURCE, "programs", "weaver", "WEAVER.DAT")
CLOCK = {"TEXTMODES_FIXED_CLOCK": "2026-01-01 13:45:07.89"}
SIGIL_SOURCE = b"".join(f"line {n:05d}: a source long enough for the copies to overlap\n".encode()
                        for n in range(3000))


def start(name, folder, env=None):
    return subprocess.Popen([program(name)], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, cwd=folder, env=base_env(env), start_new_session=True)


def run_together(name, folder, answers, env=None):
    """Both runs started before either is given its input; (exit code, report) of each."""
    procs = [start(name, folder, env) for _ in answers]
    results = []
    for p, answer in zip(procs, answers):
        out, _ = p.communicate(answer, timeout=120)
        results.append((p.returncode, out))
    return results


class TwoRunsInOneFolder(unittest.TestCase):
    def alone(self, name, files, answer, env=None):
        folder = scratch_folder(name, files)
        [(rc, out)] = run_together(name, folder, [answer], env)
        return rc, out

    def test_weavers_with_the_same_clock(self):
        expected = self.alone("weaver", {"WEAVER.DAT": ("copy", WEAVER_DATA)}, b"", CLOCK)
        self.assertEqual(expected[0], 104)
        self.assertIn(b"Files compare OK.", expected[1])
        folder = scratch_folder("weaver", {"WEAVER.DAT": ("copy", WEAVER_DATA)})
        for pair in range(PAIRS):
            with self.subTest(pair=pair):
                for rc, out in run_together("weaver", folder, [b"", b""], CLOCK):
                    self.assertEqual((rc, out), expected, "the run as it ends alone")
                self.assertEqual(os.listdir(folder), ["WEAVER.DAT"], "nothing left")

    def test_sigils(self):
        source = {"sigil.cpp": SIGIL_SOURCE}
        expected = {answer: self.alone("sigil", source, answer) for answer in [b"y", b"n"]}
        self.assertEqual(expected[b"y"][0], 0)
        # Both delete, both keep, and one of each (taking turns to start first).
        answers = [[b"y", b"y"], [b"n", b"n"], [b"y", b"n"], [b"n", b"y"]]
        for pair in range(PAIRS):
            with self.subTest(pair=pair):
                folder = scratch_folder("sigil", source)
                both = answers[pair % len(answers)]
                for answer, result in zip(both, run_together("sigil", folder, both)):
                    self.assertEqual(result, expected[answer], "the run as it ends alone")
                left = sorted(os.listdir(folder))
                if both == [b"y", b"y"]:
                    self.assertEqual(left, ["sigil.cpp"], "each removed its own copies, nothing is left")
                elif both == [b"n", b"n"]:
                    self.assertEqual(left, ["SIGIL.CK1", "SIGIL.CK2", "sigil.cpp"])
                else:
                    # The keeper's copies stay, unless the other's copies took
                    # their names after them (and went with the other's run).
                    self.assertIn(left, [["sigil.cpp"], ["SIGIL.CK1", "SIGIL.CK2", "sigil.cpp"],
                                         ["SIGIL.CK1", "sigil.cpp"], ["SIGIL.CK2", "sigil.cpp"]])
                whole = {"SIGIL.CK1": SIGIL_SOURCE, "SIGIL.CK2": sigil_changed_copy(SIGIL_SOURCE), "sigil.cpp": SIGIL_SOURCE}
                for name in left:
                    with open(os.path.join(folder, name), "rb") as f:
                        self.assertEqual(f.read(), whole[name], f"{name} is a whole copy, changed once at most")


if __name__ == "__main__":
    unittest.main()
