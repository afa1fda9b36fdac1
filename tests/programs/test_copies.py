"""What a copy leaves when the program is killed outright: sigil, copying a
source of tens of MB twice, is sent SIGKILL at random moments of its copies
(after a random number of bytes written, and at the question). On a file
system with nameless files (O_TMPFILE), which this test requires of its
scratch folder, nothing but the user's source and whole, finished copies is
ever left: a copy has no name until it is complete."""
import os
import random
import signal
import subprocess
import sys
import unittest

from harness import base_env, program, scratch_folder, waiting_for_input

SIZE = 24 << 20
RUNS = 16


def source_bytes():
    rnd = random.Random(20)
    line = bytes(rnd.randrange(32, 127) for _ in range(4095)) + b"\n"
    return line * (SIZE // len(line))


def changed(data):
    pos = len(data) // 2
    while data[pos] < 32:
        pos += 1
    out = bytearray(data)
    out[pos] = (out[pos] + 1) & 0xFF
    return bytes(out)


def written(pid):
    """The bytes the process has written so far (None once it is gone)."""
    try:
        with open(f"/proc/{pid}/io") as f:
            for line in f:
                if line.startswith("wchar:"):
                    return int(line.split()[1])
    except OSError:
        return None
    return None


def nameless_open(pid, folder):
    """Whether the process holds a nameless file of the folder open (O_TMPFILE
    shows as 'FOLDER/#INODE (deleted)')."""
    try:
        fds = os.listdir(f"/proc/{pid}/fd")
    except OSError:
        return False
    for fd in fds:
        try:
            target = os.readlink(f"/proc/{pid}/fd/{fd}")
        except OSError:
            continue
        if target.startswith(folder + "/#") and target.endswith(" (deleted)"):
            return True
    return False


class KilledWhileCopying(unittest.TestCase):
    def test_nothing_but_whole_copies_is_left(self):
        folder = scratch_folder("copies")
        try:
            fd = os.open(folder, os.O_TMPFILE | os.O_WRONLY, 0o600)
            os.close(fd)
        except OSError as e:
            self.fail(f"the scratch folder's file system makes no nameless files ({e}): "
                      "the nameless copy cannot be tested here")
        data = source_bytes()
        whole = {"sigil.cpp": data, "SIGIL.CK1": data, "SIGIL.CK2": [data, changed(data)]}
        rnd = random.Random(4)
        seen_nameless = 0
        for run in range(RUNS):
            # Most runs die during the copies; the last ones at the question.
            target = rnd.randrange(0, 2 * len(data)) if run < RUNS - 2 else None
            with self.subTest(run=run, target=target):
                for name in os.listdir(folder):
                    os.unlink(os.path.join(folder, name))
                with open(os.path.join(folder, "sigil.cpp"), "wb") as f:
                    f.write(data)
                p = subprocess.Popen([program("sigil")], stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL, cwd=folder, env=base_env(),
                                     start_new_session=True)
                try:
                    # Waits for the state: so many bytes written, or the question.
                    while True:
                        w = written(p.pid)
                        if w is None or p.poll() is not None:
                            break
                        if (target is not None and w >= target) or waiting_for_input(p.pid):
                            break
                    if nameless_open(p.pid, folder):
                        seen_nameless += 1
                    self.assertFalse([n for n in os.listdir(folder) if n.startswith(".textmodes-")],
                                     "no named private file while a copy is written")
                    p.send_signal(signal.SIGKILL)
                    self.assertEqual(p.wait(timeout=60), -signal.SIGKILL, "killed before it ended")
                finally:
                    p.stdin.close()
                    if p.poll() is None:
                        p.kill()
                        p.wait()
                left = sorted(os.listdir(folder))
                self.assertTrue(set(left) <= set(whole), f"only the user's file and finished copies: {left}")
                for name in left:
                    with open(os.path.join(folder, name), "rb") as f:
                        got = f.read()
                    expected = whole[name] if isinstance(whole[name], list) else [whole[name]]
                    self.assertIn(got, expected, f"{name} is whole")
        print(f"nameless copies (O_TMPFILE): a copy was being written nameless at {seen_nameless} "
              f"of {RUNS} kills", file=sys.stderr)
        self.assertGreater(seen_nameless, 0, "no kill came while a nameless copy was written")


if __name__ == "__main__":
    unittest.main()
