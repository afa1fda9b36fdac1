#!/usr/bin/env python3
"""The README and the docs/ pages hold together.

- every relative link reaches a file of the tree, and every #anchor a heading
  or an <a id> of the page it names (headings make anchors as the hosting
  site's renderer does: lower case, punctuation dropped, blanks to hyphens);
- every fenced block carries a docs-test marker just before it, so the test
  of the command blocks (blocks.py) knows each one: run, a file, or not run
  with its reason; or it names the test that writes it ("made by tests/...");
- the routine lists are what the public headers declare (tools/docindex.py),
  and every public header of the library is listed on some page;
- every name a platform header declares (each constant, routine and type) and
  every public member of its records is on the page that lists the header, as
  the compiler sees the header (clang++'s syntax tree), not as the lists'
  own script reads it;
- every module has its page, in the README's module table, and every program
  its line in docs/programs.md.
"""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tools"))
import docindex  # noqa: E402

sys.path.insert(0, str(ROOT / "tests" / "docs"))
import blocks  # noqa: E402

# The kinds of marker blocks.py reads, and "not run: REASON".
RUN_KINDS = ("shell in the source tree:", "shell in the project:", "cmake in place of find_package:")
OTHER_KINDS = ("file ", "output of ", "not run: ")

FENCE = re.compile(r"^\s*```")
MARKER = re.compile(r"^\s*<!-- docs-test: (.+?) -->\s*$")
# A block a test writes (a screen as text, say) is marked with the test that makes it.
MADE_BY_TEST = re.compile(r"^\s*<!-- .*\bmade by tests/\S+ -->\s*$")
LINK = re.compile(r"\]\(([^)\s]+)\)")


def pages():
    return [ROOT / "README.md"] + sorted((ROOT / "docs").glob("*.md"))


def slug(heading):
    text = re.sub(r"<[^>]+>", "", heading).strip().lower()
    text = re.sub(r"[^\w\- ]", "", text)
    return text.replace(" ", "-")


def outside_code(text):
    """The page's lines outside fenced blocks, as (number, line)."""
    inside = False
    for number, line in enumerate(text.split("\n"), 1):
        if FENCE.match(line):
            inside = not inside
            continue
        if not inside:
            yield number, line


def anchors(page):
    found = set()
    counts = {}
    for _, line in outside_code(page.read_text()):
        m = re.match(r"#{1,6}\s+(.*)", line)
        if m:
            base = slug(m.group(1))
            n = counts.get(base, 0)
            counts[base] = n + 1
            found.add(base if n == 0 else f"{base}-{n}")
        found.update(re.findall(r'<a id="([^"]+)"></a>', line))
    return found


def prose_lines(text):
    """The page's lines with fenced blocks and code spans (which may run over a line end) blanked."""
    lines = text.split("\n")
    kept = dict(outside_code(text))
    prose = "\n".join(kept.get(n, "") for n in range(1, len(lines) + 1))
    prose = re.sub(r"`[^`]*`", lambda m: "\n" * m.group(0).count("\n"), prose)
    return enumerate(prose.split("\n"), 1)


def check_links(page, faults):
    for number, line in prose_lines(page.read_text()):
        for target in LINK.findall(line):
            if re.match(r"[a-z]+:", target):
                continue
            path, _, anchor = target.partition("#")
            dest = (page.parent / path).resolve() if path else page
            if not dest.exists():
                faults.append(f"{page.relative_to(ROOT)}:{number}: the link {target} reaches no file")
            elif anchor and dest.suffix == ".md" and anchor not in anchors(dest):
                faults.append(f"{page.relative_to(ROOT)}:{number}: the link {target} reaches no heading or anchor")


def check_markers(page, faults):
    lines = page.read_text().split("\n")
    inside = False
    for number, line in enumerate(lines, 1):
        if not FENCE.match(line):
            continue
        if not inside:
            before = next((l for l in reversed(lines[:number - 1]) if l.strip()), "")
            if not MARKER.match(before) and not MADE_BY_TEST.match(before):
                faults.append(f"{page.relative_to(ROOT)}:{number}: a block without a docs-test marker before it")
        inside = not inside
    if inside:
        faults.append(f"{page.relative_to(ROOT)}: a block is never closed")


def check_marker_kinds(faults):
    """Every marker is of a kind blocks.py knows, and every block to run is run by a scenario."""
    used = blocks.labels_used()
    for marker, _, where in blocks.blocks():
        if marker is None:
            continue
        kind = next((k for k in RUN_KINDS if marker.startswith(k)), None)
        if kind:
            if (kind, marker[len(kind):].strip()) not in used:
                faults.append(f"{where}: the block '{marker}' is run by no scenario of tests/docs/blocks.py")
        elif not marker.startswith(OTHER_KINDS) or marker == "not run:":
            faults.append(f"{where}: the marker '{marker}' is of no kind tests/docs/blocks.py knows "
                          "(a block not run gives its reason)")


