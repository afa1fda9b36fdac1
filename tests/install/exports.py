#!/usr/bin/env python3
"""The names the library gives a program are those its public headers declare.

  exports.py --shared LIB.so... [--static LIB.a...]

- The dynamic symbols a shared library defines (nm -D) are exactly the names
  in exports.txt beside this script.
- The names a static archive defines with external linkage (nm -g) are the
  same names, apart from the library's internal namespaces: nothing else of
  the library's can meet a name of the program's at link time.

Names of the standard library (template instantiations, which keep their own
visibility) are not the library's and are left out.
"""
import argparse
import os
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
LIST = os.path.join(HERE, "exports.txt")
# Namespaces of the library's own, never declared by a public header.
INTERNAL = ("pf::internal::", "pf::testing::", "pf::console::", "textmodes::lsi::", "textmodes::lists::",
            "textmodes::cx::", "textmodes::crcpath::", "textmodes::crci::", "textmodes::dates_detail::",
            "tmx::internal::")
HOW = """A routine, variable or class a public header declares is marked TEXTMODES_API
(platform/runtime/export.h) and named in tests/install/exports.txt, one name a
line as `nm -C` writes it. A module's routines are declared and defined inside
namespace textmodes (a source of a module opens it after its includes), so a
name without textmodes:: in front is one defined outside it. Anything else of
the library's goes into an internal namespace ({internal}) or gets internal
linkage (an anonymous namespace).""".format(internal=", ".join(INTERNAL))


def names(args, files):
    out = subprocess.run(["nm", "-C", "--defined-only", *args, *files], check=True, capture_output=True,
                         text=True).stdout
    found = set()
    for line in out.splitlines():
        parts = line.split(" ", 2)
        if len(parts) != 3 or len(parts[1]) != 1:
            continue  # an archive member's heading, a blank line
        kind, name = parts[1], parts[2]
        if kind == "u" or name.startswith(("std::", "void std::", "DW.ref.")):
            continue  # the standard library's, a unique copy of a header's constant, the unwinder's
        if kind == "W" and "-g" in args:
            continue  # an inline member a source needed a copy of (a type's implicit destructor): weak, made
            #           again by every program that needs it, hidden in the shared libraries
        found.add(name)
    return found


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--shared", nargs="*", default=[])
    ap.add_argument("--static", nargs="*", default=[])
    a = ap.parse_args()
    if not a.shared and not a.static:
        sys.exit("exports.py: no library to check")
    listed = {l.strip() for l in open(LIST) if l.strip() and not l.startswith("#")}
    failed = False
    if a.shared:
        exported = names(["-D"], a.shared)
        extra, missing = sorted(exported - listed), sorted(listed - exported)
        if extra:
            failed = True
            print("Exported by the shared libraries but not in tests/install/exports.txt:\n  " + "\n  ".join(extra))
        if missing:
            failed = True
            print("In tests/install/exports.txt but not exported by the shared libraries:\n  " + "\n  ".join(missing))
    if a.static:
        internal = re.compile(r"^([^ (]+ )?(" + "|".join(map(re.escape, INTERNAL)) + ")")  # a template's return type first
        external = {n for n in names(["-g"], a.static) if not internal.match(n)}
        extra, missing = sorted(external - listed), sorted(listed - external)
        if extra:
            failed = True
            print("Defined with external linkage by the static archives, outside the internal namespaces,\n"
                  "but not in tests/install/exports.txt:\n  " + "\n  ".join(extra))
        if missing:
            failed = True
            print("In tests/install/exports.txt but not defined by the static archives:\n  " + "\n  ".join(missing))
    if failed:
        print(HOW)
        return 1
    print(f"{len(listed)} names, as listed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
