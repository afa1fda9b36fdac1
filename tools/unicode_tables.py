#!/usr/bin/env python3
"""Makes platform/text/unicode_tables.cpp, the library's one table of character widths, grapheme cluster break
properties and word classes, from the Unicode character database as Debian's unicode-data package installs it
(/usr/share/unicode, Unicode 15.0).

Widths, code point by code point, as terminals draw them:
  0  combining marks (Mn, Me), format characters (Cf) but the soft hyphen and the prepended concatenation marks,
     the Hangul medial vowels and final consonants (U+1160..U+11FF, U+D7B0..U+D7FF), and U+0000;
  2  East Asian wide and full-width characters (W, F), the circled numbers on black squares U+3248..U+324F and the
     Yijing hexagrams U+4DC0..U+4DFF;
  -1 control characters, the line and paragraph separators U+2028 and U+2029, unassigned code points, and the characters newer than Unicode 14.0, which the terminals
     of the day draw 1 or 2 columns wide or drop (the screen routines draw them as U+FFFD);
  1  the rest (private use included).
Grapheme cluster break properties are GraphemeBreakProperty.txt's, with Extended_Pictographic from
emoji/emoji-data.txt as a property of its own. Word classes: letters, marks and digits of every script are word
characters, ideographs are words each by itself, the rest separates words.

  tools/unicode_tables.py            writes the table
  tools/unicode_tables.py --check    fails unless the checked-in table is what the data makes
  --data DIR                         the database's folder (default /usr/share/unicode)
"""
import argparse
import os
import sys

SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "platform", "text", "unicode_tables.cpp")
NEWEST_AGREED_AGE = (14, 0)
MAX = 0x10FFFF

GRAPHEME_PROPERTIES = ["Other", "CR", "LF", "Control", "Extend", "ZWJ", "Regional_Indicator", "Prepend",
                       "SpacingMark", "L", "V", "T", "LV", "LVT", "Extended_Pictographic"]


def records(path):
    """The (first, last, fields) of each line of a database file."""
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            fields = [x.strip() for x in line.split(";")]
            span = fields[0].split("..")
            first = int(span[0], 16)
            last = int(span[-1], 16)
            yield first, last, fields[1:]


def general_categories(data):
    cats = {}
    pending = None
    with open(os.path.join(data, "UnicodeData.txt"), encoding="utf-8") as f:
        for line in f:
            fields = line.rstrip("\n").split(";")
            cp, name, cat = int(fields[0], 16), fields[1], fields[2]
            if name.endswith(", First>"):
                pending = cp
                continue
            if name.endswith(", Last>"):
                for u in range(pending, cp + 1):
                    cats[u] = cat
                pending = None
                continue
            cats[cp] = cat
    return cats


def ages(data):
    age = {}
    for first, last, (value,) in records(os.path.join(data, "DerivedAge.txt")):
        major, minor = value.split(".")
        for u in range(first, last + 1):
            age[u] = (int(major), int(minor))
    return age


def property_set(path, name):
    found = set()
    for first, last, fields in records(path):
        if fields[0] == name:
            found.update(range(first, last + 1))
    return found


def widths(data):
    cats = general_categories(data)
    age = ages(data)
    wide = set()
    for first, last, (value,) in records(os.path.join(data, "EastAsianWidth.txt")):
        if value in ("W", "F"):
            wide.update(range(first, last + 1))
    wide.update(range(0x3248, 0x3250))
    wide.update(range(0x4DC0, 0x4E00))
    prepended = property_set(os.path.join(data, "PropList.txt"), "Prepended_Concatenation_Mark")
    table = [1] * (MAX + 1)
    for u in range(MAX + 1):
        cat = cats.get(u)
        if cat is None or cat == "Cs" or age.get(u, (99, 0)) > NEWEST_AGREED_AGE:
            table[u] = -1
        elif u == 0:
            table[u] = 0
        elif cat in ("Cc", "Zl", "Zp"):
            table[u] = -1
        elif cat in ("Mn", "Me") or (cat == "Cf" and u != 0xAD and u not in prepended):
            table[u] = 0
        elif 0x1160 <= u <= 0x11FF or 0xD7B0 <= u <= 0xD7FF:
            table[u] = 0
        elif u in wide:
            table[u] = 2
    return table


