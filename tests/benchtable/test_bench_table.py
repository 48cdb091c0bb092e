#!/usr/bin/env python3
"""scripts/bench-table: every row of every bench program in the table,
beside its peer or its goal, and none left out unseen.

The programs here are stand-ins written by the test: each answers
--benchmark_list_tests and writes Google Benchmark's JSON for the times the
test gives it run by run, and notes the arguments and processors it ran
with, so the medians, ratios and marks can be checked against known
figures. The last test reads the real bench sources."""
import json
import os
import re
import stat
import subprocess
import sys
import tempfile
import textwrap
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SCRIPT = os.path.join(ROOT, "scripts", "bench-table")

# A stand-in bench program: its rows and each run's times come from NAME.json
# beside it ({"rows": {full name: [[cpu, real], ...] a run each]}, times in ms).
FAKE = textwrap.dedent("""\
    #!/usr/bin/env python3
    import json, os, re, sys
    here = os.path.realpath(sys.argv[0])
    spec = json.load(open(here + ".json"))
    args = sys.argv[1:]
    flt = next((a.split("=", 1)[1] for a in args if a.startswith("--benchmark_filter=")), None)
    rows = [r for r in spec["rows"] if flt is None or re.search(flt, r)]
    if "--benchmark_list_tests=true" in args:
        print("\\n".join(rows))
        sys.exit(0)
    count = here + ".runs"
    run = int(open(count).read()) if os.path.exists(count) else 0
    open(count, "w").write(str(run + 1))
    with open(here + ".argv", "a") as f:
        f.write(json.dumps({"args": args, "cpus": sorted(os.sched_getaffinity(0)),
                            "qpa": os.environ.get("QT_QPA_PLATFORM")}) + "\\n")
    if spec.get("exit"):
        print("the program broke", file=sys.stderr)
        sys.exit(spec["exit"])
    out = next(a.split("=", 1)[1] for a in args if a.startswith("--benchmark_out="))
    reps = int(next((a.split("=", 1)[1] for a in args if a.startswith("--benchmark_repetitions=")), 1))
    benchmarks = []
    for name in rows:
        times = spec["rows"][name]
        for k in range(reps):
            cpu, real = times[(run * reps + k) % len(times)]
            b = {"name": name, "run_name": name, "run_type": "iteration", "repetitions": reps,
                 "repetition_index": k, "iterations": 10, "real_time": real, "cpu_time": cpu, "time_unit": "ms"}
            b.update(spec.get("counters", {}).get(name, {}))
            benchmarks.append(b)
        if reps > 1:  # the program's own median, which must not count as a run
            benchmarks.append({"name": name + "_median", "run_name": name, "run_type": "aggregate",
                               "aggregate_name": "median", "real_time": 1e6, "cpu_time": 1e6, "time_unit": "ms"})
        if name in spec.get("big_o", []):
            benchmarks.append({"name": name.split("/")[0] + "_BigO", "run_name": name.split("/")[0],
                               "run_type": "aggregate", "aggregate_name": "BigO", "cpu_coefficient": 1.0,
                               "real_coefficient": 1.0, "big_o": "N", "time_unit": "ms"})
    json.dump({"context": {}, "benchmarks": benchmarks}, open(out, "w"))
""")


