"""Every way out by a signal, a stop or a lost terminal, in real terminals:
each signal whose default action ends a program sent to weaver, sigil and
palette at a pause (all at once, each in a tmux window of its own), a program
stopped twice at sigil's question, a console read that fails, the switch to
raw mode and of the terminal modes held back with a signal inside them, and an
exception out of main."""
import os
import pty
import re
import resource
import select
import shutil
import signal
import subprocess
import sys
import termios
import time
import unittest

from harness import (SANITIZE, SOURCE, Pty, base_env, cannot_run, default_signals, modes_left_on, process_state,
                     program, scratch_folder, shlex_quote, snapshot, wait_until, waiting_for_input)

TIMEOUT = 90 if SANITIZE else 30
EARLIER = "EARLIER-CONTENT-OF-THE-TERMINAL"
SIGIL_SOURCE = b"".join(f"line {n:03d}: some text to copy\n".encode() for n in range(60))
SIGIL_QUESTION = "Delete the copied test files (Y/n)?"
WEAVER_DATA = os.path.join(SOURCE, "programs", "weaver", "WEAVER.DAT")
CLOCK = {"TEXTMODES_FIXED_CLOCK": "2026-01-01 13:45:07.89"}
WEAVER_SCRATCH = "07590D2E.$$$"   # weaver's scratch copy at that clock
WEAVER_PAUSE = "Any key to continue..."

# Every signal whose default action ends a program (SIGPIPE and SIGXFSZ
# aside: the programs ignore them and see write errors instead).
ENDING_SIGNALS = [signal.SIGHUP, signal.SIGINT, signal.SIGQUIT, signal.SIGILL, signal.SIGTRAP, signal.SIGABRT,
                  signal.SIGBUS, signal.SIGFPE, signal.SIGUSR1, signal.SIGSEGV, signal.SIGUSR2, signal.SIGALRM,
                  signal.SIGTERM, signal.SIGSTKFLT, signal.SIGXCPU, signal.SIGVTALRM, signal.SIGPROF, signal.SIGIO,
                  signal.SIGPWR, signal.SIGSYS, signal.SIGRTMIN, signal.SIGRTMAX]

# A sanitized build's own handlers for faults report and exit 1; they are
# left out here so that the program's handling is what is seen (the unit
# tests show a handler installed before start-up still runs).
NO_FAULT_HANDLERS = {"ASAN_OPTIONS": "detect_leaks=1:abort_on_error=0:handle_segv=0:handle_sigbus=0:handle_sigfpe=0"}

# Runs the program given in its arguments, then reports how it ended (a
# negative number: the signal it died by) and stays, so that the terminal
# can be read afterwards.
WAITER = ("import signal, subprocess, sys\n"
          "def default_signals():\n"
          "    for sig in set(range(1, signal.NSIG)) - {signal.SIGKILL, signal.SIGSTOP}:\n"
          "        try: signal.signal(sig, signal.SIG_DFL)\n"
          "        except (OSError, ValueError): pass\n"
          "r = subprocess.run(sys.argv[1:], preexec_fn=default_signals)\n"
          "print('EXIT=%d' % r.returncode, flush=True)\n"
          "signal.pause()\n")


def terminal_raw(tty):
    """Whether a terminal is in raw mode (no line editing, no echo, no signals from keys)."""
    fd = os.open(tty, os.O_RDWR | os.O_NOCTTY)
    try:
        lflag = termios.tcgetattr(fd)[3]
    finally:
        os.close(fd)
    return not lflag & (termios.ICANON | termios.ECHO | termios.ISIG)


def sleeping(pid):
    """Whether a process sleeps (nanosleep, clock_nanosleep): inside a held-back switch."""
    try:
        with open(f"/proc/{pid}/syscall") as f:
            return f.read().split()[0] in ("35", "230")
    except (OSError, IndexError):
        return False


