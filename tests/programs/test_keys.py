"""Keys from the common terminals, through the console's decoder in a real
pseudo-terminal: every key sequence in each terminal's terminfo entry (the
independent source of what each terminal sends) against the PC's key code,
unknown and broken sequences, whole or split across reads."""
import os
import random
import re
import select
import shutil
import subprocess
import termios
import time
import unittest

from harness import SANITIZE, Pty, run_program, wait_until

# The terminals and their terminfo entries (foot's keys are in its base entry).
TERMINALS = {
    "xterm": "xterm", "xterm-256color": "xterm-256color", "tmux-256color": "tmux-256color", "screen": "screen",
    "rxvt": "rxvt", "rxvt-unicode-256color": "rxvt-unicode-256color", "linux": "linux", "vt220": "vt220",
    "st-256color": "st-256color", "kitty": "kitty", "foot": "foot+base", "alacritty": "alacritty",
    "vte-256color": "vte-256color", "konsole": "konsole", "putty": "putty",
    # Variants of the same terminals under the names their users set, and mlterm.
    "linux-16color": "linux-16color", "konsole-256color": "konsole-256color", "putty-256color": "putty-256color",
    "alacritty-direct": "alacritty-direct", "stterm-256color": "stterm-256color", "mlterm": "mlterm",
}
# Where Shift-F1 and Shift-F2 send the bytes of F11 and F12, TERM decides: these read them as Shift-F1 and Shift-F2.
SHIFTED_F_KEYS = ("rxvt", "linux", "putty")
# Terminals whose kf11.. count the VT220's keys (F11..F20 are 23~..34~), not xterm's modified F1..F12.
VT220_NUMBERING = ("rxvt", "rxvt-unicode-256color", "linux", "linux-16color", "vt220", "putty", "putty-256color")

# The PC's key codes: plain, Shift, Ctrl, Alt.
PAD = {
    "Up": (0x4800, 0x4800, 0x8D00, 0x9800), "Down": (0x5000, 0x5000, 0x9100, 0xA000),
    "Right": (0x4D00, 0x4D00, 0x7400, 0x9D00), "Left": (0x4B00, 0x4B00, 0x7300, 0x9B00),
    "Home": (0x4700, 0x4700, 0x7700, 0x9700), "End": (0x4F00, 0x4F00, 0x7500, 0x9F00),
    "PgUp": (0x4900, 0x4900, 0x8400, 0x9900), "PgDn": (0x5100, 0x5100, 0x7600, 0xA100),
    "Ins": (0x5200, 0x5200, 0x9200, 0xA200), "Del": (0x5300, 0x5300, 0x9300, 0xA300),
}
F_FIRST = {"plain": 0x3B, "shift": 0x54, "ctrl": 0x5E, "alt": 0x68}
F_11 = {"plain": 0x85, "shift": 0x87, "ctrl": 0x89, "alt": 0x8B}
COLUMN = {"plain": 0, "shift": 1, "ctrl": 2, "alt": 3}


def fkey(n, mod="plain"):
    return (F_FIRST[mod] + n - 1) << 8 if n <= 10 else (F_11[mod] + n - 11) << 8


def pad(name, mod="plain"):
    return PAD[name][COLUMN[mod]]


def xterm_mod(param):
    """xterm's modifier parameter (2 Shift, 3 Alt, 5 Ctrl and sums) as the PC's one modifier: Ctrl, then Alt, then Shift."""
    bits = param - 1
    return "ctrl" if bits & 4 else "alt" if bits & 2 else "shift" if bits & 1 else "plain"


PREFIX = "a prefix"  # not a key: the first bytes of a mouse report, sent with the rest of a report

CURSOR_CAPS = {"kcuu1": "Up", "kcud1": "Down", "kcuf1": "Right", "kcub1": "Left", "khome": "Home", "kend": "End",
               "kpp": "PgUp", "knp": "PgDn", "kich1": "Ins", "kdch1": "Del", "kfnd": "Home", "kslt": "End"}
# The extended names: kUP (Shift), kUP3 .. kUP7 (xterm's parameter).
EXTENDED = {"UP": "Up", "DN": "Down", "RIT": "Right", "LFT": "Left", "HOM": "Home", "END": "End", "PRV": "PgUp",
            "NXT": "PgDn", "IC": "Ins", "DC": "Del", "FND": "Home"}
OTHER_CAPS = {"kbs": 0x0E08, "kcbt": 0x0F00, "kcbt2": 0x0F00, "kent": 0x1C0D, "kspd": 0x2C1A,
              "kri": pad("Up", "shift"), "kind": pad("Down", "shift"), "khlp": fkey(5, "shift"),
              "krdo": fkey(6, "shift"), "kmous": PREFIX, "kbeg": None, "kBEG": None}
