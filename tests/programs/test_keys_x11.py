"""Keys in real terminals: a real xterm, urxvt and st on a virtual X server
(Xvfb) run the key-reporting program, xdotool types the same physical keys into
each, and each code the program read is compared with the PC's code for that
key. Each terminal runs under the TERM it sets itself (xterm,
rxvt-unicode-256color, st-256color), with the keypad in the transmit mode its
terminfo entry names, as the console sets it."""
import os
import shutil
import subprocess
import tempfile
import termios
import unittest

from harness import SANITIZE, base_env, program, wait_until

TOOLS = {"Xvfb": "xvfb", "xterm": "xterm", "urxvt": "rxvt-unicode", "st": "stterm", "xdotool": "xdotool"}

# xdotool's key names and the PC's key code; None: the terminal keeps the key for itself and sends nothing
# (Shift-PgUp and Shift-PgDn scroll its history). A triple is (xterm, urxvt, st) where they differ: urxvt sends F11
# and F12 with the bytes of Shift-F1 and Shift-F2, which its TERM reads as Shift-F1 and Shift-F2; st has no
# history, so Shift-PgUp and Shift-PgDn reach the program, and sends Alt-Ins, Alt-Del, Alt-Home, Alt-End,
# Alt-PgUp, Alt-PgDn and Ctrl-Home as the plain keys.
KEYS = [
    ("F1", 0x3B00), ("shift+F1", 0x5400), ("ctrl+F1", 0x5E00), ("alt+F1", 0x6800),
    ("F2", 0x3C00), ("shift+F2", 0x5500), ("ctrl+F5", 0x6200), ("alt+F10", 0x7100), ("F10", 0x4400),
    ("F11", (0x8500, 0x5400, 0x8500)), ("F12", (0x8600, 0x5500, 0x8600)), ("shift+F12", (0x8800, 0x5500, 0x8800)),
    ("Up", 0x4800), ("Down", 0x5000), ("Left", 0x4B00), ("Right", 0x4D00),
    ("shift+Up", 0x4800), ("shift+Down", 0x5000), ("shift+Left", 0x4B00), ("shift+Right", 0x4D00),
    ("ctrl+Up", 0x8D00), ("ctrl+Down", 0x9100), ("ctrl+Left", 0x7300), ("ctrl+Right", 0x7400),
    ("alt+Up", 0x9800), ("alt+Left", 0x9B00),
    ("Insert", 0x5200), ("ctrl+Insert", 0x9200), ("alt+Insert", (0xA200, 0xA200, 0x5200)),
    ("Delete", 0x5300), ("shift+Delete", 0x5300), ("ctrl+Delete", 0x9300), ("alt+Delete", (0xA300, 0xA300, 0x5300)),
    ("Home", 0x4700), ("shift+Home", 0x4700), ("ctrl+Home", (0x7700, 0x7700, 0x4700)),
    ("alt+Home", (0x9700, 0x9700, 0x4700)),
    ("End", 0x4F00), ("shift+End", 0x4F00), ("ctrl+End", 0x7500), ("alt+End", (0x9F00, 0x9F00, 0x4F00)),
    ("Prior", 0x4900), ("shift+Prior", (None, None, 0x4900)), ("ctrl+Prior", 0x8400), ("alt+Prior", (0x9900, 0x9900, 0x4900)),
    ("Next", 0x5100), ("shift+Next", (None, None, 0x5100)), ("ctrl+Next", 0x7600), ("alt+Next", (0xA100, 0xA100, 0x5100)),
    ("Escape", 0x011B), ("Return", 0x1C0D), ("Tab", 0x0F09), ("shift+Tab", 0x0F00), ("BackSpace", 0x0E08),
    ("a", 0x1E61), ("shift+a", 0x1E41), ("ctrl+a", 0x1E01), ("5", 0x0635),
]
TERMINALS = ("xterm", "urxvt", "st")
SENTINEL = "z"
SENTINEL_CODE = "2C7A"


def expected(code, terminal):
    if isinstance(code, tuple):
        code = code[TERMINALS.index(terminal)]
    return [] if code is None else [f"{code:04X}"]


class XServer:
    """Xvfb on a display it picks itself (it tells which once it accepts connections)."""

    def __init__(self):
        r, w = os.pipe()
        self.proc = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
                                     pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                     start_new_session=True)
        os.close(w)
        number = b""
        with os.fdopen(r, "rb") as f:
            while not number.endswith(b"\n"):
                chunk = f.read(1)
                if not chunk:
                    raise AssertionError("Xvfb ended before it took a display")
                number += chunk
        self.env = base_env({"DISPLAY": ":" + number.decode().strip()})

    def close(self):
        self.proc.terminate()
        self.proc.wait(timeout=20)