def child_of(pid):
    """The one child of a process (found by its parent's PID, not by name)."""
    try:
        with open(f"/proc/{pid}/task/{pid}/children") as f:
            children = f.read().split()
    except OSError:
        return None
    return int(children[0]) if children else None


class Server:
    """A private tmux server with a window for each program run."""

    def __init__(self):
        if shutil.which("tmux") is None:
            cannot_run("tmux is not installed (or not on PATH)")
        self.socket = f"textmodes-signals-{os.getpid()}-{time.time_ns()}"
        env = base_env()
        env.pop("TMUX", None)
        self.tmux("-f", "/dev/null", "new-session", "-d", "-s", "t", "-x", "80", "-y", "25", env=env)
        for option in (("remain-on-exit", "on"), ("status", "off"), ("default-terminal", "tmux-256color"),
                       ("default-size", "80x25")):
            self.tmux("set-option", "-g", *option)

    def tmux(self, *args, env=None):
        return subprocess.run(["tmux", "-L", self.socket, *args], capture_output=True, text=True,
                              env=env or base_env(), timeout=20).stdout

    def window(self, shell):
        return self.tmux("new-window", "-d", "-P", "-F", "#{window_id}", "-t", "t:", shell).strip()

    def run(self, folder, name, args=(), env=None):
        """A window whose shell writes a line of its own, then runs the program
        under the waiter; the window's id."""
        envs = " ".join(f"{k}={shlex_quote(v)}" for k, v in dict({"TERM": "tmux-256color", "LANG": "C.UTF-8"},
                                                                    **(env or {})).items())
        return self.window(f"cd {shlex_quote(folder)} && ulimit -c 0 && echo {EARLIER} && exec "
                           f"{shlex_quote(sys.executable)} -c {shlex_quote(WAITER)} env {envs} "
                           f"{shlex_quote(program(name))} " + " ".join(shlex_quote(a) for a in args))

    def info(self, window, fmt):
        return self.tmux("display", "-p", "-t", window, fmt).strip()

    def screen(self, window):
        return self.tmux("capture-pane", "-p", "-t", window)

    def keys(self, window, *keys):
        self.tmux("send-keys", "-t", window, *keys)

    def literal(self, window, text):
        self.tmux("send-keys", "-t", window, "-l", text)

    def program_pid(self, window):
        return child_of(int(self.info(window, "#{pane_pid}")))

    def close(self):
        subprocess.run(["tmux", "-L", self.socket, "kill-server"], capture_output=True)


# The programs at a pause: the files the user had, the run's settings, and
# the steps to the pause, each (text to wait for on the screen, keys to send
# then; None: the pause itself).
PALETTE_DIALOGUE = [("Row coordinate", "0\r"), ("Col coordinate", "0\r"), ("Erase panel", "f"),
                    ("Erase cursor", "f"), ("Wrap cursor", "t"), ("Color Panel", None)]
PROGRAMS = {
    "weaver": dict(files={"WEAVER.DAT": ("copy", WEAVER_DATA)}, env=CLOCK, steps=[(WEAVER_PAUSE, None)],
                   made=[WEAVER_SCRATCH]),
    "sigil": dict(files={"sigil.cpp": SIGIL_SOURCE}, env={}, steps=[(SIGIL_QUESTION, None)],
                  made=["SIGIL.CK1", "SIGIL.CK2"]),
    "palette": dict(files={}, env={}, steps=PALETTE_DIALOGUE, made=[], mouse=True),
}


