"""tools/bench2svg.py: the plots it draws hold what the benchmark's JSON holds.

Each plot is read back as XML: one polyline per line the JSON gives (the run
names with the size in N's place), each through one point per size, in the
order of the sizes, each point where its size and value stand on the plot's
logarithmic axes as their tick labels give them (the values worked out here
from the JSON). The cases are
made-up JSON files of each shape Google Benchmark writes, and one file written
by a real benchmark of the project (bench_longstring), run briefly.
"""
import json
import math
import os
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ET

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
TOOL = os.path.join(ROOT, "tools", "bench2svg.py")
BIN = os.environ.get("TEXTMODES_BIN", "")
SVG = "{http://www.w3.org/2000/svg}"


def run(name, size, real, unit="ns", **more):
    return dict({"name": f"{name}/{size}" if "{}" not in name else name.format(size), "run_type": "iteration",
                 "real_time": real, "cpu_time": real, "time_unit": unit, "iterations": 10}, **more)


def plot(data, *options):
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "bench.json")
        with open(path, "w") as f:
            json.dump(data, f)
        out = subprocess.run([sys.executable, TOOL, path, "-", *options], capture_output=True, text=True)
    if out.returncode != 0:
        raise AssertionError(f"bench2svg.py {' '.join(options)} failed: {out.stderr}")
    return ET.fromstring(out.stdout)


def lines_of(svg):
    """{line name: [(x, y), ...]} of the plot's polylines."""
    out = {}
    for poly in svg.iter(f"{SVG}polyline"):
        name = poly.find(f"{SVG}title").text
        out[name] = [tuple(float(v) for v in p.split(",")) for p in poly.get("points").split()]
    return out


# name: (runs, options, {line: [(size, value), ...]} expected)
CASES = {
    "the real time in the file's unit, in ns": (
        [run("heapAlloc", n, t, "us") for n, t in ((1000, 1.0), (10000, 12.0), (100000, 150.0))], (),
        {"heapAlloc/N": [(1000, 1000.0), (10000, 12000.0), (100000, 150000.0)]}),
    "the time per item when items are counted": (
        [run("fill", n, 5.0, items_per_second=n * 1e6) for n in (10, 100, 1000)], (),
        {"fill/N": [(10, 100.0), (100, 10.0), (1000, 1.0)]}),
    "a benchmark beside its reference, and a run without a size left out": (
        [run("heap", n, 1.0, ours=n * 2.0, ref=n * 3.0) for n in (1000, 1000000)] + [run("heap{}", "", 1.0)],
        ("--value", "ours", "--value", "ref"),
        {"heap/N ours": [(1000, 2000.0), (1000000, 2e6)], "heap/N ref": [(1000, 3000.0), (1000000, 3e6)]}),
    "the size among other arguments, two lines of one family": (
        [run("find/worst/{}/real_time", n, float(n)) for n in (2, 16)] + [run("find/best/{}", n, 1.0 + n)
                                                                            for n in (2, 16)], (),
        {"find/worst/N/real_time": [(2, 2.0), (16, 16.0)], "find/best/N": [(2, 3.0), (16, 17.0)]}),
    "repetitions: the median aggregate, not the repetitions": (
        [run("rep", 8, t) for t in (1.0, 100.0, 3.0)]
        + [dict(run("rep", 8, 2.0), run_type="aggregate", aggregate_name="median", run_name="rep/8"),
           dict(run("rep", 8, 9.0), run_type="aggregate", aggregate_name="mean", run_name="rep/8"),
           run("rep", 64, 1.0), dict(run("rep", 64, 4.0), run_type="aggregate", aggregate_name="median",
                                     run_name="rep/64")], (),
        {"rep/N": [(8, 2.0), (64, 4.0)]}),
    "repetitions without aggregates: their median": (
        [run("rep", 8, t) for t in (1.0, 100.0, 3.0)] + [run("rep", 64, t) for t in (5.0, 6.0, 7.0)], (),
        {"rep/N": [(8, 3.0), (64, 6.0)]}),
    "runs in any order": (
        [run("mix", n, float(n)) for n in (100, 1, 10000, 10)], (),
        {"mix/N": [(1, 1.0), (10, 10.0), (100, 100.0), (10000, 10000.0)]}),
    "a filter": (
        [run("a", n, 1.0 * n) for n in (1, 10)] + [run("b", n, 2.0) for n in (1, 10)], ("--filter", "^a/"),
        {"a/N": [(1, 1.0), (10, 10.0)]}),
}


