#!/usr/bin/env python3
"""The routine lists of the docs/ pages, made from the public headers.

A page names the headers it documents in a marked section:

    <!-- routines: modules/lists/lists.h -->
    ... (made by this script) ...
    <!-- routines end -->

and may hold an index of the same names near its top:

    <!-- index -->
    ... (made by this script) ...
    <!-- index end -->

The routine list gives every routine, record, constant and variable a header
declares at file scope, by the header's groups ("// ---- Title ----"), each
with its declaration and the header's comment on it, and an anchor of its own
name, so the index (every name, alphabetically) reaches each in one jump.

    docindex.py [--update] [PAGE.md ...]     (default: every page in docs/)

Without --update (or TEXTMODES_UPDATE_EXPECTED=1) it changes nothing and exits
with 1 when a page's lists are not what the headers give, naming the page.
"""
import os
import re
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent

ROUTINES = re.compile(r"<!-- routines: (?P<headers>[^>]*?) -->\n.*?<!-- routines end -->\n", re.S)
INDEX = re.compile(r"<!-- index -->\n.*?<!-- index end -->\n", re.S)

# The caller's place, a defaulted last parameter of many routines, is left out
# of the declarations shown: the caller never writes it.
CALLER_PLACE = re.compile(r",?\s*(pf::)?(CallSite|Here)\s+where\s*=\s*(pf::)?(CallSite|Here)::current\(\)|,?\s*TMX_HERE")
# Words before a declaration that say how it is built or exported, not what it is.
NOT_TYPES = re.compile(r"^(?:TEXTMODES_[A-Z_]+\s+)+")
EXPORT_MARK = re.compile(r"\bTEXTMODES_API\s+")
ATTRIBUTES = re.compile(r"^(?:\[\[[^\]]*\]\]\s*)+")


def strip_line_comment(line):
    """The code of a line and its trailing // comment (outside quotes)."""
    quote = None
    for i, ch in enumerate(line):
        if quote:
            if ch == "\\":
                continue
            if ch == quote:
                quote = None
        elif ch in "\"'":
            quote = ch
        elif line.startswith("//", i):
            return line[:i].rstrip(), line[i + 2:].strip()
    return line.rstrip(), ""


def without_template_head(code):
    """The declaration after its template <...> head, if any."""
    if not code.startswith("template"):
        return code
    depth = 0
    for i, ch in enumerate(code):
        if ch == "<":
            depth += 1
        elif ch == ">":
            depth -= 1
            if depth == 0:
                return code[i + 1:].strip()
    return code


def declared_name(code):
    """The name a file-scope declaration introduces, or None."""
    code = without_template_head(ATTRIBUTES.sub("", NOT_TYPES.sub("", EXPORT_MARK.sub("", code.strip()))))
    m = re.match(r"(?:struct|class|union|enum(?:\s+class)?)\s+(\w+)", code)
    if m:
        return m.group(1)
    m = re.match(r"using\s+(\w+)\s*(?:\[\[.*?\]\]\s*)?=", code)
    if m:
        return m.group(1)
    if code.startswith(("using ", "static_assert", "namespace", "template", "#", "}", "extern \"C\"")):
        return None
    head = re.split(r"[=({\[;]", code, maxsplit=1)
    if len(head) < 2:
        return None
    words = re.findall(r"[A-Za-z_]\w*", head[0])
    if not words or words[-1] in ("operator",):
        return None
    return words[-1]


def split_top(code, sep=","):
    """The parts of `code` between the separators outside (), [], {} and <>."""
    parts, depth, start = [], 0, 0
    for i, ch in enumerate(code):
        if ch in "([{<":
            depth += 1
        elif ch in ")]}>":
            depth -= 1
        elif ch == sep and depth == 0:
            parts.append(code[start:i])
            start = i + 1
    parts.append(code[start:])
    return parts