class Run:
    """One program in its window, driven to its pause."""

    def __init__(self, server, name, sig, env=None):
        self.server, self.name, self.sig = server, name, sig
        spec = PROGRAMS[name]
        self.spec = spec
        self.folder = scratch_folder(name, spec["files"])
        self.before = snapshot(self.folder)
        self.window = server.run(self.folder, name, env={**spec["env"], **NO_FAULT_HANDLERS, **(env or {})})
        self.step = 0
        self.pid = None

    def at_pause(self):
        """Advances as far as the screen allows; whether the pause is reached."""
        s = self.server
        steps = self.spec["steps"]
        if self.pid is None:
            self.pid = s.program_pid(self.window)
            if self.pid is None:
                return False
        while self.step < len(steps):
            text, keys = steps[self.step]
            if text not in s.screen(self.window):
                return False
            if keys is None:
                break
            s.literal(self.window, keys)
            self.step += 1
        if not (waiting_for_input(self.pid) and terminal_raw(s.info(self.window, "#{pane_tty}"))):
            return False
        if self.spec.get("mouse") and s.info(self.window, "#{mouse_standard_flag} #{mouse_sgr_flag}") != "1 1":
            return False
        return all(os.path.exists(os.path.join(self.folder, f)) for f in self.spec["made"])

    def sleeping(self):
        return self.pid is not None and sleeping(self.pid)

    def status(self):
        m = re.search(r"EXIT=(-?\d+)", self.server.screen(self.window))
        return int(m.group(1)) if m else None


class EverySignalThatEndsAProgram(unittest.TestCase):
    maxDiff = None

    def test_each_signal_at_a_pause_gives_the_terminal_back_and_leaves_only_the_users_files(self):
        server = Server()
        try:
            runs = [Run(server, name, sig) for name in PROGRAMS for sig in ENDING_SIGNALS]
            pending = list(runs)

            def all_paused():
                pending[:] = [r for r in pending if not r.at_pause()]
                return not pending
            wait_until(all_paused, TIMEOUT, lambda: "every program at its pause; not yet: " + ", ".join(
                f"{r.name} for {r.sig.name}:\n{server.screen(r.window)}" for r in pending[:2]))
            for r in runs:
                if r.spec["made"]:
                    self.assertTrue(all(f in os.listdir(r.folder) for f in r.spec["made"]), r.name)
                os.kill(r.pid, r.sig)
            wait_until(lambda: all(r.status() is not None for r in runs), TIMEOUT, "every program to end")
            for r in runs:
                with self.subTest(program=r.name, signal=r.sig.name):
                    s, w = server, r.window
                    self.assertEqual(r.status(), -r.sig, "ended by the signal itself")
                    self.assertFalse(terminal_raw(s.info(w, "#{pane_tty}")), "the terminal cooked")
                    self.assertEqual(s.info(w, "#{alternate_on}"), "0", "the main screen")
                    self.assertEqual(s.info(w, "#{cursor_flag}"), "1", "the cursor shown")
                    self.assertEqual(s.info(w, "#{mouse_standard_flag} #{mouse_sgr_flag}"), "0 0", "mouse reports off")
                    self.assertIn(EARLIER, s.tmux("capture-pane", "-p", "-J", "-S", "-200", "-t", w),
                                  "the terminal's own screen back")
                    self.assertEqual(snapshot(r.folder), r.before, "only the user's files, as they were")
        finally:
            server.close()