def check_routine_lists(faults):
    listed = set()
    for page in pages():
        text = page.read_text()
        for m in docindex.ROUTINES.finditer(text):
            listed.update(m.group("headers").split())
        if docindex.page_lists(text) != text:
            faults.append(f"{page.relative_to(ROOT)}: the routine lists differ from the headers "
                          "(tools/docindex.py --update writes them)")
    public = public_headers()
    for header in sorted(public - listed):
        faults.append(f"the public header {header} is listed on no page: name it in the <!-- routines: ... --> "
                      "marker of its page (docs/platform.md for the platform's, docs/layer.md for a layer.h) "
                      "and run tools/docindex.py --update")
    for header in sorted(listed - public):
        faults.append(f"a page lists {header}, which is not a public header")


def public_headers():
    text = (ROOT / "CMakeLists.txt").read_text()
    block = re.search(r"set\(TEXTMODES_PUBLIC_HEADERS(.*?)\)", text, re.S).group(1)
    return set(block.split())


# What the syntax tree names: the declarations at namespace scope, and the members of a record.
DECLARATION_KINDS = {"VarDecl", "FunctionDecl", "CXXRecordDecl", "EnumDecl", "TypeAliasDecl", "TypedefDecl",
                     "FunctionTemplateDecl", "ClassTemplateDecl", "VarTemplateDecl"}
MEMBER_KINDS = {"FieldDecl", "EnumDecl", "CXXRecordDecl"}


def compiled_names(header, include):
    """The names `header` declares in the library's namespaces, and "Record-member" for each public
    member of its records, from clang++'s syntax tree of the header alone."""
    names = set()
    for namespace in ("pf::", "tmx::"):
        run = subprocess.run(["clang++", "-std=c++20", "-fsyntax-only", "-Wno-pragma-once-outside-header",
                              "-Xclang", "-ast-dump=json", "-Xclang", "-ast-dump-filter", "-Xclang", namespace,
                              f"-I{include}", "-x", "c++", str(ROOT / header)], capture_output=True, text=True)
        if run.returncode != 0:
            raise SystemExit(f"clang++ could not read {header}:\n{run.stderr[-2000:]}")
        text, decoder, at = run.stdout, json.JSONDecoder(), 0
        while True:
            while at < len(text) and text[at].isspace():
                at += 1
            if at >= len(text):
                break
            node, at = decoder.raw_decode(text, at)
            loc = node.get("loc", {})
            where = loc.get("file") or loc.get("expansionLoc", {}).get("file", "")
            if not where.endswith(header) or node.get("kind") not in DECLARATION_KINDS:
                continue
            if node.get("isImplicit") or not node.get("name"):
                continue
            names.add(node["name"])
            if node["kind"] != "CXXRecordDecl":
                continue
            public = node.get("tagUsed") != "class"
            for member in node.get("inner", []):
                if member.get("kind") == "AccessSpecDecl":
                    public = member.get("access") == "public"
                elif public and member.get("kind") in MEMBER_KINDS and member.get("name") \
                        and not member.get("isImplicit"):
                    names.add(f"{node['name']}-{member['name']}")
    return names


def check_declared_names(faults):
    """Every name a platform header declares, and every public member of its records, has its
    entry on the page that lists the header."""
    if shutil.which("clang++") is None:
        faults.append("clang++ is not installed: the declared names cannot be read from the headers")
        return
    pages_of = {}
    for page in pages():
        for m in docindex.ROUTINES.finditer(page.read_text()):
            for header in m.group("headers").split():
                pages_of[header] = page
    with tempfile.TemporaryDirectory() as include:
        os.makedirs(os.path.join(include, "textmodes"))
        for folder in ("platform", "modules"):
            os.symlink(ROOT / folder, os.path.join(include, "textmodes", folder))
        for header in sorted(h for h in public_headers() if h.startswith("platform/") and h in pages_of):
            page = pages_of[header]
            anchors_there = set(re.findall(r'<a id="([^"]+)"></a>', page.read_text()))
            for name in sorted(compiled_names(header, include)):
                if not any(a == name or a.endswith("-" + name) for a in anchors_there):
                    faults.append(f"{page.relative_to(ROOT)}: {name}, declared by {header}, is not listed "
                                  "(tools/docindex.py --update writes the lists)")


def check_every_module_and_program(faults):
    """Each module folder has its page, linked from the README's module table, and each program its row."""
    readme = (ROOT / "README.md").read_text()
    programs = (ROOT / "docs" / "programs.md").read_text()
    for folder in sorted(p for p in (ROOT / "modules").iterdir() if p.is_dir()):
        if not (ROOT / "docs" / f"{folder.name}.md").exists():
            faults.append(f"the module {folder.name} has no page docs/{folder.name}.md")
        if f"`modules/{folder.name}/` |" not in readme or f"(docs/{folder.name}.md)" not in readme:
            faults.append(f"the README's module table has no row for modules/{folder.name}/ with its page")
    for folder in sorted(p for p in (ROOT / "programs").iterdir() if (p / "ABOUT").exists()):
        if f"`./demo {folder.name}" not in programs:
            faults.append(f"docs/programs.md does not tell how {folder.name} runs")


def main():
    faults = []
    check_every_module_and_program(faults)
    for page in pages():
        check_links(page, faults)
        check_markers(page, faults)
    check_marker_kinds(faults)
    check_routine_lists(faults)
    check_declared_names(faults)
    for fault in faults:
        print(fault)
    print(f"{len(pages())} pages, {len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
