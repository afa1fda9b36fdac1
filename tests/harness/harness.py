"""Running the built programs the way a user does, for the program tests.

- run_program: a fresh scratch folder, standard output redirected, given
  standard input, no controlling terminal (so the console is standard input
  and output); the result keeps the output, the exit code and the files left.
- Pty: the program in a real pseudo-terminal (standard library only), keys sent
  as a user types them, its output read back.
- Tmux: the program in a tmux window of a given size and TERM, for reading the
  screen back cell by cell (capture-pane) and the cursor.

Expected files: compare_text(actual, path) reports the first differing line;
with TEXTMODES_UPDATE_EXPECTED=1 in the environment it writes the file instead.

A test that cannot run fails: a program that is not built, a missing program
folder, tmux missing. Only with TEXTMODES_ALLOW_SKIP=1 in the environment (for
a developer's machine without tmux) does a test that cannot run count as
skipped; ./check and CI never set it. Every skip, however it is raised, is
reported as a failure otherwise.

Leak detection is on for every program run (ASAN_OPTIONS detect_leaks=1), with
the suppressions of tests/harness/lsan.supp, each with its reason.
"""
import atexit
import os
import pty
import re
import select
import shutil
import signal
import stat
import subprocess
import tempfile
import time
import unittest

BIN = os.environ.get("TEXTMODES_BIN", "")
ALLOW_SKIP = os.environ.get("TEXTMODES_ALLOW_SKIP") == "1"
LSAN_SUPPRESSIONS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "lsan.supp")


class CannotRun(AssertionError):
    """A test that cannot run here: a failure unless skipping was asked for."""


def cannot_run(reason):
    if ALLOW_SKIP:
        raise unittest.SkipTest(reason)
    raise CannotRun(f"{reason} (the test cannot run; TEXTMODES_ALLOW_SKIP=1 skips it instead)")


def _skip_is_a_failure(result, test, reason):
    err = CannotRun(f"skipped: {reason} (a test that cannot run fails; TEXTMODES_ALLOW_SKIP=1 allows skips)")
    result.addFailure(test, (CannotRun, err, None))


if not ALLOW_SKIP:
    # However a skip is raised (skipTest, a decorator, SkipTest), it counts as a failure.
    unittest.TestResult.addSkip = _skip_is_a_failure
    unittest.TextTestResult.addSkip = _skip_is_a_failure