class Plots(unittest.TestCase):
    maxDiff = None

    def scale(self, svg, axis):
        """position = a + b log10(value), from the axis's tick labels."""
        ticks = [(float(t.text), float(t.get(axis))) for t in svg.iter(f"{SVG}text")
                 if t.get("class") == f"{axis}tick"]
        self.assertGreaterEqual(len(ticks), 2, f"the {axis} axis has its ticks")
        (v1, p1), (v2, p2) = ticks[0], ticks[-1]
        b = (p2 - p1) / (math.log10(v2) - math.log10(v1))
        shift = 4 if axis == "y" else 0  # a y label stands 4 below its line, to sit on it
        return lambda v: p1 - shift + b * (math.log10(v) - math.log10(v1))

    def check(self, svg, expected):
        lines = lines_of(svg)
        self.assertEqual(sorted(lines), sorted(expected))
        x_of, y_of = self.scale(svg, "x"), self.scale(svg, "y")
        for name, want in expected.items():
            got = lines[name]
            self.assertEqual(len(got), len(want), name)
            for (x, y), (size, value) in zip(got, sorted(want)):
                self.assertAlmostEqual(x, x_of(size), delta=0.15, msg=f"{name}: the place of size {size}")
                self.assertAlmostEqual(y, y_of(value), delta=0.15, msg=f"{name}: the height of {value}")

    def test_cases(self):
        for name, (runs, options, expected) in CASES.items():
            with self.subTest(case=name):
                self.check(plot({"context": {"executable": "/x/bench_case"}, "benchmarks": runs}, *options),
                           expected)

    def test_the_same_json_gives_the_same_picture(self):
        runs, options, _ = CASES["a benchmark beside its reference, and a run without a size left out"]
        data = {"context": {}, "benchmarks": runs}
        self.assertEqual(ET.tostring(plot(data, *options)), ET.tostring(plot(data, *options)))

    def test_a_file_without_sizes_is_refused(self):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "bench.json")
            with open(path, "w") as f:
                json.dump({"context": {}, "benchmarks": [run("plain{}", "", 1.0)]}, f)
            out = subprocess.run([sys.executable, TOOL, path, "-"], capture_output=True, text=True)
        self.assertNotEqual(out.returncode, 0)
        self.assertIn("no run with a size", out.stderr)

    def test_a_real_benchmark_of_the_project(self):
        bench = os.path.join(BIN, "bench_longstring")
        self.assertTrue(os.access(bench, os.X_OK), f"{bench} is not built")
        with tempfile.TemporaryDirectory() as folder:
            out = os.path.join(folder, "bench.json")
            subprocess.run([bench, "--benchmark_filter=lsPosUC/worst/(1|16|256|4096)$", "--benchmark_min_time=0.001",
                            f"--benchmark_out={out}", "--benchmark_out_format=json"],
                           check=True, capture_output=True)
            with open(out) as f:
                data = json.load(f)
        expected = {f"lsPosUC/worst/N {v}": [(int(b["name"].rsplit("/", 1)[1]), float(b[v]))
                                            for b in data["benchmarks"]] for v in ("us", "ref_us")}
        self.check(plot(data, "--value", "us", "--value", "ref_us"), expected)


if __name__ == "__main__":
    unittest.main()