class TerminalModesSwitched(unittest.TestCase):
    """The write that switches one of palette's terminal modes held back (a
    write loaded before the C library's sleeps before and after the real
    one) and a signal sent while the mode is on: before the write that turns
    it off, after the write that turns it on. The terminal is given back all
    the same, since the exit table's bytes and the terminal's mode change as
    one."""

    def test_a_signal_while_a_mode_is_switched(self):
        cases = [  # the switch's bytes, the keys that lead to it from the panel, the mode as tmux shows it on
            ("[?1049h", None, "#{alternate_on}", "1"),                       # the alternate screen entered
            ("[?1000h", None, "#{mouse_standard_flag} #{mouse_sgr_flag}", "1 1"),  # the mouse reports on
            ("[?1000l", "Enter", "#{mouse_standard_flag} #{mouse_sgr_flag}", "1 1"),  # off as the panel closes
        ]
        for switch, keys, mode, on in cases:
            with self.subTest(switch=switch):
                server = Server()
                try:
                    r = Run(server, "palette", signal.SIGTERM,
                            env={"LD_PRELOAD": program("slow_switch.so"), "SLOW_WRITE": switch,
                                 "ASAN_OPTIONS": NO_FAULT_HANDLERS["ASAN_OPTIONS"] + ":verify_asan_link_order=0"})
                    if keys:
                        wait_until(r.at_pause, TIMEOUT, lambda: "the panel; screen:\n" + server.screen(r.window))
                        server.keys(r.window, keys)

                    def inside():
                        if not keys:
                            r.at_pause()   # the switch comes on the way to the panel: the dialogue answered
                        return r.sleeping() and server.info(r.window, mode) == on
                    wait_until(inside, TIMEOUT, lambda: "the held-back switch; screen:\n" + server.screen(r.window))
                    os.kill(r.pid, signal.SIGTERM)
                    wait_until(lambda: r.status() is not None, TIMEOUT, "the program to end")
                    self.assertEqual(r.status(), -signal.SIGTERM)
                    self.assertEqual(server.info(r.window, "#{alternate_on} #{cursor_flag}"), "0 1")
                    self.assertEqual(server.info(r.window, "#{mouse_standard_flag} #{mouse_sgr_flag}"), "0 0")
                    self.assertFalse(terminal_raw(server.info(r.window, "#{pane_tty}")))
                finally:
                    server.close()


class StopsAtSigilsQuestion(unittest.TestCase):
    def test_two_stops_each_give_the_terminal_back_and_keep_the_copies(self):
        server = Server()
        try:
            folder = scratch_folder("sigil", {"sigil.cpp": SIGIL_SOURCE})
            exe = program("sigil")
            w = server.window(f"cd {shlex_quote(folder)} && exec env PS1='$ ' TERM=tmux-256color LANG=C.UTF-8 sh -i")
            tty = server.info(w, "#{pane_tty}")
            shell = int(server.info(w, "#{pane_pid}"))
            wait_until(lambda: "$" in server.screen(w), TIMEOUT, "the shell's prompt")
            server.literal(w, f"{shlex_quote(exe)}\n")
            wait_until(lambda: SIGIL_QUESTION in server.screen(w), TIMEOUT, "the question")
            pid = child_of(shell)
            copies = ["SIGIL.CK1", "SIGIL.CK2", "sigil.cpp"]
            for stop in (1, 2):
                wait_until(lambda: waiting_for_input(pid) and terminal_raw(tty), TIMEOUT, "the key read in raw mode")
                os.kill(pid, signal.SIGTSTP)
                wait_until(lambda: process_state(pid) == "T", TIMEOUT, f"stop {stop}")
                wait_until(lambda: "$" in server.screen(w).split(SIGIL_QUESTION)[-1], TIMEOUT, "the shell's prompt")
                self.assertFalse(terminal_raw(tty), f"cooked while stopped ({stop})")
                self.assertEqual(sorted(os.listdir(folder)), copies, f"a stop removes nothing ({stop})")
                server.literal(w, "fg; echo DONE=$?\n" if stop == 2 else "fg\n")
                wait_until(lambda: process_state(pid) != "T", TIMEOUT, f"continued after stop {stop}")
            wait_until(lambda: waiting_for_input(pid) and terminal_raw(tty), TIMEOUT, "the key read again")
            server.literal(w, "n")
            done = wait_until(lambda: re.search(r"DONE=(\d+)", server.screen(w)), TIMEOUT, "the end")
            self.assertEqual(done.group(1), "0")
            self.assertEqual(sorted(os.listdir(folder)), copies, "the copies kept with n")
        finally:
            server.close()


def switches(pid):
    """How often a process has given up the processor (it woke and slept again)."""
    with open(f"/proc/{pid}/status") as f:
        return int(next(line for line in f if line.startswith("voluntary_ctxt_switches:")).split()[1])


