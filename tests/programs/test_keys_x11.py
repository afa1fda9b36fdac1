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

TOOLS = {"Xvfb": "xvfb", "xterm": "xterm", "urxvt": "rxvt-unicode", "st": "stterm", "mlterm": "mlterm",
         "xdotool": "xdotool", "xclip": "xclip"}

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
EVENT_SENTINEL = "key 2C7A 7A"   # events_probe's line for the sentinel key

# The numeric keypad, as its NumLock says: with it off (as Xvfb starts) the cursor and editing keys, with it on
# the digits and the point; the operators and Enter either way. None: the terminal sends nothing (mlterm has
# nothing for KP_Delete outside the keypad's application mode, which the console no longer enters).
KEYPAD_OFF = [("KP_Up", 0x4800), ("KP_Down", 0x5000), ("KP_Left", 0x4B00), ("KP_Right", 0x4D00),
              ("KP_Home", 0x4700), ("KP_End", 0x4F00), ("KP_Prior", 0x4900), ("KP_Next", 0x5100),
              ("KP_Insert", 0x5200), ("KP_Delete", {"mlterm": None, "other": 0x5300}), ("KP_Enter", 0x1C0D),
              ("KP_Add", 0x0D2B), ("KP_Subtract", 0x0C2D), ("KP_Multiply", 0x092A), ("KP_Divide", 0x352F)]
KEYPAD_ON = [("KP_Down", 0x0332), ("KP_Home", 0x0837), ("KP_Insert", 0x0B30), ("KP_Delete", 0x342E),
             ("KP_Enter", 0x1C0D), ("KP_Add", 0x0D2B)]
KEYPAD_TERMINALS = ("xterm", "urxvt", "st", "mlterm")
TEXT_TERMINALS = ("xterm", "urxvt", "st", "mlterm")
# urxvt takes no key after it asks for the selection under Xvfb (with xclip or xsel as its owner): the paste
# is tried on the others.
PASTE_TERMINALS = ("xterm", "st", "mlterm")


def keypad_code(code, terminal):
    if isinstance(code, dict):
        code = code.get(terminal, code.get("other"))
    return [] if code is None else [f"{code:04X}"]


def hex_text(text):
    return "".join(f"{b:02X}" for b in text.encode("utf-8")) or "-"


