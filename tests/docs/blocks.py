#!/usr/bin/env python3
"""The README's ways in, run as printed.

Every block of the README and the docs/ pages carries a marker before it
(tests/docs/pages.py sees to that):

    <!-- docs-test: shell in the source tree: LABEL -->   commands run in a copy of the source tree
    <!-- docs-test: shell in the project: LABEL -->       commands run in the user's project
    <!-- docs-test: file NAME[, VARIANT] -->              a file of the user's project
    <!-- docs-test: cmake in place of find_package: LABEL -->
                                                          a CMake fragment put in place of the
                                                          find_package line of the project's CMakeLists.txt
    <!-- docs-test: output of myprog -->                  what the project's program prints
    <!-- docs-test: not run: REASON -->

    blocks.py SCENARIO WORK_DIR

runs one scenario of SCENARIOS in WORK_DIR (emptied first): the blocks taken
verbatim from the pages, run with bash in a scratch folder whose HOME is a
folder of its own, so "$HOME/textmodes" is a scratch prefix. Nothing is
changed in the commands; the only words replaced are the placeholder
addresses of a git repository and of a release archive (PLACEHOLDERS), which
become a scratch repository with the release tag and a scratch archive of the
same tree. The program the project builds is each variant of myprog.cpp in
turn, and each time it must print the output block.
"""
import os
import re
import shutil
import subprocess
import sys
import tarfile
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
FENCE = re.compile(r"^(\s*)```")
MARKER = re.compile(r"^\s*<!-- docs-test: (.+?) -->\s*$")

PLACEHOLDERS = {
    "https://example.org/textmodes.git": "repository",
    "https://example.org/textmodes-2.0.0.tar.gz": "archive",
}
RELEASE_TAG = "v1.0.0"

# scenario: (the source tree's block, the fragment in place of find_package or
# None, [(the project's block, times the program runs in it)])
SCENARIOS = {
    "find_package": ("the library", None, [("find_package", 1), ("pkg-config", 1)]),
    "shared": ("the shared library", None, [("pkg-config with the shared library", 2), ("find_package", 1)]),
    "add_subdirectory": (None, "add_subdirectory", [("from a source tree", 1)]),
    "FetchContent_SOURCE_DIR": (None, "FetchContent SOURCE_DIR", [("from a source tree", 1)]),
    "FetchContent_GIT_REPOSITORY": (None, "FetchContent GIT_REPOSITORY", [("from a source tree", 1)]),
    "FetchContent_URL": (None, "FetchContent URL", [("from a source tree", 1)]),
}


def pages():
    return [ROOT / "README.md"] + sorted((ROOT / "docs").glob("*.md"))


def blocks():
    """Every marked block as (marker, text, where)."""
    found = []
    for page in pages():
        lines = page.read_text().split("\n")
        i = 0
        while i < len(lines):
            m = FENCE.match(lines[i])
            if not m:
                i += 1
                continue
            indent = len(m.group(1))
            before = next((l for l in reversed(lines[:i]) if l.strip()), "")
            marker = MARKER.match(before)
            body = []
            i += 1
            while i < len(lines) and not FENCE.match(lines[i]):
                body.append(lines[i][indent:] if lines[i][:indent].strip() == "" else lines[i])
                i += 1
            i += 1
            where = f"{page.relative_to(ROOT)}"
            found.append((marker.group(1) if marker else None, "\n".join(body) + "\n", where))
    return found


def marked(kind):
    """The blocks whose marker starts with KIND, by the rest of the marker."""
    out = {}
    for marker, text, where in blocks():
        if marker and marker.startswith(kind):
            label = marker[len(kind):].strip()
            if label in out:
                raise SystemExit(f"two blocks are marked '{marker}' ({where})")
            out[label] = text
    return out


def one(kind, label):
    found = marked(kind)
    if label not in found:
        raise SystemExit(f"no block is marked '{kind} {label}'")
    return found[label]


def labels_used():
    """Every (kind, label) the scenarios run: pages.py checks that no run block is left out."""
    used = set()
    for source, fragment, project in SCENARIOS.values():
        if source:
            used.add(("shell in the source tree:", source))
        if fragment:
            used.add(("cmake in place of find_package:", fragment))
        for label, _ in project:
            used.add(("shell in the project:", label))
    return used


def source_files():
    """The source tree's files as it stands: those git would take (changed or new) in a checkout, else every
    file but the builds' and the programs' working folders."""
    if (ROOT / ".git").exists():
        listing = subprocess.run(["git", "-C", str(ROOT), "ls-files", "-z", "--cached", "--others",
                                  "--exclude-standard"], capture_output=True, text=True, check=True).stdout
        return list(filter(None, listing.split("\0")))
    return [str(p.relative_to(ROOT)) for p in ROOT.rglob("*")
            if p.is_file() and p.relative_to(ROOT).parts[0] not in ("build", "run")]