class AStopTheSystemDiscards(unittest.TestCase):
    """A program whose process group no shell of its session watches over (as
    here: the session leader on a terminal of its own) is not stopped by
    SIGTSTP; the terminal it gave back for the stop is taken over again."""

    def test_the_terminal_stays_the_programs(self):
        p = Pty("platform_probe", ["keys"])
        try:
            p.expect("keys» ")
            p.wait_for_input()
            for _ in range(2):
                woken = switches(p.pid)
                os.kill(p.pid, signal.SIGTSTP)
                p.wait_until(lambda: switches(p.pid) > woken and waiting_for_input(p.pid),
                             "the program back at its wait after the signal")
                self.assertNotEqual(process_state(p.pid), "T")
                self.assertTrue(p.raw(), "raw mode taken again")
            p.send(b"aq")
            self.assertEqual(p.wait(), 0)
            self.assertEqual(p.text.split("» ", 1)[-1].split(), ["1E61", "1071"])
        finally:
            p.close()


def spawn(argv, folder, env, *, ignore_hangup=False, controlling=True):
    """A program on a new pseudo-terminal; (pid, master). Without `controlling`
    it has no controlling terminal and the terminal is only its standard handles."""
    master, slave = pty.openpty()
    pid = os.fork()
    if pid == 0:
        try:
            os.close(master)
            os.setsid()
            if controlling:
                import fcntl
                fcntl.ioctl(slave, termios.TIOCSCTTY, 0)
            for fd in (0, 1, 2):
                os.dup2(slave, fd)
            os.chdir(folder)
            resource.setrlimit(resource.RLIMIT_CORE, (0, 0))   # no core dump in the folder
            default_signals()
            if ignore_hangup:
                signal.signal(signal.SIGHUP, signal.SIG_IGN)
            os.execve(argv[0], argv, base_env(dict({"TERM": "xterm-256color"}, **env)))
        finally:
            os._exit(127)
    os.close(slave)
    return pid, master


class Reader:
    """What a program wrote on its pseudo-terminal, read as it comes."""

    def __init__(self, master):
        self.master, self.output = master, b""

    def pump(self):
        while select.select([self.master], [], [], 0)[0]:
            try:
                data = os.read(self.master, 65536)
            except OSError:
                return
            if not data:
                return
            self.output += data

    def shows(self, text):
        self.pump()
        return text.encode() in self.output

    def raw(self):
        return not termios.tcgetattr(self.master)[3] & (termios.ICANON | termios.ECHO | termios.ISIG)


def wait_end(pid):
    def ended():
        got, status = os.waitpid(pid, os.WNOHANG)
        return (os.waitstatus_to_exitcode(status),) if got else None
    return wait_until(ended, TIMEOUT, "the program to end")[0]


class TheConsoleLost(unittest.TestCase):
    """A key read that fails (the terminal's other end closed: EIO) ends the
    program as a hang-up does: exit code 129, what it made removed. With the
    hang-up signal itself let through, the program dies by it."""

    def test_a_failed_read_at_a_pause_is_not_the_end_of_input(self):
        cases = [  # program, ready text, how the hang-up reaches it, the status
            ("sigil", SIGIL_QUESTION, dict(ignore_hangup=True), 129),
            ("sigil", SIGIL_QUESTION, dict(controlling=False), 129),
            ("sigil", SIGIL_QUESTION, dict(), -signal.SIGHUP),
            ("weaver", WEAVER_PAUSE, dict(ignore_hangup=True), 129),
            ("weaver", WEAVER_PAUSE, dict(), -signal.SIGHUP),
        ]
        for name, ready, how, status in cases:
            with self.subTest(program=name, how=how):
                spec = PROGRAMS[name]
                folder = scratch_folder(name, spec["files"])
                before = snapshot(folder)
                pid, master = spawn([program(name)], folder, spec["env"], **how)
                out = Reader(master)
                try:
                    wait_until(lambda: out.shows(ready) and waiting_for_input(pid), TIMEOUT, f"{name} at its pause")
                    self.assertTrue(all(os.path.exists(os.path.join(folder, f)) for f in spec["made"]))
                finally:
                    os.close(master)   # the terminal's other end gone: EIO on the program's read
                self.assertEqual(wait_end(pid), status)
                self.assertEqual(snapshot(folder), before, "what the program made is removed")

    def test_the_end_of_input_at_sigils_question_is_unchanged(self):
        folder = scratch_folder("sigil", PROGRAMS["sigil"]["files"])
        run = subprocess.run([program("sigil")], stdin=subprocess.DEVNULL, capture_output=True, cwd=folder,
                             env=base_env(), timeout=TIMEOUT, start_new_session=True)
        self.assertEqual(run.returncode, 0)   # the end of input is a key: any key but n deletes the copies
        self.assertEqual(sorted(os.listdir(folder)), ["sigil.cpp"])