def missing_tools(test):
    missing = [f"{tool} (package {pkg})" for tool, pkg in TOOLS.items() if shutil.which(tool) is None]
    if missing:
        test.fail("not installed: " + ", ".join(missing))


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
    """A terminal on the X server running a key-reporting program (keycodes, or events_probe for the new
    programs' event read), which also writes each line it shows to a file."""

    def __init__(self, x, kind, folder, exe_name="keycodes", args=(), sentinel=SENTINEL_CODE, env=None, options=()):
        self.x, self.kind, self.exe_name, self.sentinel = x, kind, exe_name, sentinel
        self.report = os.path.join(folder, f"{kind}-{exe_name}-{len(os.listdir(folder))}.txt")
        title = f"textmodes-keys-{kind}-{exe_name}-{os.getpid()}"
        exe = program(exe_name)
        run = [exe, self.report, *args]
        if kind == "xterm":
            cmd = ["xterm", "-T", title, "-geometry", "80x25", *options, "-e", *run]
        elif kind == "urxvt":
            cmd = ["urxvt", "-title", title, "-geometry", "80x25", "-e", *run]
        elif kind == "mlterm":
            cmd = ["mlterm", "--title", title, "--geometry", "80x25", "-e", *run]
        else:
            cmd = ["st", "-t", title, "-g", "80x25", "-e", *run]
        self.proc = subprocess.Popen(cmd, env={**x.env, **(env or {})}, cwd=folder, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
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
                    if os.path.realpath(f"/proc/{pid}/exe") != os.path.realpath(program(self.exe_name)):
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
        wait_until(raw, self.timeout, f"{self.kind}: {self.exe_name} to put its terminal in raw mode")

    def lines(self):
        try:
            with open(self.report) as f:
                return f.read().splitlines()
        except FileNotFoundError:
            return []

    def wait_for(self, condition, what):
        def met():
            if self.proc.poll() is not None:
                raise AssertionError(f"{self.kind} ended; report: {self.lines()}")
            return condition(self.lines())
        wait_until(met, self.timeout, lambda: f"{self.kind}: {what}; report: {self.lines()}")

    def codes_of(self, *keys, command="key"):
        """The lines reported for key presses (xdotool key KEY..., or type TEXT), made sure of by the key
        typed after them."""
        subprocess.run(["xdotool", command, "--window", self.window, *keys], env=self.x.env, check=True,
                       timeout=self.timeout)
        return self.until_sentinel(f"the key after {keys}")

    def until_sentinel(self, what):
        """The lines reported from the last look on, up to the sentinel key (typed now)."""
        subprocess.run(["xdotool", "key", "--window", self.window, SENTINEL], env=self.x.env, check=True,
                       timeout=self.timeout)
        self.wait_for(lambda lines: self.sentinel in lines[self.seen:], what)
        lines = self.lines()
        got = lines[self.seen:lines.index(self.sentinel, self.seen)]
        self.seen = lines.index(self.sentinel, self.seen) + 1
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
        missing_tools(self)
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


    def test_the_numeric_keypad_works_as_its_numlock_says(self):
        missing_tools(self)
        folder = tempfile.mkdtemp(prefix="textmodes-keys-x11-")
        x = XServer()
        try:
            for kind in KEYPAD_TERMINALS:
                t = Terminal(x, kind, folder)
                try:
                    for key, code in KEYPAD_OFF:
                        with self.subTest(terminal=kind, key=key, numlock="off"):
                            self.assertEqual(t.codes_of(key), keypad_code(code, kind))
                    self.assertEqual(t.codes_of("Num_Lock"), [], kind)
                    try:
                        for key, code in KEYPAD_ON:
                            with self.subTest(terminal=kind, key=key, numlock="on"):
                                self.assertEqual(t.codes_of(key), keypad_code(code, kind))
                    finally:
                        t.codes_of("Num_Lock")   # off again for the next terminal
                finally:
                    t.close()
        finally:
            x.close()
            shutil.rmtree(folder, ignore_errors=True)

    def test_typed_characters_arrive_as_their_text_through_the_event_read(self):
        missing_tools(self)
        folder = tempfile.mkdtemp(prefix="textmodes-keys-x11-")
        x = XServer()
        try:
            for kind in TEXT_TERMINALS:
                t = Terminal(x, kind, folder, "events_probe", sentinel=EVENT_SENTINEL)
                try:
                    got = t.codes_of("\u00e9\u00f1\u20ac\u65e5\U0001F642", command="type")
                    self.assertEqual(got, ["key 0082 C3A9", "key 00A4 C3B1", "key 003F E282AC", "key 003F E697A5",
                                           "key 003F F09F9982"], kind)
                    self.assertEqual(t.codes_of("Down", "Return", "BackSpace"),
                                     ["key 5000 -", "key 1C0D -", "key 0E08 -"], kind)
                finally:
                    t.close()
        finally:
            x.close()
            shutil.rmtree(folder, ignore_errors=True)

    def test_a_paste_from_the_x_selection_is_one_event_with_its_whole_text(self):
        missing_tools(self)
        folder = tempfile.mkdtemp(prefix="textmodes-keys-x11-")
        x = XServer()
        pasted = "milk\neggs\r\nbread\t\u00e9\U0001F642\n"
        owner = subprocess.Popen(["xclip", "-quiet", "-selection", "primary"], stdin=subprocess.PIPE, env=x.env,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
        try:
            owner.stdin.write(pasted.encode("utf-8"))
            owner.stdin.close()
            wait_until(lambda: subprocess.run(["xclip", "-o", "-selection", "primary"], env=x.env,
                                              capture_output=True).stdout == pasted.encode("utf-8"),
                       20, "xclip to own the selection")
            for kind in PASTE_TERMINALS:
                t = Terminal(x, kind, folder, "events_probe", sentinel=EVENT_SENTINEL)
                try:
                    # The terminal sends each LF as CR: CR LF comes as CR CR, one line end.
                    self.assertEqual(t.codes_of("shift+Insert"), ["paste " + hex_text("milk\neggs\nbread\t\u00e9"
                                                                                      "\U0001F642\n")], kind)
                finally:
                    t.close()
        finally:
            owner.kill()
            owner.wait()
            x.close()
            shutil.rmtree(folder, ignore_errors=True)

    def test_an_8_bit_xterm_under_a_locale_the_library_cannot_load(self):
        """xterm without UTF-8 (+u8) sends a typed e acute as the Latin-1 byte 0xE9. Under a locale that is not
        installed, whose name says ISO-8859-1, that is e acute (0x0082); under LANG=C, a locale the library
        cannot read a letter in, it is '?', never nothing."""
        missing_tools(self)
        folder = tempfile.mkdtemp(prefix="textmodes-keys-x11-")
        x = XServer()
        try:
            for locale, code in (("xx_NOWHERE.ISO-8859-1", "0082"), ("C", "003F")):
                t = Terminal(x, "xterm", folder, env={"LANG": locale, "LC_ALL": locale}, options=("+u8",))
                try:
                    self.assertEqual(t.codes_of("caf\u00e9", command="type"), ["2E63", "1E61", "2166", code], locale)
                finally:
                    t.close()
        finally:
            x.close()
            shutil.rmtree(folder, ignore_errors=True)

    def test_a_resize_of_the_window_is_told_with_the_new_size(self):
        missing_tools(self)
        folder = tempfile.mkdtemp(prefix="textmodes-keys-x11-")
        x = XServer()
        try:
            for kind in TEXT_TERMINALS:
                t = Terminal(x, kind, folder, "events_probe", sentinel=EVENT_SENTINEL)
                try:
                    for columns, rows in ((100, 30), (60, 20)):
                        subprocess.run(["xdotool", "windowsize", "--usehints", t.window, str(columns), str(rows)],
                                       env=x.env, check=True, timeout=t.timeout)
                        t.wait_for(lambda lines: f"resize {columns}x{rows}" in lines[t.seen:],
                                   f"the size {columns}x{rows}")
                        self.assertEqual(t.until_sentinel("the key after the resize"), [f"resize {columns}x{rows}"],
                                         kind)
                finally:
                    t.close()
        finally:
            x.close()
            shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    unittest.main()