def copy_source(dest):
    """A copy of the source tree, without builds."""
    for name in source_files():
        src = ROOT / name
        if src.is_file() and not src.is_symlink():
            target = dest / name
            target.parent.mkdir(parents=True, exist_ok=True)
            shutil.copy2(src, target)
    for script in ("demo", "check"):
        if (dest / script).exists():
            os.chmod(dest / script, 0o755)


def run(what, text, cwd, env):
    print(f"--- {what} (in {cwd})\n{text}", flush=True)
    result = subprocess.run(["bash", "-e", "-c", text], cwd=cwd, env=env, capture_output=True, text=True)
    if result.returncode != 0:
        raise SystemExit(f"{what} failed with exit code {result.returncode}:\n"
                         f"{result.stdout[-4000:]}\n{result.stderr[-4000:]}")
    return result.stdout


def main(scenario, work):
    source_block, fragment_label, project_blocks = SCENARIOS[scenario]
    if work.exists():
        shutil.rmtree(work)
    home = work / "home"
    home.mkdir(parents=True)
    env = dict(os.environ, HOME=str(home))
    for name in ("PKG_CONFIG_PATH", "LD_LIBRARY_PATH", "CMAKE_PREFIX_PATH", "CXXFLAGS", "LDFLAGS"):
        env.pop(name, None)
    expected = one("output of", "myprog")
    programs = marked("file myprog.cpp")
    if len(programs) < 2:
        raise SystemExit("the first example should be there in both forms, the classic and the layer")
    cmakelists = one("file", "CMakeLists.txt")

    project = work / "myprog"
    project.mkdir()
    if source_block:
        tree = work / "textmodes"
        copy_source(tree)
        run(f"the source tree's block '{source_block}'", one("shell in the source tree:", source_block), tree, env)
    if fragment_label:
        fragment = one("cmake in place of find_package:", fragment_label)
        line = "find_package(textmodes 2.0 REQUIRED)\n"
        if line not in cmakelists:
            raise SystemExit(f"the CMakeLists.txt block has no line {line!r} to replace")
        cmakelists = cmakelists.replace(line, fragment)
        copy_source(project / "external" / "textmodes")
        for placeholder, kind in PLACEHOLDERS.items():
            if placeholder in cmakelists:
                cmakelists = cmakelists.replace(placeholder, local_release(kind, project / "external" / "textmodes",
                                                                           work / "releases"))
    (project / "CMakeLists.txt").write_text(cmakelists)

    for variant, program in sorted(programs.items()):
        (project / "myprog.cpp").write_text(program)
        for label, runs in project_blocks:
            out = run(f"the project's block '{label}' with myprog.cpp{variant}",
                      one("shell in the project:", label), project, env)
            if not out.endswith(expected * runs):
                raise SystemExit(f"the block '{label}' with myprog.cpp{variant} printed\n{out[-2000:]}\n"
                                 f"which does not end with the output block {runs} time(s):\n{expected}")
    if scenario == "shared":
        check_shared(project, env, home)
    print(f"{scenario}: every block ran as printed")
    return 0


def local_release(kind, tree, releases):
    """A scratch git repository holding the tree at the release tag, or an archive of the tree."""
    releases.mkdir(exist_ok=True)
    if kind == "repository":
        repo = releases / "textmodes"
        shutil.copytree(tree, repo)
        git = ["git", "-C", str(repo), "-c", "user.name=docs test", "-c", "user.email=docs@test.invalid"]
        for step in (["init", "-q", "-b", "main"], ["add", "-A"], ["commit", "-q", "-m", "release"], ["tag", RELEASE_TAG]):
            subprocess.run(git + step, check=True, capture_output=True)
        return repo.as_uri()
    archive = releases / "textmodes-2.0.0.tar.gz"
    with tarfile.open(archive, "w:gz") as tar:
        tar.add(tree, arcname="textmodes-2.0.0")
    return archive.as_uri()


def check_shared(project, env, home):
    """What the note on the run-time path is for: without the rpath or LD_LIBRARY_PATH the
    program does not start, and with the rpath it uses the installed shared library."""
    plain = subprocess.run([str(project / "myprog-plain")], cwd=project, env=env, capture_output=True, text=True)
    if plain.returncode != 127 or "libtextmodes" not in plain.stderr:
        raise SystemExit(f"myprog-plain without LD_LIBRARY_PATH ended with {plain.returncode}, "
                         f"not 127 for a missing libtextmodes: {plain.stderr}")
    ldd = subprocess.run(["ldd", str(project / "myprog")], capture_output=True, text=True, check=True).stdout
    if not re.search(r"libtextmodes\.so\.\d+ => " + re.escape(str(home / "textmodes")), ldd):
        raise SystemExit(f"myprog does not use the installed shared library:\n{ldd}")


if __name__ == "__main__":
    if len(sys.argv) != 3 or sys.argv[1] not in SCENARIOS:
        raise SystemExit(f"usage: blocks.py {{{'|'.join(SCENARIOS)}}} WORK_DIR")
    sys.exit(main(sys.argv[1], Path(sys.argv[2])))