class RawModeEntered(unittest.TestCase):
    """The switch to raw mode held back (a tcsetattr loaded before the C
    library's sleeps before and after the real one) and a signal sent just
    after the switch: the terminal is cooked afterwards, since the saved modes
    were recorded before it."""

    def test_a_signal_while_raw_mode_is_switched_on(self):
        folder = scratch_folder("platform_probe")
        pid, master = spawn([program("platform_probe"), "wait"], folder,
                            {"LD_PRELOAD": program("slow_switch.so"), "SLOW_RAW": "1",
                             "ASAN_OPTIONS": NO_FAULT_HANDLERS["ASAN_OPTIONS"] + ":verify_asan_link_order=0"})
        out = Reader(master)
        try:
            wait_until(lambda: out.shows("ready") and out.raw() and sleeping(pid), TIMEOUT,
                       "the probe just after its switch to raw mode")
            os.kill(pid, signal.SIGTERM)
            self.assertEqual(wait_end(pid), -signal.SIGTERM)
            self.assertFalse(out.raw(), "the terminal cooked")
        finally:
            os.close(master)


class AnExceptionOutOfMain(unittest.TestCase):
    def test_the_terminal_given_back_then_the_report(self):
        folder = scratch_folder("platform_probe")
        pid, master = spawn([program("platform_probe"), "throw"], folder, NO_FAULT_HANDLERS)
        out = Reader(master)
        try:
            wait_until(lambda: out.shows("ready") and waiting_for_input(pid) and out.raw(), TIMEOUT, "raw mode")
            os.write(master, b"x")
            self.assertEqual(wait_end(pid), -signal.SIGABRT)
            out.pump()
            self.assertFalse(out.raw(), "the terminal cooked")
            self.assertIn(b"terminate called after throwing an instance of 'std::runtime_error'", out.output)
            self.assertEqual(os.listdir(folder), [])
        finally:
            os.close(master)


def spawn_job(argv, folder, env):
    """A program as a shell with job control runs it: a job of its own in the
    foreground of a new pseudo-terminal, whose session leader (standing in
    for the shell) waits for it, so that SIGTSTP really stops it. (leader's
    PID, the program's PID, the master, the terminal's name)."""
    master, slave = pty.openpty()
    name = os.ttyname(slave)
    ready_r, ready_w = os.pipe()
    leader = os.fork()
    if leader == 0:
        try:
            import fcntl
            os.close(master)
            os.close(ready_r)
            os.setsid()
            fcntl.ioctl(slave, termios.TIOCSCTTY, 0)
            job = os.fork()
            if job == 0:
                os.setpgid(0, 0)
                signal.signal(signal.SIGTTOU, signal.SIG_IGN)   # for the switch to the foreground only
                os.tcsetpgrp(slave, os.getpid())
                for fd in (0, 1, 2):
                    os.dup2(slave, fd)
                os.chdir(folder)
                resource.setrlimit(resource.RLIMIT_CORE, (0, 0))
                default_signals()
                os.execve(argv[0], argv, base_env(dict({"TERM": "xterm-256color"}, **env)))
            try:
                os.setpgid(job, job)
            except OSError:
                pass
            os.write(ready_w, str(job).encode() + b"\n")
            _, status = os.waitpid(job, 0)   # stops and continues pass; only the end is waited for
            os._exit(os.waitstatus_to_exitcode(status) & 0xFF)
        finally:
            os._exit(127)
    os.close(slave)
    os.close(ready_w)
    with os.fdopen(ready_r) as r:
        job = int(r.readline())
    return leader, job, master, name