def declarators(code):
    """(name, declaration) for each name a variable declaration gives (`int a = 1, b = 2;` gives
    a and b, each with the type), or None for another kind of declaration."""
    body = ATTRIBUTES.sub("", NOT_TYPES.sub("", EXPORT_MARK.sub("", " ".join(code.split())))).rstrip(";").strip()
    if re.match(r"(?:template|using|typedef|friend|static_assert|struct|class|union|enum|#)\b", body) \
            or re.search(r"\boperator\b", body):
        return None
    pointer = re.match(r"([^(]*?)\(\s*\*\s*(\w+)\s*\)\s*(\(.*\))\s*(=.*)?$", body)
    if pointer:  # a pointer to a function
        return [(pointer.group(2), f"{pointer.group(1).strip()} (*{pointer.group(2)}){pointer.group(3)}", pointer.group(4))]
    parts = split_top(body)
    first = re.match(r"(.*?)([A-Za-z_]\w*)\s*((?:\[[^\]]*\])*)\s*(=.*|\{.*\})?$", parts[0].strip())
    if not first or "(" in parts[0].split("=")[0]:
        return None
    kind = first.group(1).strip()
    if not kind or kind.endswith("::"):
        return None
    out = [(first.group(2), f"{kind} {first.group(2)}{first.group(3)}", first.group(4))]
    for part in parts[1:]:
        m = re.match(r"\s*([*&]*)\s*([A-Za-z_]\w*)\s*((?:\[[^\]]*\])*)\s*(=.*|\{.*\})?$", part)
        if not m:
            return None
        out.append((m.group(2), f"{kind} {m.group(1)}{m.group(2)}{m.group(3)}", m.group(4)))
    return out


def members(body_lines, public=True):
    """(name, declaration, comment) for each public member of a record's body (`public` tells whether
    it starts so: a struct, not a class): its data members (with their default values), nested types
    and pointers to functions; no member functions or operators."""
    out = []
    comment = []
    tail_column = -1  # where the last member's trailing comment began, for the lines that go on with it
    i = 0
    while i < len(body_lines):
        code, tail = strip_line_comment(body_lines[i])
        stripped = code.strip()
        if not stripped:
            column = body_lines[i].find("//")
            if tail and column == tail_column and out and not comment:
                name, decl, words = out[-1]
                out[-1] = (name, decl, f"{words} {tail}".strip())
            else:
                comment = comment + [tail] if tail else []
                tail_column = -1
            i += 1
            continue
        tail_column = body_lines[i].find("//") if tail else -1
        access = re.match(r"^(public|private|protected)\s*:\s*", stripped)
        if access:
            public = access.group(1) == "public"
            stripped = stripped[access.end():]
            if not stripped:
                i += 1
                continue
        parts, level, tails = [stripped], stripped.count("{") - stripped.count("}"), [tail] if tail else []
        while not (level <= 0 and (parts[-1].endswith(";") or parts[-1].endswith("}"))) and i + 1 < len(body_lines):
            i += 1
            more, more_tail = strip_line_comment(body_lines[i])
            parts.append(more.strip())
            level += more.count("{") - more.count("}")
        i += 1
        statement = " ".join(p for p in parts if p)
        words = " ".join(comment + (tails if not comment else []))
        comment = []
        if not public or re.match(r"(?:static\s+|friend\s+|using\s+)", statement):
            continue
        nested = re.match(r"(enum(?:\s+class)?|struct|union)\s+(\w+)[^{]*\{(.*)\}\s*(\w*)\s*;?$", statement)
        if nested:
            out.append((nested.group(2), f"{nested.group(1)} {nested.group(2)}", words))
            if nested.group(4):
                out.append((nested.group(4), f"{nested.group(2)} {nested.group(4)};", ""))
            continue
        found = declarators(statement)
        if not found:
            continue  # a member function, a constructor, a friend
        for name, decl, init in found:
            value = f" {init}" if init and not init.startswith("{") else (init or "")
            out.append((name, f"{decl}{value};", words))
            words = ""  # the comment of several names on one line goes with the first
    return out


