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

    blocks.py SCENARIO WORK_DIR [-- CHECK...]

runs one way in (a scenario of SCENARIOS) in WORK_DIR (emptied first): the
blocks taken verbatim from the pages, run with bash in a scratch folder whose
HOME is a folder of its own, so "$HOME/textmodes" is a scratch prefix. Nothing
is changed in the commands; the only words replaced are the placeholder
addresses of a git repository and of a release archive (PLACEHOLDERS): the
repository is this source tree's own git repository as it stands, with its
branches and tags (never one made for the test), the archive one of a copy of
the tree. The program the project builds is each variant of myprog.cpp in
turn, and each time it must print the output block.

A way in is built once: CHECK, a command run after the blocks, checks the
same build further (tests/install/: the installed files, more outside
programs, the exports), given -DPREFIX= (the prefix the blocks installed
into), -DPROJECT_DIR= and -DPROJECT_BUILD= (the user's project and its build
folder). Fragments a scenario lists as configured only differ from the built
one in where the library's source comes from: their project is configured (the
source fetched, the target found), not built again.
"""
import os
import re
import shlex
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

# scenario: (the source tree's block, the fragment in place of find_package or
# None, [(the project's block, times the program runs in it)], [fragments
# configured only])
SCENARIOS = {
    "find_package": ("the library", None, [("find_package", 1), ("pkg-config", 1)], []),
    "shared": ("the shared library", None, [("pkg-config with the shared library", 2), ("find_package", 1)], []),
    "add_subdirectory": (None, "add_subdirectory", [("from a source tree", 1)], []),
    "FetchContent": (None, "FetchContent GIT_REPOSITORY", [("from a source tree", 1)],
                     ["FetchContent SOURCE_DIR", "FetchContent URL"]),
}
# The configure step of the project's block "from a source tree", for the
# fragments configured only.
CONFIGURE_ONLY = "cmake -S . -B build"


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
    for source, fragment, project, configured in SCENARIOS.values():
        if source:
            used.add(("shell in the source tree:", source))
        for label in ([fragment] if fragment else []) + configured:
            used.add(("cmake in place of find_package:", label))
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


def run(what, text, cwd, env, echo_output=False):
    print(f"--- {what} (in {cwd})\n{text}", flush=True)
    result = subprocess.run(["bash", "-e", "-c", text], cwd=cwd, env=env, capture_output=True, text=True)
    if result.returncode != 0:
        raise SystemExit(f"{what} failed with exit code {result.returncode}:\n"
                         f"{result.stdout[-4000:]}\n{result.stderr[-4000:]}")
    if echo_output:
        print(result.stdout + result.stderr, flush=True)
    return result.stdout


def main(scenario, work, check):
    source_block, fragment_label, project_blocks, configured = SCENARIOS[scenario]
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
        copy_source(project / "external" / "textmodes")
    (project / "CMakeLists.txt").write_text(in_place_of_find_package(cmakelists, fragment_label, project, work)
                                            if fragment_label else cmakelists)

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

    for label in configured:
        other = work / label.replace(" ", "_")
        other.mkdir()
        copy_source(other / "external" / "textmodes")
        (other / "myprog.cpp").write_text(programs[sorted(programs)[0]])
        (other / "CMakeLists.txt").write_text(in_place_of_find_package(cmakelists, label, other, work))
        run(f"the fragment '{label}', configured", CONFIGURE_ONLY, other, env)

    if check:
        where = [f"-DPREFIX={home / 'textmodes'}", f"-DPROJECT_DIR={project}", f"-DPROJECT_BUILD={project / 'build'}"]
        at = check.index("-P") if "-P" in check else len(check)  # cmake takes its -D settings before -P
        run("the checks of this way in", " ".join(shlex.quote(a) for a in check[:at] + where + check[at:]),
            work, env, echo_output=True)
    print(f"{scenario}: every block ran as printed")
    return 0


def in_place_of_find_package(cmakelists, label, project, work):
    """The project's CMakeLists.txt with the fragment LABEL in place of its find_package line, the
    placeholder addresses made real."""
    fragment = one("cmake in place of find_package:", label)
    line = "find_package(textmodes 2.0 REQUIRED)\n"
    if line not in cmakelists:
        raise SystemExit(f"the CMakeLists.txt block has no line {line!r} to replace")
    cmakelists = cmakelists.replace(line, fragment)
    for placeholder, kind in PLACEHOLDERS.items():
        if placeholder in cmakelists:
            cmakelists = cmakelists.replace(placeholder, local_release(kind, project / "external" / "textmodes",
                                                                       work / "releases"))
    return cmakelists


def local_release(kind, tree, releases):
    """The repository: this source tree's own, as it stands (what the block's GIT_TAG names must be
    there). The archive: one of the tree."""
    if kind == "repository":
        found = subprocess.run(["git", "-C", str(ROOT), "rev-parse", "--path-format=absolute", "--git-common-dir"],
                               capture_output=True, text=True)
        if found.returncode != 0:
            raise SystemExit(f"the FetchContent GIT_REPOSITORY block is run against the source tree's git "
                             f"repository, and {ROOT} is not in one: {found.stderr.strip()}")
        return Path(found.stdout.strip()).as_uri()
    releases.mkdir(exist_ok=True)
    archive = releases / "textmodes-2.0.0.tar.gz"
    if not archive.exists():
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
    args, check = sys.argv[1:], []
    if "--" in args:
        args, check = args[:args.index("--")], args[args.index("--") + 1:]
    if len(args) != 2 or args[0] not in SCENARIOS:
        raise SystemExit(f"usage: blocks.py {{{'|'.join(SCENARIOS)}}} WORK_DIR [-- CHECK...]")
    sys.exit(main(args[0], Path(args[1]), check))
