#!/usr/bin/env python3
"""The tree's include rules, read from the sources themselves.

- The library's own headers are included as <textmodes/...> (so no folder of
  a user's include path can stand in for one), or, for a part's or a module's
  private header, as "private/..." from a source beside that private/ folder.
- platform/ holds its parts (terminal, files, runtime, text) and private/,
  the links between them; a part's private header is included by that part
  alone, platform/private/ by the platform alone.
- A module's private header is included by that module alone; programs and
  examples include public headers only.
Tests and benchmarks may reach any private header; they are not checked.
"""
import os
import re
import sys

ROOT = os.environ.get("TEXTMODES_SOURCE") or os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
PARTS = {"terminal", "files", "runtime", "text"}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)

faults = []


def owner(rel):
    """(kind, name) of the code a file belongs to: ('part', 'terminal'), ('module', 'crc'), ..."""
    bits = rel.split("/")
    if bits[0] == "platform":
        return ("part", bits[1]) if bits[1] in PARTS else ("platform", bits[1])
    if bits[0] == "modules":
        return ("module", bits[1])
    return (bits[0], bits[1] if len(bits) > 2 else "")


# Types whose size the library's own build settings change (64-bit file
# offsets and times on 32-bit targets): no public header may name them, or a
# program built without those settings would disagree with the library.
SIZE_SET_BY_BUILD = re.compile(r"\b(off_t|time_t|off64_t|struct\s+stat|struct\s+timespec|struct\s+timeval)\b")


def check(rel, text):
    kind, name = owner(rel)
    if rel.endswith(".h") and rel.startswith(("platform/", "modules/")) and "/private/" not in rel:
        code = re.sub(r"//.*", "", text)
        for m in SIZE_SET_BY_BUILD.finditer(code):
            faults.append(f"{rel}: names {m.group(1)}, whose size the library's build sets; keep it out of the interface")
    here = os.path.dirname(rel)
    for quote, inc in INCLUDE.findall(text):
        if quote == '"':
            if inc.startswith(("platform/", "modules/")):
                faults.append(f'{rel}: "{inc}": the library\'s headers are included as <textmodes/{inc}>')
                continue
            target = os.path.normpath(os.path.join(here, inc))
            if not os.path.exists(os.path.join(ROOT, target)):
                continue  # resolved elsewhere; the build says so if it is wrong
            if "/private/" in f"/{target}" and os.path.dirname(os.path.dirname(target)) != here \
                    and os.path.dirname(target) != here:
                faults.append(f'{rel}: "{inc}" is a private header of another folder')
            continue
        if not inc.startswith("textmodes/"):
            continue
        target = inc[len("textmodes/"):]
        if not os.path.exists(os.path.join(ROOT, target)):
            faults.append(f"{rel}: <{inc}> names no header of the library")
            continue
        bits = target.split("/")
        if "private" not in bits:
            continue
        if bits[0] == "platform" and bits[1] == "private":
            if kind != "part":
                faults.append(f"{rel}: <{inc}> links the platform's parts; only platform/ includes it")
        elif bits[0] == "platform":
            if (kind, name) != ("part", bits[1]):
                faults.append(f"{rel}: <{inc}> is private to platform/{bits[1]}/")
        elif bits[0] == "modules":
            if (kind, name) != ("module", bits[1]):
                faults.append(f"{rel}: <{inc}> is private to modules/{bits[1]}/")


for entry in sorted(os.listdir(os.path.join(ROOT, "platform"))):
    path = os.path.join(ROOT, "platform", entry)
    if os.path.isdir(path) and entry not in PARTS | {"private"}:
        faults.append(f"platform/{entry}/: not one of the platform's parts ({', '.join(sorted(PARTS))}) nor private/")
    if os.path.isfile(path) and entry.endswith((".cpp", ".h")):
        faults.append(f"platform/{entry}: every platform source belongs to one part's folder")

checked = 0
for top in ("platform", "modules", "programs", "examples"):
    for folder, _, names in os.walk(os.path.join(ROOT, top)):
        for n in names:
            if n.endswith((".cpp", ".h")):
                rel = os.path.relpath(os.path.join(folder, n), ROOT)
                with open(os.path.join(ROOT, rel), encoding="utf-8") as f:
                    check(rel, f.read())
                checked += 1

if checked == 0:
    faults.append(f"no sources found under {ROOT}")
for f in faults:
    print(f)
print(f"{checked} sources checked, {len(faults)} faults")
sys.exit(1 if faults else 0)
