#!/usr/bin/env python3
"""Google Benchmark's JSON output as a small SVG line plot: growth curves.

    bench_NAME --benchmark_format=json --benchmark_out=NAME.json   (or --benchmark_out_format=json)
    bench2svg.py NAME.json NAME.svg [--filter REGEX] [--value V ...] [--title TEXT]

Each run's size is the first argument of its name that is a whole number
("heapAlloc/1000", "lsPosUC/worst/4096", "BM_x/1000/real_time"); runs without
one are left out. The runs whose names are the same but for the size make one
line, named with N in the size's place ("lsPosUC/worst/N"), drawn against the
size on a logarithmic scale.

What is drawn up the side, on a logarithmic scale:
- by default the time per item in ns when the runs report items processed
  (1e9 / items_per_second), else the real time per iteration in ns;
- with --value real_time or cpu_time, that time in ns;
- with --value COUNTER, a user counter of the runs as it stands (a benchmark
  that prints its figure beside its reference gives both: --value us --value
  ref_us); several values draw one line each.
Where the runs are repeated, the median of the repetitions is drawn (the
aggregate Google Benchmark reports, or the median of the repetitions
themselves when only they are in the file).

The plot depends on the JSON alone, so the same file always gives the same picture.
"""
import argparse
import json
import math
import re
import statistics
import sys
from xml.sax.saxutils import escape

import svgfile

PLOT_W, H = 300, 340
LEFT, TOP, BOTTOM = 70, 30, 45
LEGEND_CHAR = 6.5  # the legend's width per character, at its font size
COLOURS = ("#1f77b4", "#d62728", "#2ca02c", "#ff7f0e", "#9467bd", "#8c564b", "#e377c2", "#17becf")
NS = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}


def size_and_line(name):
    """(size, line name) of a run name, or None when no argument is a whole number."""
    parts = name.split("/")
    for i in range(1, len(parts)):
        if parts[i].isdigit():
            return int(parts[i]), "/".join(parts[:i] + ["N"] + parts[i + 1:])
    return None


def value_of(run, value):
    if value == "default":
        if run.get("items_per_second"):
            return 1e9 / run["items_per_second"]
        value = "real_time"
    if value in ("real_time", "cpu_time"):
        return run[value] * NS[run.get("time_unit", "ns")]
    if value not in run:
        raise SystemExit(f"the run {run['name']} has no value {value!r}")
    return float(run[value])


def series(benchmarks, values, pattern):
    """{line label: [(size, value), ...]}, one median per size."""
    runs = [b for b in benchmarks if pattern.search(b.get("run_name", b["name"]))]
    medians = [b for b in runs if b.get("run_type") == "aggregate" and b.get("aggregate_name") == "median"]
    chosen = medians or [b for b in runs if b.get("run_type", "iteration") == "iteration"]
    points = {}
    for run in chosen:
        found = size_and_line(run.get("run_name", run["name"]))
        if not found:
            continue
        size, line = found
        for value in values:
            label = line if len(values) == 1 else f"{line} {value}"
            points.setdefault(label, {}).setdefault(size, []).append(value_of(run, value))
    return {label: sorted((s, statistics.median(v)) for s, v in by_size.items())
            for label, by_size in points.items()}


def ticks(lo, hi):
    """Tick values for a logarithmic axis from lo to hi: the powers of ten, with 2 and 5 when few."""
    out = []
    for e in range(math.floor(math.log10(lo)), math.ceil(math.log10(hi)) + 1):
        for m in ((1,) if math.log10(hi / lo) > 2 else (1, 2, 5)):
            v = m * 10.0 ** e
            if lo <= v * (1 + 1e-9) and v <= hi * (1 + 1e-9):
                out.append(v)
    return out


def label(v):
    if v >= 1e6 and v == int(v):
        e = int(round(math.log10(v)))
        return f"1e{e}" if 10 ** e == v else f"{v:g}"
    return f"{v:g}"


