#!/usr/bin/env python3
"""The eight programs of a cross build, run with redirected input and output
beside the same programs of the host build, in the same run: what each one
writes (standard output, standard error, its exit status and the files it
leaves in its folder) must be the same byte for byte, but for the differences
a target's own formats cause, which EXPECTED lists line by line with their
cause.

  compare_programs.py TARGET HOST_BIN TARGET_BIN [EMULATOR ...]
"""
import os
import shutil
import subprocess
import sys
import tempfile

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
CLOCK = {"TEXTMODES_FIXED_CLOCK": "2024-02-29 14:05:09.99"}
ALMANAC = "".join(f"{r}\n" for r in ["1991", "12", "3", "1992", "2", "31", "91", "12", "3", "2024", "12", "32",
                                       "2024", "13", "1", "2024", "0", "15", " 2000 ", "1", "1"])

# name, arguments, standard input, environment, files put in its folder
RUNS = [
    ("weaver", [], b"", CLOCK, {"WEAVER.DAT": ("copy", "programs/weaver/WEAVER.DAT")}),
    ("chains", [], b"", {}, {}),
    ("switches", ["-a=5", "/b:xyz", "-c='two words'", "/d", "-e:"], b"", {}, {}),
    ("switches", ["-a=5", "/b:xyz"], b"", {}, {"DoPop": b""}),
    ("phasor", [], b"", {}, {}),
    ("almanac", [], ALMANAC.encode(), CLOCK, {}),
    ("ranker", [], b"x", {}, {}),
    ("sigil", [], b"n", {}, {"sigil.cpp": ("copy", "programs/sigil/sigil.cpp")}),
    ("palette", [], b"0\n0\nxf?ft\rn", {}, {}),
]

# The lines a target prints otherwise, each with its cause: (program, host
# line, target line). A difference not listed here fails the comparison, and
# so does a listed one that no longer happens.
LONG_DOUBLE_128 = "the 128-bit long double: the angle of 2 pi, one unit in the last place below 2 pi, prints as 360"
POINTERS_32 = ("32-bit pointers: the list node of each switch record takes 16 bytes of the heap, not 24,"
               " so 8 bytes a switch more are free")
EXPECTED = {
    "aarch64": [("phasor", "(1.00 at 330.00°)  (1.00 at 340.00°)   (1.00 at 350.00°)   (1.00 at 0.00°)",
                 "(1.00 at 330.00°)  (1.00 at 340.00°)   (1.00 at 350.00°)   (1.00 at 360.00°)", LONG_DOUBLE_128)],
    "s390x": [("phasor", "(1.00 at 330.00°)  (1.00 at 340.00°)   (1.00 at 350.00°)   (1.00 at 0.00°)",
               "(1.00 at 330.00°)  (1.00 at 340.00°)   (1.00 at 350.00°)   (1.00 at 360.00°)", LONG_DOUBLE_128)],
    "i686": [("switches", "          MaxAvail = 1073739648", "          MaxAvail = 1073739680", POINTERS_32),
             ("switches", "          MemAvail = 1073739648", "          MemAvail = 1073739680", POINTERS_32),
             ("switches", "          MaxAvail = 1073740736", "          MaxAvail = 1073740752", POINTERS_32),
             ("switches", "          MemAvail = 1073741280", "          MemAvail = 1073741288", POINTERS_32)],
}


def run(command, name, args, stdin, env, files):
    folder = tempfile.mkdtemp(prefix=f"textmodes-cross-{name}-")
    try:
        for fname, content in files.items():
            if isinstance(content, tuple):
                shutil.copyfile(os.path.join(SOURCE, content[1]), os.path.join(folder, fname))
            else:
                with open(os.path.join(folder, fname), "wb") as f:
                    f.write(content)
        environment = {k: v for k, v in os.environ.items() if not k.startswith("TEXTMODES_") and k != "LPT1"}
        environment.update({"LANG": "C.UTF-8", "TERM": "xterm"}, **env)
        proc = subprocess.run(command + args, input=stdin, capture_output=True, cwd=folder, env=environment,
                              timeout=300, start_new_session=True)
        left = {}
        for fname in sorted(os.listdir(folder)):
            with open(os.path.join(folder, fname), "rb") as f:
                left[fname] = f.read()
        return {"status": proc.returncode, "stdout": proc.stdout, "stderr": proc.stderr, "files": left}
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def line_differences(a, b):
    la, lb = a.decode("utf-8", "replace").split("\n"), b.decode("utf-8", "replace").split("\n")
    if len(la) != len(lb):
        return None
    return [(x, y) for x, y in zip(la, lb) if x != y]


def main(argv):
    if len(argv) < 4:
        print(__doc__)
        return 2
    target, host_bin, target_bin, emulator = argv[1], os.path.abspath(argv[2]), os.path.abspath(argv[3]), argv[4:]
    if target not in EXPECTED:
        print(f"no table of expected differences for {target}")
        return 2
    expected = {(p, h, t) for p, h, t, _ in EXPECTED[target]}
    seen = set()
    faults = []
    for name, args, stdin, env, files in RUNS:
        for where in (host_bin, target_bin):
            if not os.access(os.path.join(where, name), os.X_OK):
                faults.append(f"{name} is not built in {where}")
        if faults:
            break
        host = run([os.path.join(host_bin, name)], name, args, stdin, env, files)
        other = run(emulator + [os.path.join(target_bin, name)], name, args, stdin, env, files)
        what = f"{name} {' '.join(args)}".strip()
        for part in ("status", "stderr"):
            if host[part] != other[part]:
                faults.append(f"{what}: {part} differs: {host[part]!r} on the host, {other[part]!r} on {target}")
        if sorted(host["files"]) != sorted(other["files"]):
            faults.append(f"{what}: files left {sorted(host['files'])} on the host, {sorted(other['files'])} on {target}")
        outputs = [("standard output", host["stdout"], other["stdout"])]
        outputs += [(f"file {f}", host["files"][f], other["files"].get(f, b"")) for f in host["files"]]
        for label, a, b in outputs:
            if a == b:
                continue
            diffs = line_differences(a, b)
            if diffs is None:
                lines_a, lines_b = a.count(b"\n") + 1, b.count(b"\n") + 1
                faults.append(f"{what}: {label} has {lines_a} lines on the host, {lines_b} on {target}")
                continue
            for h, t in diffs:
                if (name, h, t) in expected:
                    seen.add((name, h, t))
                else:
                    faults.append(f"{what}: {label} differs:\n  host:    {h}\n  {target}: {t}")
        print(f"{target}: {what}: compared")
    for p, h, t in sorted(expected - seen):
        faults.append(f"the expected difference of {p} on {target} did not happen (the table is stale):\n  {t}")
    for f in faults:
        print(f)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