class AStopAndContinueStorm(unittest.TestCase):
    """SIGTSTP and SIGCONT sent in turn as fast as they go while the terminal
    reads no output (its output stopped, as a stalled terminal holds every
    write), ending with SIGCONT: the program runs on with the terminal its own
    again, raw and in the modes it had before the storm, since a stop's
    give-back never comes after a later continue's take-over; and ending the
    program then gives it back whole. For todo at its list and palette at its
    panel, twelve times each."""

    PROGRAMS = {  # files, the steps to the pause and those to the end: (text to wait for, bytes to send)
        "todo": ({"todo.txt": b"milk\neggs\n"}, [("Esc quit", None)], [(None, b"q")]),
        "palette": ({}, [(text, keys.encode() if keys else None) for text, keys in PALETTE_DIALOGUE],
                    [(None, b"\x1b"), ("Again?", b"n"), ("Any key", b"x")]),
    }

    def test_the_program_is_its_terminals_owner_again_after_the_storm(self):
        for name, (files, to_pause, to_end) in self.PROGRAMS.items():
            for run in range(12):
                with self.subTest(program=name, run=run):
                    self.storm(name, files, to_pause, to_end)

    def storm(self, name, files, to_pause, to_end):
        folder = scratch_folder(name, files)
        leader, pid, master, tty = spawn_job([program(name)], folder, NO_FAULT_HANDLERS)
        out = Reader(master)
        slave = os.open(tty, os.O_RDWR | os.O_NOCTTY)
        ended = False
        try:
            for text, keys in to_pause:
                wait_until(lambda: out.shows(text) and out.raw() and waiting_for_input(pid), TIMEOUT,
                           f"{name} at {text!r}")
                if keys:
                    os.write(master, keys)
            paused = modes_left_on(out.output)
            termios.tcflow(slave, termios.TCOOFF)   # the terminal stalls: every write waits
            for _ in range(20):
                os.kill(pid, signal.SIGTSTP)
                os.kill(pid, signal.SIGCONT)
            termios.tcflow(slave, termios.TCOON)

            def settled():
                out.pump()
                return process_state(pid) != "T" and waiting_for_input(pid)
            wait_until(settled, TIMEOUT, f"{name} running and waiting for a key after the storm")
            out.pump()
            self.assertTrue(out.raw(), "raw mode taken again")
            self.assertEqual(modes_left_on(out.output), paused, "the terminal taken over again as it was")
            for text, keys in to_end:
                if text:
                    wait_until(lambda: out.shows(text) and waiting_for_input(pid), TIMEOUT, f"{name} at {text!r}")
                os.write(master, keys)
            self.assertEqual(wait_end(leader), 0)
            ended = True
            out.pump()
            self.assertFalse(out.raw(), "the terminal cooked at the end")
            self.assertEqual(modes_left_on(out.output), [], "every mode given back at the end")
        finally:
            os.close(slave)
            os.close(master)
            if not ended:   # a run that failed leaves nothing running
                for started in (pid, leader):
                    try:
                        os.kill(started, signal.SIGKILL)
                    except ProcessLookupError:
                        pass
                os.waitpid(leader, 0)


if __name__ == "__main__":
    unittest.main()