# The VT100 keypad in application mode, by its SS3 final: the character on the key with the PC's keypad scan
# code, the PF keys as F1..F4; the centre key (E) is no key of the PC's.
KEYPAD_SS3 = {"p": 0x5230, "q": 0x4F31, "r": 0x5032, "s": 0x5133, "t": 0x4B34, "u": 0x4C35, "v": 0x4D36,
              "w": 0x4737, "x": 0x4838, "y": 0x4939, "j": 0x372A, "k": 0x4E2B, "l": 0x332C, "m": 0x4A2D,
              "n": 0x532E, "o": 0x352F, "M": 0x1C0D, "X": 0x0D3D, "P": fkey(1), "Q": fkey(2), "R": fkey(3),
              "S": fkey(4), "E": None}
KEYPAD_CAPS = {"ka1": "Home", "ka2": None, "ka3": "PgUp", "kb1": None, "kb2": "centre", "kb3": None, "kc1": "End",
               "kc2": None, "kc3": "PgDn", "kf0": None}
KEYPAD_CAPS.update({f"kp{d}": None for d in range(10)})
KEYPAD_CAPS.update({f"kp{n}": None for n in ("ADD", "SUB", "MUL", "DIV", "DOT", "CMA", "ZRO", "NUM")})
# Entries that give some caps a meaning of their own.
ST = {"kclr": pad("Del", "ctrl"), "kdl1": pad("Del", "shift"), "ked": pad("End", "ctrl"), "kel": pad("End", "shift"),
      "kil1": pad("Ins", "ctrl"), "krmir": pad("Ins", "shift"),
      # st's entry names ESC [ M as the old mouse report, but with reports off (keycodes has them off) st sends it
      # for Ctrl-Del outside the keypad's transmit mode: the key, and the bytes after it keys of their own.
      "kmous": pad("Del", "ctrl")}
OVERRIDES = {
    "st-256color": ST, "stterm-256color": ST,
    # rxvt's entry gives Ctrl-Shift-arrows the bytes of the arrows in application mode (ESC O A): they are arrows.
    "rxvt": {"kel": pad("End", "ctrl"), "kUP6": pad("Up"), "kDN6": pad("Down"), "kRIT6": pad("Right"),
             "kLFT6": pad("Left")},
    "rxvt-unicode-256color": {"kel": pad("End", "ctrl")},
}

SENTINEL = b"z"
SENTINEL_CODE = "2C7A"
BREAKER = b"\x02"  # Ctrl-B
BREAKER_CODE = "3002"


def unescape(value):
    """A terminfo string value as bytes (\\E, ^X, \\^, \\\\, \\, octal and the letter escapes)."""
    out, i = bytearray(), 0
    letters = {"E": 27, "e": 27, "n": 10, "r": 13, "t": 9, "b": 8, "f": 12, "s": 32, "l": 10, "^": 94, "\\": 92,
               ",": 44, ":": 58}
    while i < len(value):
        c = value[i]
        if c == "\\":
            n = value[i + 1]
            if n.isdigit():
                out.append(int(value[i + 1:i + 4], 8) or 0x80)
                i += 4
                continue
            out.append(letters[n])
            i += 2
        elif c == "^":
            n = value[i + 1]
            out.append(127 if n == "?" else ord(n.upper()) & 0x1F)
            i += 2
        else:
            out.append(ord(c))
            i += 1
    return bytes(out)


def key_caps(entry):
    """The key capabilities of a terminfo entry: name -> bytes."""
    if shutil.which("infocmp") is None:
        raise AssertionError("infocmp is not installed (package ncurses-bin)")
    run = subprocess.run(["infocmp", "-x", "-1", "-q", entry], capture_output=True, text=True)
    if run.returncode != 0:
        raise AssertionError(f"no terminfo entry {entry} (package ncurses-term): {run.stderr.strip()}")
    caps = {}
    for line in run.stdout.splitlines():
        m = re.match(r"^\s+(k\w+)=(.*),$", line)
        if m:
            caps[m.group(1)] = unescape(m.group(2))
    return caps


def vt220_key(term, n, mods):
    """The VT220 keyboard's F1..F20 (F11..F20 are 23~..34~) on the PC: F13..F20 are Shift-F3..Shift-F10, and F11
    and F12 are Shift-F1 and Shift-F2 where TERM says so."""
    if n > 12 or (n > 10 and term.startswith(SHIFTED_F_KEYS)):
        n, mods = n - 10, mods | {"shift"}
    return fkey(n, "ctrl" if "ctrl" in mods else "alt" if "alt" in mods else "shift" if "shift" in mods else "plain")