class BenchTable(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.build = os.path.join(self.folder.name, "build")
        os.makedirs(os.path.join(self.build, "bin"))
        self.list = os.path.join(self.folder.name, "pairs.txt")
        self.cpu = str(min(os.sched_getaffinity(0)))

    def tearDown(self):
        self.folder.cleanup()

    def program(self, name, rows, **extra):
        path = os.path.join(self.build, "bin", name)
        with open(path, "w") as f:
            f.write(FAKE)
        os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR)
        with open(path + ".json", "w") as f:
            json.dump(dict(rows=rows, **extra), f)
        return path

    def pairs(self, text):
        with open(self.list, "w") as f:
            f.write(textwrap.dedent(text))

    def run_table(self, *args):
        done = subprocess.run([sys.executable, SCRIPT, self.build, "--list", self.list, "--cpus", self.cpu, *args],
                              capture_output=True, text=True)
        return done.returncode, done.stdout, done.stderr

    def table_row(self, out, *cells):
        """The markdown row holding these cells in this order."""
        for line in out.splitlines():
            parts = [p.strip() for p in line.strip().strip("|").split(" | ")]
            at = 0
            for c in cells:
                if c not in parts[at:]:
                    break
                at = parts.index(c, at) + 1
            else:
                return parts
        self.fail(f"no row with {cells} in:\n{out}")

    def test_pairs_take_the_median_of_the_runs_and_mark_ours_behind(self):
        self.program("bench_a", {
            # run by run: [cpu, real] in ms
            "BM_Ours/1/iterations:3": [[30, 31], [10, 11], [20, 21]],
            "BM_Peer/1/iterations:3": [[10, 40], [10, 40], [10, 40]],
            "BM_Ours/2/iterations:3": [[5, 10.03], [5, 10.03], [5, 10.03]],
            "BM_Peer/2/iterations:3": [[10, 10], [10, 10], [10, 10]],
            "BM_Upload/real_time": [[1, 8], [1, 8], [1, 8]],
            "BM_Curl/manual_time": [[0.1, 10], [0.1, 10], [0.1, 10]],
        }, counters={"BM_Ours/1/iterations:3": {"lines": 541.0, "zero": 0.0, "bytes_per_second": 3145728.0},
                   "BM_Peer/1/iterations:3": {"lines": 541, "label": "Liberation Sans 12 px"}})
        self.pairs("""\
            pair | bench_a | BM_Ours/* | BM_Peer/* | | the peer does the same
            pair | bench_a | BM_Upload | BM_Curl | real | curl's time is its child's
            """)
        code, out, err = self.run_table()
        self.assertEqual(code, 0, err + out)
        cases = [
            # (ours, peer, cpu ratio, real ratio, ours medians, peer medians)
            ("BM_Ours/1", "BM_Peer/1", "**2.00** ✗", "0.53", "20 ms / 21 ms", "10 ms / 40 ms"),
            # Behind by less than the rounding: more places, still marked.
            ("BM_Ours/2", "BM_Peer/2", "0.50", "**1.0030** ✗", "5 ms / 10 ms", "10 ms / 10 ms"),
            ("BM_Upload", "BM_Curl", "(10.00, not comparable)", "0.80", "1 ms / 8 ms", "100 µs / 10 ms"),
        ]
        for ours, peer, cpu, real, ours_t, peer_t in cases:
            with self.subTest(ours=ours):
                self.table_row(out, "bench_a", ours, peer, cpu, real, ours_t, peer_t, "3/3")
        # What each side printed of its work stands beside it, zeros left out.
        row = self.table_row(out, "BM_Ours/1", "BM_Peer/1")
        self.assertEqual(row[-2:], ["lines=541, 3 MB/s", "lines=541, Liberation Sans 12 px"])
        self.assertIn("Pairs with ours behind (a ratio over 1.0): 2.", out)

    def test_repetitions_within_a_run_count_as_runs(self):
        self.program("bench_r", {"BM_Ours": [[30, 30], [10, 10], [20, 20]], "BM_Peer": [[10, 10]]})
        self.pairs("pair | bench_r | BM_Ours | BM_Peer | | p\n")
        code, out, err = self.run_table("--runs", "1", "--", "--benchmark_repetitions=3")
        self.assertEqual(code, 0, err + out)
        self.table_row(out, "BM_Ours", "BM_Peer", "**2.00** ✗", "**2.00** ✗", "20 ms / 20 ms", "10 ms / 10 ms", "3/3")

    def test_each_run_is_its_own_pinned_process_with_the_options_passed_through(self):
        program = self.program("bench_a", {"BM_X": [[1, 1]], "BM_Y": [[1, 1]]})
        self.program("bench_b", {"BM_Z": [[1, 1]]})
        self.pairs("""\
            pair | bench_a | BM_X | BM_Y | | y
            alone | bench_b | BM_Z | - | - | z
            """)
        code, out, err = self.run_table("--runs", "2", "--only", "bench_a", "--filter", "BM_[XY]", "--",
                                        "--benchmark_min_time=0.01")
        self.assertEqual(code, 0, err + out)
        with open(program + ".argv") as f:
            runs = [json.loads(line) for line in f]
        self.assertEqual(len(runs), 2)
        for run in runs:
            self.assertEqual(run["cpus"], [int(self.cpu)])
            self.assertIn("--benchmark_filter=BM_[XY]", run["args"])
            self.assertIn("--benchmark_min_time=0.01", run["args"])
            self.assertIn("--benchmark_out_format=json", run["args"])
            self.assertEqual(run["qpa"], os.environ.get("QT_QPA_PLATFORM", "offscreen"))
        self.assertFalse(os.path.exists(os.path.join(self.build, "bin", "bench_b.argv")), "--only ran another")
        self.assertNotIn("bench_b", out)
        self.table_row(out, "bench_a", "2", "2")  # programs table: runs, rows
        # The runs' JSON and output stay in the build folder.
        self.assertTrue(os.path.exists(os.path.join(self.build, "bench-table", "bench_a.2.json")))

    def test_goal_rows_against_a_row_or_a_time(self):
        self.program("bench_k", {
            "BM_Key/0/11197": [[12, 12]], "BM_Key/0/11": [[5, 5]],
            "BM_Key/1/11197": [[30, 30]], "BM_Key/1/11": [[10, 10]],
            "BM_Lock": [[1.4, 1.4]], "BM_Mutex": [[1, 1]],
        })
        self.pairs("""\
            goal | bench_k | BM_Key/*/11197 | BM_Key/*/11 | <= 2x | the small page
            goal | bench_k | BM_Key/*/11197 | - | < 16 ms real | a frame
            goal | bench_k | BM_Lock | BM_Mutex | <= 1.5x | std::recursive_mutex
            """)
        code, out, err = self.run_table("--runs", "1")
        self.assertEqual(code, 0, err + out)
        cases = [
            ("BM_Key/0/11197", "BM_Key/0/11", "cpu **2.40** ✗; real **2.40** ✗", "**no**"),
            ("BM_Key/1/11197", "BM_Key/1/11", "cpu **3.00** ✗; real **3.00** ✗", "**no**"),
            ("BM_Key/0/11197", "–", "real 12 ms", "yes"),
            ("BM_Key/1/11197", "–", "real **30 ms** ✗", "**no**"),
            ("BM_Lock", "BM_Mutex", "cpu 1.40; real 1.40", "yes"),
        ]
        for row, against, figure, met in cases:
            with self.subTest(row=row, against=against):
                self.table_row(out, "bench_k", row, against, figure, met)

    def test_growth_rows_give_the_figure_per_item_and_its_spread(self):
        self.program("bench_g", {
            "BM_Flat/512": [[10, 10]], "BM_Flat/1024": [[20, 20]], "BM_Flat/2048": [[42, 40]],
            "BM_Steep/1000": [[1, 1]], "BM_Steep/4000": [[8, 8]],
            "BM_Paint/100": [[3, 3]], "BM_Paint/100000": [[3.3, 3]],
        }, big_o=["BM_Steep/4000"])
        self.pairs("""\
            growth | bench_g | BM_Flat/* | per MB = arg/1024 | within 20% | mixed pages
            growth | bench_g | BM_Steep/* | per 1000 elements = arg/1000 | within 20% | void elements
            growth | bench_g | BM_Paint/* | per paint = 1 | - | the visible cells
            """)
        code, out, err = self.run_table("--runs", "1")
        self.assertEqual(code, 0, err + out)
        cases = [
            # (row, size, cpu per item, real per item)
            ("BM_Flat/512", "512", "20 ms", "20 ms"),
            ("BM_Flat/2048", "2048", "21 ms", "20 ms"),
            ("BM_Steep/1000", "1000", "1 ms", "1 ms"),
            ("BM_Steep/4000", "4000", "2 ms", "2 ms"),
            ("BM_Paint/100000", "100000", "3.3 ms", "3 ms"),
        ]
        for row, size, cpu, real in cases:
            with self.subTest(row=row):
                self.table_row(out, "bench_g", row, size, cpu, real)
        self.table_row(out, "BM_Flat/512", "5% / 0%", "within 20% per MB", "yes")
        self.table_row(out, "BM_Steep/1000", "**100% / 100%** ✗", "within 20% per 1000 elements", "**no**")
        self.table_row(out, "BM_Paint/100", "10% / 0%", "none (figure per paint)", "–")
        self.assertNotIn("BigO", out)  # the program's own aggregates are not rows

    def test_rows_the_list_misses_and_lines_naming_nothing_are_shown(self):
        self.program("bench_n", {"BM_Listed": [[1, 1]], "BM_New/iterations:5": [[2, 2]], "BM_Peer": [[1, 1]]})
        self.pairs("""\
            alone | bench_n | BM_Listed | - | - | on its own
            pair | bench_n | BM_Gone | BM_Peer | | renamed since
            pair | bench_n | BM_Listed | BM_Missing | | a peer that went
            """)
        code, out, err = self.run_table("--runs", "1")
        self.assertEqual(code, 1)
        self.table_row(out, "bench_n", "BM_Listed", "1 ms / 1 ms", "1", "on its own")
        self.table_row(out, "bench_n", "BM_New", "2 ms / 2 ms", "1", "**not listed in bench/pairs.txt**")
        self.assertIn("line 2: bench_n registers no row BM_Gone", out)
        self.assertIn("line 3: bench_n registers no row BM_Missing", out)
        self.assertIn("rows not listed", err)
        # --check says the same without running anything.
        os.remove(os.path.join(self.build, "bin", "bench_n.argv"))
        code, out, _ = self.run_table("--check")
        self.assertEqual(code, 1)
        self.assertIn("not listed: bench_n BM_New", out)
        self.assertIn("names nothing: line 2: bench_n registers no row BM_Gone", out)
        self.assertFalse(os.path.exists(os.path.join(self.build, "bin", "bench_n.argv")))

    def test_a_failing_program_is_reported_and_the_others_still_run(self):
        self.program("bench_bad", {"BM_B": [[1, 1]]}, exit=3)
        self.program("bench_good", {"BM_G": [[1, 1]]})
        self.pairs("""\
            alone | bench_bad | BM_B | - | - | b
            alone | bench_good | BM_G | - | - | g
            """)
        code, out, err = self.run_table("--runs", "1")
        self.assertEqual(code, 1)
        row = self.table_row(out, "bench_bad")
        self.assertIn("exit status 3", row[-1])
        self.assertIn("the program broke", row[-1])
        self.table_row(out, "bench_good", "BM_G", "1 ms / 1 ms")
        self.assertIn("## Pairs: ours beside a peer doing the same work\n\nNone.", out)
        self.assertIn("failures in bench_bad", err)

    def test_the_open_page_table_comes_from_its_program_on_an_x_display(self):
        # A stand-in that prints what bench_open_page prints, once it sees
        # the display and the options it must be given.
        path = os.path.join(self.build, "bin", "bench_open_page")
        with open(path, "w") as f:
            f.write(textwrap.dedent("""\
                #!/bin/sh
                [ -n "$DISPLAY" ] && [ "$1" = --real-window ] && [ "$2" = --idle=4 ] || { echo "bad call: $*" >&2; exit 2; }
                echo "Pages opened through the main window's OpenPage (load average 1.00 0.50 0.25, 8 processors)"
                echo "Peak MB: the process's peak resident memory (VmHWM) right after the open"
                printf '%-12s %8s %9s\\n' page MB "open s"
                echo "sample           0.01     0.412     0.390         2     150.2     178.0     180.1     181.0     170.3    0.12%      3.5 blinks  QXcbEventQueue           0.1 0.2 0.1 0.0"
                echo "tagged-3MB       2.86     2.601     2.550       60+     150.3     293.4     295.0     299.9     280.1    0.40%     12.0 blinks  Thread (pooled)          0.5 0.4 0.3 0.4"
                echo "mixed-4MB    failed (status 9)"
                """))
        os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR)
        self.pairs("")
        code, out, err = self.run_table("--only", "bench_open_page", "--idle", "4")
        self.assertEqual(code, 0, err + out)
        self.assertIn("> Pages opened through the main window's OpenPage (load average 1.00 0.50 0.25, 8 processors)", out)
        cases = [
            ("sample", "0.01", "0.412", "2", "178.0", "181.0", "0.12%", "blinks", "QXcbEventQueue", "0.1 0.2 0.1 0.0"),
            ("tagged-3MB", "2.86", "2.601", "60+", "293.4", "299.9", "0.40%", "blinks", "Thread (pooled)", "0.5 0.4 0.3 0.4"),
            ("mixed-4MB", "failed (status 9)"),
        ]
        for cells in cases:
            with self.subTest(page=cells[0]):
                self.table_row(out, *cells)
        self.assertIn("| page | MB | open s | cpu s | settle s | base MB | peak MB |", out)

    def test_bad_lists_and_options_are_refused_with_the_reason(self):
        self.program("bench_a", {"BM_X": [[1, 1]]})
        cases = [
            ("pair | bench_a | BM_X | - | | nobody\n", [], "line 1: a pair needs the peer's row"),
            ("goal | bench_a | BM_X | BM_Y | twice | ?\n", [], 'line 1: a goal reads "<= 1.5x"'),
            ("goal | bench_a | BM_X | BM_Y | < 16 ms | ?\n", [], "line 1: a ratio goal needs the other row"),
            ("growth | bench_a | BM_X | per MB = arg | within 20% | ?\n", [], "line 1: a growth line reads"),
            ("peer | bench_a | BM_X | BM_Y | | ?\n", [], 'line 1: unknown kind "peer"'),
            ("alone | bench_a | BM_X | - | -\n", [], "line 1: six fields split by '|' expected, 5 found"),
            ("alone | bench_a | BM_X | - | - | x\n", ["--only", "bench_zz"], "not built in"),
            ("alone | bench_a | BM_X | - | - | x\n", ["--cpus", "all"], "--cpus takes a list"),
            ("alone | bench_a | BM_X | - | - | x\n", ["--runs", "0"], "--runs must be at least 1"),
            ("alone | bench_a | BM_X | - | - | x\n", ["--filter", "BM_("], "--filter:"),
        ]
        for text, args, message in cases:
            with self.subTest(text=text, args=args):
                with open(self.list, "w") as f:
                    f.write(text)
                code, out, err = self.run_table(*args)
                self.assertNotEqual(code, 0)
                self.assertIn(message, err)
                self.assertEqual(out, "")

    def test_every_row_the_bench_sources_register_is_in_the_list(self):
        # Each program's registered families (its sources as its CMakeLists.txt
        # names them), against those the list names for it as a row or as the
        # other of one: a new row must come with its line.
        bench = os.path.join(ROOT, "bench")
        registered = set()
        for folder in sorted(os.listdir(bench)):
            cmake = os.path.join(bench, folder, "CMakeLists.txt")
            if not os.path.exists(cmake):
                continue
            with open(cmake, encoding="utf-8") as f:
                calls = re.findall(r"tolvane_bench\((\w+)\s+SOURCES\s+(.*?)\s+DEPS", f.read(), re.S)
            self.assertTrue(calls, f"no bench program in {cmake}")
            for program, sources in calls:
                for source in sources.split():
                    if "/" in source:
                        continue  # the shared main
                    with open(os.path.join(bench, folder, source), encoding="utf-8") as f:
                        families = re.findall(r"^\s*BENCHMARK(?:_CAPTURE)?\((BM_\w+)", f.read(), re.M)
                    registered.update((program, name) for name in families)
        self.assertGreater(len(registered), 100)
        listed = set()
        with open(os.path.join(bench, "pairs.txt"), encoding="utf-8") as f:
            for line in f:
                if line.strip() and not line.startswith("#"):
                    fields = [p.strip() for p in line.split("|")]
                    listed.update((fields[1], x.split("/")[0]) for x in (fields[2], fields[3]) if x.startswith("BM_"))
        self.assertEqual(sorted(registered - listed), [], "registered rows bench/pairs.txt does not name")
        self.assertEqual(sorted(listed - registered), [], "rows bench/pairs.txt names that no source registers")


if __name__ == "__main__":
    unittest.main()