def shown(code):
    """A declaration as the page shows it: one line, no body, no caller's place."""
    code = NOT_TYPES.sub("", EXPORT_MARK.sub("", " ".join(code.split())))
    code = CALLER_PLACE.sub("", code)
    code = code.replace("( ", "(").replace("(,", "(")
    head = ""
    if code.startswith("template"):
        rest = without_template_head(code)
        head, code = code[:len(code) - len(rest)].strip() + " ", rest
    m = re.match(r"(?:struct|class|union)\s+\w+", code)
    if m:
        return head + m.group(0)
    code = head + code
    if code.startswith("using "):
        return code
    # An initialiser or a body is the header's business.
    depth = 0
    for i, ch in enumerate(code):
        if ch == "(":
            depth += 1
        elif ch == ")":
            depth -= 1
        elif depth == 0 and ch in "{=":
            if re.match(r"=\s*delete\b", code[i:]):
                return code[:i].rstrip() + " = delete;"
            return code[:i].rstrip() + ";"
    return code.rstrip(";").rstrip() + ";"


def declarations(header):
    """(group, name, declaration, comment) for each file-scope declaration of a header."""
    lines = (ROOT / header).read_text().split("\n")
    group = ""
    comment = []
    out = []
    i = 0
    depth = 0  # braces open at file scope (namespaces do not count)
    while i < len(lines):
        raw = lines[i]
        stripped = raw.strip()
        m = re.match(r"//\s*-{3,}\s*(.*?)\s*-{3,}\s*$", stripped)
        if m:
            group, comment = m.group(1), []
            i += 1
            continue
        if stripped.startswith("//"):
            comment.append(stripped[2:].strip())
            i += 1
            continue
        if stripped.startswith("#"):
            m = re.match(r"#\s*define\s+(\w+)(\([^)]*\))?(.*)", stripped)
            continued = stripped.endswith("\\")
            while lines[i].rstrip().endswith("\\") and i + 1 < len(lines):
                i += 1  # a macro's continuation lines
            if m and not re.search(rf"^#\s*undef\s+{m.group(1)}\b", "\n".join(lines), re.M):
                # A macro the header keeps (one it undefines again is its own helper).
                value = "" if continued else strip_line_comment(m.group(3))[0].strip()
                decl = f"#define {m.group(1)}{m.group(2) or ''}" + (f" {value}" if value else "")
                out.append((group, m.group(1), decl, " ".join(comment), []))
            comment = []
            i += 1
            continue
        if re.match(r"namespace\s+detail\s*\{", stripped):
            # The layer's helpers, not the user's business: up to the namespace's end.
            while i < len(lines) and not lines[i].startswith("}  // namespace detail"):
                i += 1
            comment = []
            i += 1
            continue
        if not stripped or re.match(r"(inline\s+)?namespace\b.*\{\s*$", stripped) \
                or stripped.startswith("}  // namespace") or stripped == "}" and depth == 0:
            comment = [] if not stripped or stripped.startswith("#") else comment
            i += 1
            continue
        # One statement: up to a ';' at brace depth 0, or the end of a body.
        start = i
        code_parts, trailing = [], []
        level = 0
        while i < len(lines):
            code, tail = strip_line_comment(lines[i])
            code_parts.append(code)
            if tail and not code_parts[1:]:
                trailing.append(tail)  # a comment on the first line only: later ones tell of members
            level += code.count("{") - code.count("}")
            i += 1
            text = code.rstrip()
            if level <= 0 and (text.endswith(";") or text.endswith("}")):
                break
        code = " ".join(p.strip() for p in code_parts)
        name = declared_name(code)
        if name and not name.startswith("_"):
            words = " ".join(comment + ([trailing[0]] if trailing and not comment else []))
            several = declarators(code)
            record = re.match(r"(?:template\s*<.*?>\s*)?(struct|class|union)\s+\w+[^;{]*\{", code)
            if several and len(several) > 1:
                for each, decl, init in several:
                    out.append((group, each, with_value(shown(decl + ";"), init), words))
                    words = ""  # the comment of several names on one line goes with the first
            else:
                body = members(raw_body(lines, start, i), record.group(1) != "class") if record else []
                decl = with_value(shown(code), several[0][2]) if several else shown(code)
                out.append((group, name, decl, words, body))
        comment = []
    return out