SOURCE = os.environ.get("TEXTMODES_SOURCE", os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
SANITIZE = os.environ.get("TEXTMODES_SANITIZE", "0") in ("1", "ON", "TRUE", "true")


def program(name):
    if not BIN or not os.path.isdir(BIN):
        raise CannotRun(f"the folder of built programs ({BIN!r}, TEXTMODES_BIN) does not exist")
    path = os.path.join(BIN, name)
    if not os.access(path, os.X_OK):
        raise CannotRun(f"{name} is not built in {BIN}")
    return path


def base_env(extra=None):
    env = {k: v for k, v in os.environ.items() if not k.startswith("TEXTMODES_")}
    env["LANG"] = "C.UTF-8"
    env.pop("LC_ALL", None)   # the programs' text follows the locale: the suite's is UTF-8, whatever the caller's
    env.pop("LC_CTYPE", None)
    env.pop("LPT1", None)
    env["ASAN_OPTIONS"] = "detect_leaks=1:abort_on_error=0"
    env["LSAN_OPTIONS"] = f"suppressions={LSAN_SUPPRESSIONS}:print_suppressions=0"
    if extra:
        env.update(extra)
    return env


_scratch = []


def _remove_scratch():
    if os.environ.get("TEXTMODES_KEEP_SCRATCH") == "1":
        return
    for folder in _scratch:
        for root, dirs, _ in os.walk(folder):  # tests may leave folders without write permission
            for d in [root] + [os.path.join(root, x) for x in dirs]:
                try:
                    os.chmod(d, 0o700)
                except OSError:
                    pass
        shutil.rmtree(folder, ignore_errors=True)


atexit.register(_remove_scratch)


def scratch_folder(name, files=None):
    """A new folder holding `files`: name -> bytes, str, or ('copy', path).
    Removed when the test script ends (kept with TEXTMODES_KEEP_SCRATCH=1)."""
    folder = tempfile.mkdtemp(prefix=f"textmodes-{name}-")
    _scratch.append(folder)
    for fname, content in (files or {}).items():
        target = os.path.join(folder, fname)
        if isinstance(content, tuple) and content[0] == "copy":
            shutil.copyfile(content[1], target)
        else:
            with open(target, "wb") as f:
                f.write(content.encode("latin-1") if isinstance(content, str) else content)
    return folder


def snapshot(folder):
    """Everything in a folder: name -> (kind, contents or link target, permission bits)."""
    out = {}
    for name in os.listdir(folder):
        path = os.path.join(folder, name)
        st = os.lstat(path)
        if stat.S_ISLNK(st.st_mode):
            out[name] = ("link", os.readlink(path), None)
        elif stat.S_ISDIR(st.st_mode):
            out[name] = ("folder", sorted(os.listdir(path)), stat.S_IMODE(st.st_mode))
        else:
            with open(path, "rb") as f:
                out[name] = ("file", f.read(), stat.S_IMODE(st.st_mode), st.st_ino)
    return out


class Run:
    def __init__(self, folder, proc):
        self.folder = folder
        self.stdout = proc.stdout
        self.stderr = proc.stderr
        self.rc = proc.returncode
        self.text = proc.stdout.decode("utf-8", errors="replace")

    def files(self):
        return sorted(os.listdir(self.folder))

    def read(self, name):
        with open(os.path.join(self.folder, name), "rb") as f:
            return f.read()


def run_program(name, args=(), stdin=b"", files=None, env=None, timeout=120, folder=None):
    """Runs a built program in a scratch folder with redirected output."""
    exe = program(name)
    folder = folder or scratch_folder(name, files)
    if isinstance(stdin, str):
        stdin = stdin.encode("utf-8")
    proc = subprocess.run([exe, *args], input=stdin, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          cwd=folder, env=base_env(env), timeout=timeout, start_new_session=True)
    return Run(folder, proc)


def run_without_stdout(name, args=(), files=None, env=None, timeout=60, folder=None):
    """Runs a built program with standard output closed and no terminal; the
    console then falls back to standard error, which the result holds."""
    exe = program(name)
    folder = folder or scratch_folder(name, files)
    proc = subprocess.run([exe, *args], stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          cwd=folder, env=base_env(env), timeout=timeout, start_new_session=True,
                          preexec_fn=lambda: os.close(1))
    return Run(folder, proc)


def compare_text(actual, expected_path, ignore=()):
    """None when `actual` matches the expected file line by line, else a message.
    Each regex in `ignore` is applied to both sides of every line before comparing."""
    if os.environ.get("TEXTMODES_UPDATE_EXPECTED") == "1":
        with open(expected_path, "w", encoding="utf-8", newline="") as f:
            f.write(actual)
        return None
    with open(expected_path, encoding="utf-8", newline="") as f:
        expected = f.read()
    a_lines, e_lines = actual.split("\n"), expected.split("\n")
    for i in range(max(len(a_lines), len(e_lines))):
        a = a_lines[i] if i < len(a_lines) else "<missing>"
        e = e_lines[i] if i < len(e_lines) else "<missing>"
        for rx in ignore:
            a, e = re.sub(rx, "", a), re.sub(rx, "", e)
        if a != e:
            return f"line {i + 1} of {os.path.basename(expected_path)} differs:\n  expected: {e!r}\n  actual:   {a!r}"
    return None


KEYS = {
    "Enter": b"\r", "Esc": b"\x1b", "Tab": b"\t", "Backspace": b"\x7f",
    "Up": b"\x1b[A", "Down": b"\x1b[B", "Right": b"\x1b[C", "Left": b"\x1b[D",
    "Home": b"\x1b[1~", "End": b"\x1b[4~", "Ins": b"\x1b[2~", "Del": b"\x1b[3~",
    "PgUp": b"\x1b[5~", "PgDn": b"\x1b[6~", "F1": b"\x1bOP", "S-F1": b"\x1b[1;2P",
    "C-F1": b"\x1b[1;5P", "M-F1": b"\x1b[1;3P", "C-c": b"\x03",
}


# The keypad's transmit mode (smkx and rmkx of the common terminfo entries) and bracketed paste.
INVISIBLE_MODES = re.compile(rb"\x1b\[\?1[hl]\x1b[=>]|\x1b\[\?1[hl]|\x1b[=>]|\x1b\[\?2004[hl]")


def default_signals():
    """Every signal's default action, as a terminal gives them to what it runs:
    the programs keep a signal ignored when they start (as under nohup), so
    one ignored where the tests run would change what they see."""
    for sig in range(1, signal.NSIG):
        if sig not in (signal.SIGKILL, signal.SIGSTOP):
            try:
                signal.signal(sig, signal.SIG_DFL)
            except (OSError, ValueError):
                pass


class Pty:
    """A program in a pseudo-terminal of its own (it is the controlling terminal)."""

    def __init__(self, name, args=(), folder=None, files=None, env=None, rows=25, cols=80):
        exe = program(name)
        self.folder = folder or scratch_folder(name, files)
        self.output = b""
        self.rc = None
        extra = {"TERM": "xterm-256color"}
        extra.update(env or {})
        pid, fd = pty.fork()
        if pid == 0:
            try:
                import fcntl, struct, termios
                fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", rows, cols, 0, 0))
                default_signals()
                os.chdir(self.folder)
                os.execve(exe, [exe, *args], base_env(extra))
            finally:
                os._exit(127)
        self.pid, self.fd = pid, fd
        self._pacing = KeyPacing()

    @property
    def text(self):
        """The output as text: what the terminal shows, without the switches of
        modes that show nothing (the keypad's transmit mode, bracketed paste),
        which `output` keeps."""
        return INVISIBLE_MODES.sub(b"", self.output).decode("utf-8", errors="replace")

    def _read(self, timeout):
        r, _, _ = select.select([self.fd], [], [], timeout)
        if not r:
            return False
        try:
            data = os.read(self.fd, 65536)
        except OSError:
            data = b""
        if not data:
            return None
        self.output += data
        return True

    def expect(self, pattern, timeout=10):
        """Waits until the output so far matches `pattern` (a regex); returns the match."""
        rx = re.compile(pattern, re.S) if isinstance(pattern, str) else pattern
        deadline = time.time() + timeout
        while True:
            m = rx.search(self.text)
            if m:
                return m
            left = deadline - time.time()
            if left <= 0 or self._read(min(left, 0.2)) is None:
                m = rx.search(self.text)
                if m:
                    return m
                raise AssertionError(f"timed out waiting for {pattern!r}; output so far:\n{self.text[-2000:]}")

    def settle(self, quiet=0.3, timeout=5):
        """Reads until nothing more comes for `quiet` seconds."""
        deadline = time.time() + timeout
        while time.time() < deadline:
            got = self._read(quiet)
            if not got:
                return

    def send(self, data):
        os.write(self.fd, data.encode("utf-8") if isinstance(data, str) else data)

    def raw(self):
        """Whether the program has put the terminal in its raw mode (no line
        editing, no echo, Ctrl-C a key instead of a signal)."""
        import termios
        return termios.tcgetattr(self.fd)[3] & (termios.ICANON | termios.ECHO | termios.ISIG) == 0

    def wait_until(self, condition, what, timeout=10):
        """Reads output until condition() holds (a poll of the state waited for)."""
        deadline = time.time() + timeout
        while not condition():
            if time.time() > deadline:
                raise AssertionError(f"timed out waiting for {what}; output so far:\n{self.text[-2000:]}")
            self._read(0.01)

    def wait_raw(self, timeout=10):
        self.wait_until(self.raw, "the terminal's raw mode", timeout)

    def wait_cooked(self, timeout=10):
        self.wait_until(lambda: not self.raw(), "the terminal given back", timeout)

    def reads(self):
        """How many read calls the program has completed so far."""
        with open(f"/proc/{self.pid}/io") as f:
            return int(next(line for line in f if line.startswith("syscr:")).split()[1])

    def wait_read_again(self, reads_before, timeout=10):
        """Waits until the program has completed a read since reads_before was
        taken and sits in a plain read again: what was sent has been taken in,
        and any wait for the rest of a key (a poll) is over."""
        def again():
            try:
                with open(f"/proc/{self.pid}/syscall") as f:
                    fields = f.read().split()
                return (self.reads() > reads_before and process_state(self.pid) == "S" and
                        _waits_without_time_limit(fields, process_architecture(self.pid)))
            except (OSError, IndexError, StopIteration, ValueError):
                return False
        self.wait_until(again, "the program to read its next key", timeout)

    def wait_for_input(self, timeout=10):
        """Waits until the program, in raw mode, sits in a read or poll of its
        terminal, then takes in everything it wrote before."""
        self.wait_until(lambda: self.raw() and waiting_for_input(self.pid), "the program to wait for a key", timeout)
        while self._read(0):
            pass

    def key(self, *names, timeout=20):
        """Sends each key once the program is ready for it (KeyPacing): in raw
        mode, the key before taken in, waiting for input again."""
        for n in names:
            data = KEYS.get(n, n)
            data = data.encode("utf-8") if isinstance(data, str) else data
            if self.poll() is not None:
                self.send(data)  # to a program that has ended: nothing to wait for
                continue
            self._pacing.send(self.pid, data, self.send, self._slave, lambda: self.poll() is not None,
                              lambda: self._read(0.01), timeout, lambda: self.text[-2000:])

    def _slave(self):
        """The path of the terminal's slave end (the program's terminal)."""
        import fcntl
        import struct
        number = struct.unpack("I", fcntl.ioctl(self.fd, _TIOCGPTN, b"\0" * 4))[0]
        return f"/dev/pts/{number}"

    def poll(self):
        if self.rc is None:
            pid, status = os.waitpid(self.pid, os.WNOHANG)
            if pid:
                self.rc = os.waitstatus_to_exitcode(status)
        return self.rc

    def wait(self, timeout=20):
        """Reads the rest of the output and returns the exit code."""
        deadline = time.time() + timeout
        while self.poll() is None:
            if time.time() > deadline:
                self.kill()
                raise AssertionError(f"program did not end; output so far:\n{self.text[-2000:]}")
            self._read(0.1)
        while self._read(0.1):
            pass
        return self.rc

    def kill(self):
        if self.poll() is None:
            os.kill(self.pid, signal.SIGKILL)
            os.waitpid(self.pid, 0)

    def close(self):
        self.kill()
        try:
            os.close(self.fd)
        except OSError:
            pass


def ended_status(pid):
    """The exit code of a program that has ended but is not reaped yet (a
    zombie), from its /proc entry; None while it runs or ended by a signal.
    tmux at times reaps its pane's program only at its next event, so a pane
    can stay dead without a status for as long as nothing else happens."""
    try:
        with open(f"/proc/{int(pid)}/stat") as f:
            stat = f.read()
    except (OSError, ValueError):
        return None
    fields = stat[stat.rindex(")") + 2:].split()
    if fields[0] != "Z":
        return None
    status = int(fields[-1])   # the wait status the parent would get
    return str(status >> 8) if status & 0x7F == 0 else None


class Tmux:
    """A program in a detached tmux session on a private server."""

    def __init__(self, name, args=(), folder=None, files=None, env=None, cols=80, rows=25,
                 term="tmux-256color", before=None):
        if shutil.which("tmux") is None:
            cannot_run("tmux is not installed (or not on PATH)")
        exe = program(name)
        self.folder = folder or scratch_folder(name, files)
        self.socket = f"textmodes-{os.getpid()}-{time.time_ns()}"
        e = base_env(env)
        e.pop("TMUX", None)
        self._tmux("-f", "/dev/null", "new-session", "-d", "-s", "t", "-x", str(cols), "-y", str(rows),
                   env=e)
        self._tmux("set-option", "-g", "default-terminal", term)
        self._tmux("set-option", "-g", "remain-on-exit", "on")
        self._tmux("set-option", "-g", "status", "off")
        shell = f"cd {shlex_quote(self.folder)} && "
        if before:
            shell += before + " && "
        envs = " ".join(f"{k}={shlex_quote(v)}" for k, v in (env or {}).items())
        shell += f"exec env TERM={term} LANG=C.UTF-8 {envs} {shlex_quote(exe)} " + " ".join(shlex_quote(a) for a in args)
        self._tmux("respawn-pane", "-k", "-t", "t", shell)

    def _tmux(self, *args, env=None):
        return subprocess.run(["tmux", "-L", self.socket, *args], capture_output=True, text=True,
                              env=env or base_env(), timeout=20).stdout

    def keys(self, *keys, timeout=20):
        """Sends each key (a tmux key name) once the pane's program is ready for
        it (KeyPacing): in raw mode, the key before taken in, waiting for
        input again. Keys to a pane whose program has ended are sent as they are."""
        for k in keys:
            self._paced(lambda: self._tmux("send-keys", "-t", "t", k), k == "Escape", timeout)

    def literal(self, text, timeout=20):
        """Types `text` as it stands, once the program is ready for it."""
        self._paced(lambda: self._tmux("send-keys", "-t", "t", "-l", text), text == "\x1b", timeout)

    def _paced(self, send, lone_esc, timeout):
        pid = self.program_pid()
        try:
            stopped = pid is not None and process_state(pid) == "T"
        except OSError:
            pid = None
        if pid is None or stopped:
            send()  # no program of ours reads the pane (a shell does)
            return
        if not hasattr(self, "_pacing"):
            self._pacing = KeyPacing()
        tty = self.info("#{pane_tty}")

        def ended():
            try:
                return process_state(pid) == "Z"
            except OSError:
                return True
        self._pacing.send(pid, b"\x1b" if lone_esc else b"", lambda _: send(), lambda: tty, ended,
                          lambda: time.sleep(0.01), timeout, self.capture)

    def program_pid(self):
        """The process of the pane that runs one of the built programs (the pane's
        own, or one its shell started), found by who started it and what it
        runs; None once there is none."""
        try:
            pane = int(self.info("#{pane_pid}"))
        except ValueError:
            return None
        if self.info("#{pane_dead}") == "1":
            return None
        built = os.path.realpath(BIN) + os.sep
        todo = [pane]
        while todo:
            pid = todo.pop(0)
            try:
                if os.path.realpath(f"/proc/{pid}/exe").startswith(built):
                    return pid
            except OSError:
                continue
            todo.extend(children(pid))
        return None

    def capture(self, escapes=False):
        args = ["capture-pane", "-p", "-t", "t"] + (["-e"] if escapes else [])
        return self._tmux(*args)

    def info(self, fmt):
        return self._tmux("display", "-p", "-t", "t", fmt).strip()

    def cursor(self):
        x, y, flag = self.info("#{cursor_x} #{cursor_y} #{cursor_flag}").split()
        return int(x), int(y), flag == "1"

    def alternate_on(self):
        return self.info("#{alternate_on}") == "1"

    def wait_for(self, text, timeout=10):
        def shown():
            screen = self.capture()
            found = re.search(text, screen) if isinstance(text, re.Pattern) else text in screen
            return screen if found else None
        return wait_until(shown, timeout, lambda: f"{text!r}; screen:\n{self.capture()}")

    def exit_status(self, timeout=10):
        def status():
            # tmux can mark the pane dead before it has reaped the program;
            # the status is there once it has.
            if self.info("#{pane_dead}") != "1":
                # tmux may not even have marked the pane dead: the program's own ended state tells.
                return ended_status(self.info("#{pane_pid}"))
            return self.info("#{pane_dead_status}").strip() or ended_status(self.info("#{pane_pid}"))
        return int(wait_until(status, timeout, lambda: "the program to end; screen:\n" + self.capture()))

    def close(self):
        subprocess.run(["tmux", "-L", self.socket, "kill-server"], capture_output=True)


def shlex_quote(s):
    import shlex
    return shlex.quote(s)


# ---- Terminal states for the screen kit's tests: modes, size, process state ----

def wait_until(condition, timeout=10, what="a condition"):
    """Polls `condition` until it gives a true value, which it returns. `what`
    names the state waited for; a callable is asked only on a time out (for
    example to show the screen as it was then)."""
    deadline = time.time() + timeout
    while True:
        got = condition()
        if got:
            return got
        if time.time() > deadline:
            raise AssertionError(f"timed out waiting for {what() if callable(what) else what}")
        time.sleep(0.02)


# System calls in which a process waits for input (read, poll, select and
# their kin), by the numbers of the process's own architecture: a 32-bit
# process on a 64-bit kernel reports the numbers of its own kind.
_WAITING_CALLS = {
    "x86_64": {0, 7, 23, 232, 270, 271, 281},  # read poll select epoll_wait pselect6 ppoll epoll_pwait
    "i386": {3, 168, 82, 142, 256, 308, 309, 319, 413, 414},  # read poll select _newselect epoll_wait
                                                            # pselect6 ppoll epoll_pwait pselect6/ppoll_time64
    "aarch64": {63, 72, 73, 22},               # read pselect6 ppoll epoll_pwait
}
_READ = {"x86_64": 0, "i386": 3, "aarch64": 63}
_POLL = {"x86_64": 7, "i386": 168}                 # poll(fds, n, timeout)
_PPOLL = {"x86_64": {271}, "i386": {309, 414}, "aarch64": {73}}  # ppoll(fds, n, timespec, ...)

# ELF machine numbers of the architectures above.
_ELF_MACHINES = {3: "i386", 62: "x86_64", 183: "aarch64"}


def process_architecture(pid):
    """The architecture of a process's program, from its ELF header (a 32-bit
    program on a 64-bit machine is i386, whatever the machine says)."""
    import platform
    try:
        with open(f"/proc/{pid}/exe", "rb") as f:
            header = f.read(20)
        if header[:4] == b"\x7fELF":
            machine = int.from_bytes(header[18:20], "little" if header[5] == 1 else "big")
            return _ELF_MACHINES.get(machine, platform.machine())
    except OSError:
        pass
    return platform.machine()


def _waits_without_time_limit(fields, arch=None):
    """Whether the system call in /proc/PID/syscall's fields waits for input with
    no time limit: a read, a poll with timeout -1, a ppoll with no timespec."""
    import platform
    arch = arch or platform.machine()
    call = int(fields[0])
    if call == _READ.get(arch):
        return True
    if call == _POLL.get(arch):
        return int(fields[3], 16) in (0xFFFFFFFF, 0xFFFFFFFFFFFFFFFF)
    return call in _PPOLL.get(arch, set()) and int(fields[3], 16) == 0


def waiting_for_input(pid):
    """Whether the process is asleep in a read or a poll: it has written what it
    had to write and waits for input (a key)."""
    try:
        if process_state(pid) != "S":
            return False
        with open(f"/proc/{pid}/syscall") as f:
            call = f.read().split()[0]
    except (OSError, IndexError):
        return False
    return call.isdigit() and int(call) in _WAITING_CALLS.get(process_architecture(pid), set())


def children(pid):
    """The process IDs of a process's children."""
    try:
        with open(f"/proc/{pid}/task/{pid}/children") as f:
            return [int(p) for p in f.read().split()]
    except OSError:
        return []


def child_running(parent, exe, timeout=10):
    """The child of the process `parent` (one the test started) that runs the
    program file `exe`, once there is one: found by who started it and what it
    runs, never by a name another run could share."""
    want = os.path.realpath(exe)
    found = []

    def look():
        for c in children(parent):
            try:
                if os.path.realpath(f"/proc/{c}/exe") == want:
                    found.append(c)
                    return True
            except OSError:
                pass
        return False
    wait_until(look, timeout, f"{os.path.basename(exe)} started by process {parent}")
    return found[0]


def process_state(pid):
    """The state letter of a process (R, S, T for stopped, ...)."""
    with open(f"/proc/{pid}/stat") as f:
        return f.read().rsplit(")", 1)[1].split()[0]


# The ioctl that gives a pseudo-terminal master's slave number (Linux).
_TIOCGPTN = 0x80045430


def read_count(pid):
    """How many read calls a process has completed so far."""
    with open(f"/proc/{pid}/io") as f:
        return int(next(line for line in f if line.startswith("syscr:")).split()[1])


def voluntary_switches(pid):
    """How many times a process has gone to sleep of its own accord (in a wait)."""
    with open(f"/proc/{pid}/status") as f:
        return int(next(line for line in f if line.startswith("voluntary_ctxt_switches:")).split()[1])


def terminal_state(path):
    """(raw, unread): whether the terminal at `path` is in raw mode (no line
    editing, no echo, no signals from keys) and how many bytes of input wait
    in it unread."""
    import array
    import fcntl
    import termios
    fd = os.open(path, os.O_RDWR | os.O_NOCTTY | os.O_NONBLOCK)
    try:
        raw = termios.tcgetattr(fd)[3] & (termios.ICANON | termios.ECHO | termios.ISIG) == 0
        unread = array.array("i", [0])
        fcntl.ioctl(fd, termios.FIONREAD, unread)
    finally:
        os.close(fd)
    return raw, unread[0]


class KeyPacing:
    """What a key waits for, instead of pauses: before it is sent, the terminal
    in the program's raw mode (a Ctrl-C before it would be a signal) and the
    program asleep waiting for input; after it is sent, the key taken in (the
    program has made a read since it was sent, and no byte of it waits unread
    in the terminal) and the program asleep waiting for input again, done
    with what the key made it do, or ended. After a lone Esc, whose meaning
    depends on what follows it within the console's short wait for the rest
    of a sequence, that wait must be over too: the program waits without a
    time limit, or has left the timed wait it was first seen in."""

    def __init__(self):
        self.reads = None       # the read count just before the last key was sent
        self.after_esc = False
        self.esc_wait = None    # voluntary switches when first seen in a timed wait after an Esc

    def _state(self, pid, tty, need_raw):
        """Why the program is not ready yet, or None when it is."""
        try:
            raw, unread = terminal_state(tty())
            if need_raw and not raw:
                return "the terminal's raw mode"
            if self.reads is not None and read_count(pid) <= self.reads:
                return "the key before to be read"
            if unread:
                return f"the key before to be read ({unread} bytes unread)"
            if not waiting_for_input(pid):
                return "the program to wait for input"
            if self.after_esc:
                with open(f"/proc/{pid}/syscall") as f:
                    fields = f.read().split()
                if not _waits_without_time_limit(fields, process_architecture(pid)):
                    switches = voluntary_switches(pid)
                    if self.esc_wait is None:
                        self.esc_wait = switches
                    if switches <= self.esc_wait:
                        return "the console's wait for the rest of a sequence after Esc to end"
        except (OSError, StopIteration, ValueError, IndexError) as e:
            return f"the program's state ({e})"
        return None

    def _wait(self, pid, tty, need_raw, ended, step, timeout, shown, when):
        deadline = time.time() + timeout
        while True:
            why = self._state(pid, tty, need_raw)
            if why is None or ended():
                return
            if time.time() > deadline:
                raise AssertionError(f"timed out {when}, waiting for {why}; shown:\n{shown()}")
            step()

    def send(self, pid, data, write, tty, ended, step, timeout, shown):
        """Sends one key (data: its bytes, or b"\\x1b" for a lone Esc whatever
        `write` sends) with the waits before and after it."""
        self.reads, self.after_esc, self.esc_wait = None, False, None
        self._wait(pid, tty, True, ended, step, timeout, shown, "before sending a key")
        reads = read_count(pid)
        write(data)
        self.reads, self.after_esc = reads, data == b"\x1b"
        self._wait(pid, tty, False, ended, step, timeout, shown, f"after sending the key {data!r}")


def sigil_changed_copy(data):
    """What sigil's second copy holds: the character at or after the middle of
    `data` (the first from 32 up) one code higher."""
    pos = len(data) // 2
    while data[pos] < 32:
        pos += 1
    out = bytearray(data)
    out[pos] = (out[pos] + 1) & 0xFF
    return bytes(out)


def tmux_pane_tty(t):
    return t.info("#{pane_tty}")


def tmux_raw(t):
    """Whether the pane's terminal is in raw mode (no line editing, no echo)."""
    import termios
    fd = os.open(tmux_pane_tty(t), os.O_RDWR | os.O_NOCTTY)
    try:
        lflag = termios.tcgetattr(fd)[3]
    finally:
        os.close(fd)
    return not lflag & (termios.ICANON | termios.ECHO)


def tmux_resize(t, cols, rows):
    t._tmux("resize-window", "-t", "t", "-x", str(cols), "-y", str(rows))
    wait_until(lambda: t.info("#{pane_width} #{pane_height}") == f"{cols} {rows}", what=f"a {cols}x{rows} pane")


# Modes a program may switch on, the bytes that switch each on and off.
TERMINAL_MODES = {
    "the alternate screen": (b"\x1b[?1049h", b"\x1b[?1049l"),
    "a hidden cursor": (b"\x1b[?25l", b"\x1b[?25h"),
    "the mouse reports": (b"\x1b[?1000h", b"\x1b[?1000l"),
}


def modes_left_on(output):
    """The modes a program's output leaves on: those whose last switch is the one on."""
    return [mode for mode, (on, off) in TERMINAL_MODES.items() if output.rfind(on) > output.rfind(off)]


def tmux_mouse_modes(t):
    """Whether the pane's program has mouse reports (?1000) and their SGR form (?1006) on."""
    return t.info("#{mouse_standard_flag} #{mouse_sgr_flag}")


# ---- A tmux capture with its colours, as the PC's cells ----

# PC colour numbers and the terminal's: black, blue, green, cyan, red, magenta, brown, grey.
PC_OF_ANSI = {0: 0, 4: 1, 2: 2, 6: 3, 1: 4, 5: 5, 3: 6, 7: 7}
SGR = re.compile(r"\x1b\[([0-9;]*)m")


def screen_cells(capture):
    """The capture of `tmux capture-pane -e -p` as rows of (character, attribute),
    the attribute rebuilt from the colours (the terminal's defaults read as 7 on 0)."""
    rows = []
    fg, bg, bold, blink = 7, 0, False, False
    for line in capture.split("\n"):
        row, pos = [], 0
        for m in list(SGR.finditer(line)) + [None]:
            text = line[pos:m.start()] if m else line[pos:]
            for ch in text:
                bright = fg >= 8 or bold
                row.append((ch, (fg & 7) | (8 if bright else 0) | (bg << 4) | (0x80 if blink else 0)))
            if not m:
                break
            pos = m.end()
            codes = [int(c) if c else 0 for c in m.group(1).split(";")] or [0]
            i = 0
            while i < len(codes):
                c = codes[i]
                if c == 0:
                    fg, bg, bold, blink = 7, 0, False, False
                elif c == 1:
                    bold = True
                elif c == 22:
                    bold = False
                elif c == 5:
                    blink = True
                elif c == 25:
                    blink = False
                elif 30 <= c <= 37:
                    fg = PC_OF_ANSI[c - 30]
                elif c == 39:
                    fg = 7
                elif 90 <= c <= 97:
                    fg = PC_OF_ANSI[c - 90] + 8
                elif 40 <= c <= 47:
                    bg = PC_OF_ANSI[c - 40]
                elif c == 49:
                    bg = 0
                elif c in (38, 48):
                    raise AssertionError(f"unexpected extended colour in {m.group(0)!r}")
                i += 1
        rows.append(row)
    return rows