def expected_code(term, cap, data):
    """The PC key code the test table gives a cap; None for one ignored key. KeyError: a cap the table lacks."""
    if cap in OVERRIDES.get(term, {}):
        return OVERRIDES[term][cap]
    if cap in CURSOR_CAPS:
        return pad(CURSOR_CAPS[cap])
    m = re.fullmatch(r"k(UP|DN|RIT|LFT|HOM|END|PRV|NXT|IC|DC|FND)([3-7]?)", cap)
    if m:
        return pad(EXTENDED[m.group(1)], xterm_mod(int(m.group(2))) if m.group(2) else "shift")
    if cap in OTHER_CAPS:
        return OTHER_CAPS[cap]
    if cap in KEYPAD_CAPS:
        if len(data) == 3 and data[:2] == b"\x1bO":
            return KEYPAD_SS3[chr(data[2])]
        if KEYPAD_CAPS[cap] is None:
            raise KeyError(cap)
        return None if KEYPAD_CAPS[cap] == "centre" else pad(KEYPAD_CAPS[cap])  # the centre key: no PC code
    m = re.fullmatch(r"kf(\d+)", cap)
    if m:
        n = int(m.group(1))
        if term in VT220_NUMBERING and n > 10:
            if n <= 20:
                return vt220_key(term, n, set())
            if term.startswith("rxvt") and n <= 44:  # rxvt's kf21..kf44: Shift-F11, F12; Ctrl-F1..F20; Ctrl-Shift-F11, F12
                if n <= 22:
                    return vt220_key(term, n - 10, {"shift"})
                if n <= 42:
                    return vt220_key(term, n - 22, {"ctrl"})
                return vt220_key(term, n - 32, {"ctrl", "shift"})
            raise KeyError(cap)
        group, key = divmod(n - 1, 12)
        if group > 5:
            raise KeyError(cap)
        return fkey(key + 1, ("plain", "shift", "ctrl", "ctrl", "alt", "alt")[group])
    raise KeyError(cap)


class Reporter:
    """The key-reporting program in a pseudo-terminal under a given TERM: bytes in, the codes it reports out."""

    def __init__(self, term):
        self.p = Pty("keycodes", env={"TERM": term})
        self.timeout = 20 if SANITIZE else 10
        self.p.expect("ready\r?\n", timeout=self.timeout)
        # The first key read sets raw mode; bytes sent before would be the terminal's line input.
        wait_until(lambda: not termios.tcgetattr(self.p.fd)[3] & termios.ICANON, self.timeout,
                   "keycodes to put the terminal in raw mode")
        self.seen = len(self.p.text)

    def keys_of(self, data, split=False):
        """The codes reported for `data`, made sure of by the key after it (the sentinel), which must come too."""
        if split:
            for i in range(len(data)):
                self.p.send(data[i:i + 1])
        else:
            self.p.send(data)
        self.p.send(SENTINEL)
        if not self._until_sentinel(self.timeout):
            raise AssertionError(f"the key after {data!r} was not reported; output:\n{self.p.text[-300:]}")
        return self._take()

    def recover(self):
        """After bytes that may end in a cut-off sequence: a control key ends that sequence at once (one ignored
        key) and is reported itself; the codes reported before it."""
        self.p.send(BREAKER)
        if not self._until_sentinel(self.timeout, BREAKER_CODE):
            raise AssertionError(f"Ctrl-B was not reported; output:\n{self.p.text[-300:]}")
        return self._take(BREAKER_CODE)

    def _until_sentinel(self, timeout, code=SENTINEL_CODE):
        deadline = time.time() + timeout
        while code not in self.p.text[self.seen:].split():
            left = deadline - time.time()
            if left <= 0:
                return False
            if self.p._read(min(left, 0.2)) is None:
                raise AssertionError(f"keycodes ended; output:\n{self.p.text[-2000:]}")
        return True

    def _take(self, code=SENTINEL_CODE):
        got = self.p.text[self.seen:].split()
        assert got and got[-1] == code, got
        self.seen = len(self.p.text)
        return got[:-1]

    def close(self):
        self.p.send(b"q")
        self.p.wait()
        self.p.close()


def hex4(code):
    return [] if code is None else [f"{code:04X}"]