def plain_value(init):
    """A constant's value where it is a number or another constant's name (a key's code), as
    ` = 0x1E00`; nothing for any other initialiser."""
    m = re.match(r"=\s*(0x[0-9A-Fa-f]+|\d+|k[A-Z]\w*)\s*$", init or "")
    return f" = {m.group(1)}" if m else ""


def with_value(decl, init):
    """A declaration as shown, with its plain value before the ';'."""
    return decl[:-1] + plain_value(init) + ";" if decl.endswith(";") else decl


def raw_body(lines, start, end):
    """The lines of a record's body: between its opening brace and its closing one."""
    text = "\n".join(lines[start:end])
    return text[text.index("{") + 1:text.rindex("}")].split("\n")


def anchor(header, name, seen):
    """The anchor of a name: the name itself, unless the page has it already."""
    if name not in seen:
        seen.add(name)
        return name
    path = Path(header)
    base = f"{path.parent.name}-{path.stem}-{name}" if path.stem != path.parent.name else f"{path.stem}-{name}"
    candidate, n = base, 1
    while candidate in seen:
        n += 1
        candidate = f"{base}-{n}"
    seen.add(candidate)
    return candidate


def page_lists(page_text):
    """The page with its routine lists and index made afresh."""
    names = []
    seen = set()

    def routines(m):
        headers = m.group("headers").split()
        out = [m.group(0).split("\n", 1)[0], ""]
        for header in headers:
            decls = declarations(header)
            if len(headers) > 1:
                out += ["", f"#### `{header}`", ""]
            group = None
            for g, name, decl, words, *rest in decls:
                if g != group:
                    group = g
                    if g:
                        out += ["", f"*{g}*", ""]
                a = anchor(header, name, seen)
                names.append((name, a))
                line = f"- <a id=\"{a}\"></a>`{decl}`"
                if words:
                    line += f" {words}"
                out.append(line)
                for member, member_decl, member_words in (rest[0] if rest else []):
                    m = anchor(header, f"{name}-{member}", seen)
                    line = f"  - <a id=\"{m}\"></a>`{member_decl}`"
                    if member_words:
                        line += f" {member_words}"
                    out.append(line)
        out += ["", "<!-- routines end -->", ""]
        text = "\n".join(out)
        return re.sub(r"\n{3,}", "\n\n", text)

    text = ROUTINES.sub(routines, page_text)
    if names:
        listed = sorted(set(names), key=lambda n: (n[0].lower(), n[1]))
        index = " · ".join(f"[`{n}`](#{a})" for n, a in listed)
        text = INDEX.sub(lambda m: f"<!-- index -->\nBy name: {index}\n<!-- index end -->\n", text)
    return text


def main(argv):
    update = "--update" in argv or os.environ.get("TEXTMODES_UPDATE_EXPECTED") == "1"
    pages = [Path(a) for a in argv if a != "--update"] or sorted((ROOT / "docs").glob("*.md"))
    stale = []
    for page in pages:
        old = page.read_text()
        new = page_lists(old)
        if new != old:
            if update:
                page.write_text(new)
                print(f"{page}: routine lists written")
            else:
                stale.append(page)
    for page in stale:
        print(f"{page}: the routine lists differ from the headers; "
              f"run tools/docindex.py --update and commit the page", file=sys.stderr)
    return 1 if stale else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