def svg(lines, title, y_title):
    xs = [s for pts in lines.values() for s, _ in pts]
    ys = [v for pts in lines.values() for _, v in pts if v > 0]
    if not xs or not ys:
        raise SystemExit("no run with a size and a positive value to draw")
    x_lo, x_hi = min(xs), max(xs)
    y_lo, y_hi = min(ys), max(ys)
    if x_lo == x_hi:
        x_lo, x_hi = x_lo / 2, x_hi * 2
    if y_lo == y_hi:
        y_lo, y_hi = y_lo / 2, y_hi * 2
    x_lo, x_hi = 10 ** math.floor(math.log10(x_lo)), 10 ** math.ceil(math.log10(x_hi))
    y_lo, y_hi = 10 ** math.floor(math.log10(y_lo)), 10 ** math.ceil(math.log10(y_hi))
    pw, ph = PLOT_W, H - TOP - BOTTOM
    W = LEFT + pw + 45 + math.ceil(LEGEND_CHAR * max(len(name) for name in lines))

    def px(x):
        return LEFT + pw * (math.log10(x) - math.log10(x_lo)) / (math.log10(x_hi) - math.log10(x_lo))

    def py(y):
        return TOP + ph * (1 - (math.log10(y) - math.log10(y_lo)) / (math.log10(y_hi) - math.log10(y_lo)))

    out = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{W}" height="{H}" viewBox="0 0 {W} {H}" '
           f'font-family="DejaVu Sans, Helvetica, Arial, sans-serif" font-size="11">',
           f"<title>{escape(title)}</title>",
           f'<rect width="{W}" height="{H}" fill="#ffffff"/>',
           f'<text x="{LEFT}" y="18" font-size="13">{escape(title)}</text>']
    for v in ticks(x_lo, x_hi):
        x = px(v)
        out.append(f'<line x1="{x:.1f}" y1="{TOP}" x2="{x:.1f}" y2="{TOP + ph}" stroke="#dddddd"/>')
        out.append(f'<text class="xtick" x="{x:.1f}" y="{TOP + ph + 14}" text-anchor="middle">{label(v)}</text>')
    for v in ticks(y_lo, y_hi):
        y = py(v)
        out.append(f'<line x1="{LEFT}" y1="{y:.1f}" x2="{LEFT + pw}" y2="{y:.1f}" stroke="#dddddd"/>')
        out.append(f'<text class="ytick" x="{LEFT - 4}" y="{y + 4:.1f}" text-anchor="end">{label(v)}</text>')
    out.append(f'<rect x="{LEFT}" y="{TOP}" width="{pw}" height="{ph}" fill="none" stroke="#888888"/>')
    out.append(f'<text x="{LEFT + pw / 2:.1f}" y="{H - 10}" text-anchor="middle">size (N)</text>')
    out.append(f'<text transform="translate(14 {TOP + ph / 2:.1f}) rotate(-90)" text-anchor="middle">'
               f"{escape(y_title)}</text>")
    for i, (name, pts) in enumerate(sorted(lines.items())):
        colour = COLOURS[i % len(COLOURS)]
        path = " ".join(f"{px(s):.1f},{py(v):.1f}" for s, v in pts if v > 0)
        out.append(f'<polyline fill="none" stroke="{colour}" stroke-width="1.5" points="{path}">'
                   f"<title>{escape(name)}</title></polyline>")
        for s, v in pts:
            if v > 0:
                out.append(f'<circle cx="{px(s):.1f}" cy="{py(v):.1f}" r="2.5" fill="{colour}"/>')
        ly = TOP + 8 + 16 * i
        out.append(f'<line x1="{LEFT + pw + 10}" y1="{ly}" x2="{LEFT + pw + 28}" y2="{ly}" stroke="{colour}" '
                   f'stroke-width="2"/>')
        out.append(f'<text x="{LEFT + pw + 32}" y="{ly + 4}">{escape(name)}</text>')
    out.append("</svg>")
    return "\n".join(out) + "\n"


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("json", help="the output of a benchmark run with --benchmark_format=json")
    parser.add_argument("picture", help="the SVG file to write, - for standard output")
    parser.add_argument("--filter", default="", help="only the runs whose names this regular expression matches")
    parser.add_argument("--value", action="append", help="real_time, cpu_time or a counter (repeatable)")
    parser.add_argument("--title", help="the plot's title (default: the benchmark program's name)")
    args = parser.parse_args(argv)
    with open(args.json, encoding="utf-8") as f:
        data = json.load(f)
    values = args.value or ["default"]
    lines = series(data["benchmarks"], values, re.compile(args.filter))
    if not lines:
        raise SystemExit(f"{args.json}: no run with a size in its name matches {args.filter!r}")
    title = args.title or data.get("context", {}).get("executable", "").rsplit("/", 1)[-1]
    if values == ["default"]:
        per_item = any(b.get("items_per_second") for b in data["benchmarks"])
        y_title = "ns per item" if per_item else "ns per iteration"
    else:
        y_title = ", ".join("ns" if v in ("real_time", "cpu_time") else v for v in values)
    svgfile.write(args.picture, svg(lines, title, y_title))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