class TerminfoTable(unittest.TestCase):
    """Each key sequence of each terminal's terminfo entry, through the real decoder, against the PC's key code."""

    def test_every_key_of_every_terminal(self):
        for term, entry in TERMINALS.items():
            caps = key_caps(entry)
            with self.subTest(term=term):
                self.assertIn("kf1", caps)
                table = {}
                for cap, data in sorted(caps.items()):
                    try:
                        table[cap] = expected_code(term, cap, data)
                    except KeyError:
                        self.fail(f"{term}: the test table has no key for {cap}={data!r}")
                r = Reporter(term)
                try:
                    for i, (cap, data) in enumerate(sorted(caps.items())):
                        if table[cap] is PREFIX:  # a whole report (SGR or the old form): no key
                            report = data + (b"0;5;5M" if data.endswith(b"<") else b" %%")
                            self.assertEqual(r.keys_of(report), [], f"{term} {cap}={report!r}")
                            continue
                        got = r.keys_of(data, split=i % 3 == 0)
                        self.assertEqual(got, hex4(table[cap]), f"{term} {cap}={data!r}")
                finally:
                    r.close()


class UnknownAndBrokenSequences(unittest.TestCase):
    """Complete sequences that name no key are one ignored key each, whole or in pieces; garbage, cut-off and
    overlong sequences never hang the reader nor take the key after them."""

    def test_unknown_complete_sequences(self):
        rng = random.Random(15)
        known_finals = set("ABCDHFPQRSZabcdM~$^@[") | set(KEYPAD_SS3)
        sequences = [b"\x1b[99~", b"\x1b[?1;2c", b"\x1b[>0;136;0c", b"\x1b[2 q", b"\x1b[200~", b"\x1b[I",
                     b"\x1b[1;5u", b"\x1b[3;5$~", b"\x1bOz", b"\x1b[[F", b"\x1b[<0;0;0M", b"\x1b[M !!",
                     b"\x1b[" + b"9" * 100 + b"~", b"\x1b[" + b"1;" * 50 + b"H"]
        while len(sequences) < 60:  # sequences by the grammar with finals that name no key
            params = "".join(rng.choice("0123456789;:<=>?") for _ in range(rng.randrange(0, 8)))
            inter = "".join(rng.choice(" !\"#%&'()*+,-./") for _ in range(rng.randrange(0, 3)))
            final = rng.choice([chr(c) for c in range(0x40, 0x7F) if chr(c) not in known_finals])
            if params.startswith("<") and final in "Mm":
                continue
            sequences.append(("\x1b[" + params + inter + final).encode())
        r = Reporter("xterm-256color")
        try:
            for i, s in enumerate(sequences):
                self.assertEqual(r.keys_of(s, split=i % 2 == 1), [], s)
                self.assertEqual(r.keys_of(s + b"\x1b[1;5A"), ["8D00"], s)  # the key right after it
        finally:
            r.close()

    def test_garbage_and_cut_off_sequences(self):
        r = Reporter("xterm-256color")
        try:
            # Broken off by a control byte: one ignored key, then that byte's key.
            self.assertEqual(r.keys_of(b"\x1b[12\r"), ["1C0D"])
            self.assertEqual(r.keys_of(b"\x1b[1;\x1b[B"), ["5000"])
            # Broken off by a control key, or cut off and nothing more comes: one ignored key; the key after it
            # reads right.
            for cut in (b"\x1b[", b"\x1b[1;5", b"\x1bO", b"\x1b[<0;3", b"\x1b\x1b[2", b"\x1b[" + b"7" * 100):
                r.p.send(cut)
                self.assertEqual(r.recover(), [], cut)
                self.assertEqual(r.keys_of(b"\x1b[1;3D"), ["9B00"], cut)
            # Random bytes: the reader never hangs, and reads the key after them right.
            rng = random.Random(7)
            for _ in range(30):
                junk = bytes(rng.randrange(256) for _ in range(rng.randrange(1, 40))).replace(b"q", b"").replace(BREAKER, b"")
                r.p.send(junk)
                r.recover()  # the junk's own keys
                self.assertEqual(r.keys_of(b"\x1b[1;3D"), ["9B00"], junk)
        finally:
            r.close()

    def test_cut_off_by_the_end_of_input(self):
        for cut in (b"\x1b[", b"\x1b[1;5", b"\x1bO", b"\x1b[<0;3", b"\x1b\x1b[2", b"\x1b[" + b"7" * 100, b"\x1b"):
            run = run_program("keycodes", stdin=b"a" + cut)
            self.assertEqual(run.rc, 0, cut)
            want = ["ready", "1E61"] + (["011B"] if cut == b"\x1b" else []) + ["0003"]  # then Ctrl-Break
            self.assertEqual(run.text.split(), want, cut)


if __name__ == "__main__":
    unittest.main()