class Terminal:
    """A terminal on the X server running keycodes, which also writes each code to a file."""

    def __init__(self, x, kind, folder):
        self.x, self.kind = x, kind
        self.report = os.path.join(folder, f"{kind}.txt")
        title = f"textmodes-keys-{kind}-{os.getpid()}"
        exe = program("keycodes")
        if kind == "xterm":
            cmd = ["xterm", "-T", title, "-geometry", "80x25", "-e", exe, self.report]
        elif kind == "urxvt":
            cmd = ["urxvt", "-title", title, "-geometry", "80x25", "-e", exe, self.report]
        else:
            cmd = ["st", "-t", title, "-g", "80x25", "-e", exe, self.report]
        self.proc = subprocess.Popen(cmd, env=x.env, cwd=folder, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                     start_new_session=True)
        self.timeout = 60 if SANITIZE else 20
        found = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", title], env=x.env,
                               capture_output=True, text=True, timeout=self.timeout)
        self.window = found.stdout.split()[0]
        self.wait_for(lambda lines: "ready" in lines, "the ready line")
        self.wait_raw()
        subprocess.run(["xdotool", "windowfocus", "--sync", self.window], env=x.env, check=True, timeout=self.timeout)
        self.seen = 1

    def wait_raw(self):
        """Until keycodes, the terminal's child, has put its terminal in raw mode (its first key read does)."""
        def raw():
            try:
                children = open(f"/proc/{self.proc.pid}/task/{self.proc.pid}/children").read().split()
                for pid in children:  # urxvt has a helper child besides the program
                    if os.path.realpath(f"/proc/{pid}/exe") != os.path.realpath(program("keycodes")):
                        continue
                    fd = os.open(os.readlink(f"/proc/{pid}/fd/0"), os.O_RDWR | os.O_NOCTTY)
                    try:
                        if not termios.tcgetattr(fd)[3] & termios.ICANON:
                            return True
                    finally:
                        os.close(fd)
            except OSError:
                pass
            return False
        wait_until(raw, self.timeout, f"{self.kind}: keycodes to put its terminal in raw mode")

    def lines(self):
        try:
            with open(self.report) as f:
                return f.read().split()
        except FileNotFoundError:
            return []

    def wait_for(self, condition, what):
        def met():
            if self.proc.poll() is not None:
                raise AssertionError(f"{self.kind} ended; report: {self.lines()}")
            return condition(self.lines())
        wait_until(met, self.timeout, lambda: f"{self.kind}: {what}; report: {self.lines()}")

    def codes_of(self, key):
        """The codes reported for one key press, made sure of by the key typed after it."""
        subprocess.run(["xdotool", "key", "--window", self.window, key, SENTINEL], env=self.x.env, check=True,
                       timeout=self.timeout)
        self.wait_for(lambda lines: SENTINEL_CODE in lines[self.seen:], f"the key after {key}")
        lines = self.lines()
        got = lines[self.seen:lines.index(SENTINEL_CODE, self.seen)]
        self.seen = lines.index(SENTINEL_CODE, self.seen) + 1
        return got

    def close(self):
        if self.proc.poll() is None:
            subprocess.run(["xdotool", "key", "--window", self.window, "q"], env=self.x.env, timeout=self.timeout,
                           stderr=subprocess.DEVNULL)
            try:
                self.proc.wait(timeout=self.timeout)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()


class RealTerminals(unittest.TestCase):
    def test_the_same_keys_in_xterm_urxvt_and_st(self):
        missing = [f"{tool} (package {pkg})" for tool, pkg in TOOLS.items() if shutil.which(tool) is None]
        if missing:
            self.fail("not installed: " + ", ".join(missing))
        folder = tempfile.mkdtemp(prefix="textmodes-keys-x11-")
        x = XServer()
        try:
            for kind in TERMINALS:
                t = Terminal(x, kind, folder)
                try:
                    for key, code in KEYS:
                        with self.subTest(terminal=kind, key=key):
                            self.assertEqual(t.codes_of(key), expected(code, kind))
                finally:
                    t.close()
                # keycodes ended at the q; st's own exit code races between the end of its child and its
                # read of the closed terminal (1 when the read comes first), so st's is not counted.
                self.assertEqual(t.lines()[-1:], ["1071"], kind)
                if kind != "st":
                    self.assertEqual(t.proc.returncode, 0, kind)
        finally:
            x.close()
            shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    unittest.main()