def grapheme_properties(data):
    table = [0] * (MAX + 1)
    for first, last, (value,) in records(os.path.join(data, "auxiliary", "GraphemeBreakProperty.txt")):
        for u in range(first, last + 1):
            table[u] = GRAPHEME_PROPERTIES.index(value)
    pictographic = property_set(os.path.join(data, "emoji", "emoji-data.txt"), "Extended_Pictographic")
    for u in pictographic:
        if table[u] != 0:
            sys.exit(f"U+{u:04X} is Extended_Pictographic and {GRAPHEME_PROPERTIES[table[u]]}: one property per code point")
        table[u] = GRAPHEME_PROPERTIES.index("Extended_Pictographic")
    return table


def word_classes(data):
    cats = general_categories(data)
    ideographic = property_set(os.path.join(data, "PropList.txt"), "Ideographic")
    table = [0] * (MAX + 1)
    for u, cat in cats.items():
        if u in ideographic:
            table[u] = 2
        elif cat[0] in "LMN":
            table[u] = 1
    return table


def ranges(table, default):
    """The runs of equal values other than `default`: (first, last, value)."""
    out = []
    u = 0
    while u <= MAX:
        v = table[u]
        start = u
        while u + 1 <= MAX and table[u + 1] == v:
            u += 1
        if v != default:
            out.append((start, u, v))
        u += 1
    return out


def emit(name, kind, rows, value):
    lines = [f"constexpr {kind} {name}[] = {{"]
    items = [f"{{0x{a:04X}, 0x{b:04X}, {value(v)}}}," for a, b, v in rows]
    line = "   "
    for item in items:
        if len(line) + 1 + len(item) > 118:
            lines.append(line)
            line = "   "
        line += " " + item
    lines.append(line)
    lines.append("};")
    return "\n".join(lines)


def make(data):
    width_rows = ranges(widths(data), 1)
    grapheme_rows = ranges(grapheme_properties(data), 0)
    word_rows = ranges(word_classes(data), 0)
    props = {i: "G::" + p.replace("_", "") for i, p in enumerate(GRAPHEME_PROPERTIES)}
    words = {1: "W::Letter", 2: "W::Ideograph"}
    return "\n".join([
        "// Made by tools/unicode_tables.py from the Unicode 15.0 character database; do not edit, run the script.",
        "#include \"private/unicode_tables.h\"",
        "",
        "namespace tmx::internal {",
        "",
        "using G = GraphemeProperty;",
        "using W = WordClass;",
        "",
        "// Code points whose width is not 1.",
        emit("kWidths", "WidthRange", width_rows, str),
        "",
        "// Code points whose grapheme cluster break property is not Other.",
        emit("kGraphemes", "GraphemeRange", grapheme_rows, props.__getitem__),
        "",
        "// Word characters and ideographs.",
        emit("kWords", "WordRange", word_rows, words.__getitem__),
        "",
        "const std::span<const WidthRange> widthRanges{kWidths};",
        "const std::span<const GraphemeRange> graphemeRanges{kGraphemes};",
        "const std::span<const WordRange> wordRanges{kWords};",
        "",
        "}  // namespace tmx::internal",
        "",
    ])


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--data", default="/usr/share/unicode")
    parser.add_argument("--check", action="store_true")
    parser.add_argument("--output", default=SOURCE)
    args = parser.parse_args()
    for need in ("UnicodeData.txt", "EastAsianWidth.txt", "DerivedAge.txt", "PropList.txt",
                 "emoji/emoji-data.txt", "auxiliary/GraphemeBreakProperty.txt"):
        if not os.path.isfile(os.path.join(args.data, need)):
            sys.exit(f"{os.path.join(args.data, need)} is missing (Debian's package unicode-data installs it)")
    text = make(args.data)
    if args.check:
        with open(args.output, encoding="utf-8") as f:
            if f.read() != text:
                sys.exit(f"{args.output} is not what tools/unicode_tables.py makes from {args.data}: run the script")
        print(f"{args.output} is what the data makes")
        return
    with open(args.output, "w", encoding="utf-8") as f:
        f.write(text)


if __name__ == "__main__":
    main()
