"""What a copy leaves when the program is killed outright: sigil, copying a
source of tens of MB twice, is sent SIGKILL at random moments of its copies
(after a random number of bytes written, and at the question). On a file
system with nameless files (O_TMPFILE), which this test requires of its
scratch folder, nothing but the user's source and whole, finished copies is
ever left: a copy has no name until it is complete. And the order in which a
copy is made durable, as strace sees sigil's system calls: the copy's data
flushed before it takes its name, the folder flushed after."""
import os
import random
import re
import shutil
import signal
import subprocess
import sys
import unittest

from harness import sigil_changed_copy, base_env, program, scratch_folder, waiting_for_input

SIZE = 24 << 20
RUNS = 16


def source_bytes():
    rnd = random.Random(20)
    line = bytes(rnd.randrange(32, 127) for _ in range(4095)) + b"\n"
    return line * (SIZE // len(line))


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
        whole = {"sigil.cpp": data, "SIGIL.CK1": data, "SIGIL.CK2": [data, sigil_changed_copy(data)]}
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


class FlushedBeforeNamed(unittest.TestCase):
    def test_each_copy_is_flushed_then_named_then_its_folder_flushed(self):
        if shutil.which("strace") is None:
            self.fail("strace is needed to watch the order of the system calls")
        folder = scratch_folder("copies", {"sigil.cpp": source_bytes()[:20000]})
        log = os.path.join(scratch_folder("strace"), "calls")
        run = subprocess.run(["strace", "-f", "-o", log, "-e", "trace=openat,fsync,fdatasync,linkat,rename,renameat2",
                              program("sigil")], input=b"y", stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                             # The leak check cannot run under ptrace; the other runs make it.
                             cwd=folder, env=base_env({"ASAN_OPTIONS": "detect_leaks=0"}), timeout=120)
        self.assertEqual(run.returncode, 0, run.stderr[-500:])
        with open(log) as f:
            calls = [line.split(None, 1)[1] for line in f if line.split(None, 1)[1:]]
        flushed, folders = set(), {}
        for name in ["SIGIL.CK1", "SIGIL.CK2"]:
            with self.subTest(copy=name):
                named = [i for i, c in enumerate(calls)
                         if re.match(r'((linkat|renameat2)\(.*, AT_FDCWD, |rename\(".*", )"%s"' % re.escape(name), c)
                         and c.rstrip().endswith("= 0")]
                self.assertEqual(len(named), 1, "named once")
                at = named[0]
                fd = re.search(r'"/proc/self/fd/(\d+)"', calls[at])
                self.assertIsNotNone(fd, f"the nameless copy linked at its name: {calls[at]}")
                before = [c for c in calls[:at] if re.match(r"f(data)?sync\(%s\)\s*= 0" % fd.group(1), c)]
                self.assertTrue(before, "the copy's data flushed before it takes its name")
                after = calls[at + 1:]
                folder_fd = next((re.search(r"= (\d+)$", c.rstrip()).group(1) for c in after
                                  if c.startswith('openat(AT_FDCWD, ".", O_RDONLY') and "O_DIRECTORY" in c), None)
                self.assertIsNotNone(folder_fd, "the folder opened after the name is given")
                self.assertTrue(any(re.match(r"fsync\(%s\)\s*= 0" % folder_fd, c) for c in after),
                                "the folder flushed after the name is given")
        self.assertEqual(os.listdir(folder), ["sigil.cpp"])


if __name__ == "__main__":
    unittest.main()
