#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Tarvesco developers
# SPDX-License-Identifier: MIT
"""The renderer's verdicts, judged on figures, and the pages it writes from them."""

import contextlib
import io
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import render  # noqa: E402


def figures_text(figures):
    """A figures file as the benchmarks write it."""
    lines = []
    for name, values in figures.items():
        if isinstance(values, str):
            lines.append(f"{name}\t{values}")
        else:
            lines.append("\t".join([name] + [repr(float(value)) for value in values]))
    return "\n".join(lines) + "\n"


def read_figures(**changes):
    """Linux read figures of three rounds, every target met unless `changes` says otherwise."""
    figures = {
        "deadline.limit_s": [1],
        "deadline.reported_ms": [999, 1000, 1001],
        "deadline.overshoot_us": [0.1, 0.2, 0.1],
        "deadline.crossing_read_us": [0.3, 0.3, 0.3],
        "deadline.record_us": [0.26, 0.26, 0.26],
        "honesty.difference": [0.0004, -0.0005, 0.0004],
        "run_to_clock_loop": [0.99, 1.0, 1.01],
        "run_to_dd": [1.1, 1.2, 0.9],
        "run_to_fio": [1.1, 1.2, 0.9],
        "short_run_honesty": [0.007, 0.012, 0.005],
        "run_seconds": [0.16, 0.16, 0.17],
        "machine": "Test processor, 2 cores, 4.0 GiB; Linux 6; 2026-12-14 07:03 UTC",
    }
    for key in ("loop", "clock_loop", "run", "dd", "fio"):
        figures[f"rate.{key}"] = [6.0e9, 6.2e9, 6.4e9]
        figures[f"to_loop.{key}"] = [1.0, 1.0, 1.0]
    figures["to_loop.run"] = [0.96, 0.98, 1.0]
    figures.update(changes)
    return figures


def window_figures(program_startup=(110, 120, 130), program_peak=(30000,) * 3, **changes):
    """Window figures of three rounds against yardsticks of 100 ms and 28000 KiB."""
    figures = {"settle_ms": [500], "width": [433], "height": [272], "machine": "Test machine"}
    for key in render.CONTENDERS:
        startup = program_startup if key == "program" else (100, 100, 100)
        peak = program_peak if key == "program" else (28000,) * 3
        for figure, values in (("startup_ms", startup), ("peak_kib", peak)):
            figures[f"{key}.{figure}"] = list(values)
        for figure in ("cpu_ms", "anonymous_kib", "file_kib", "shared_kib", "working_set_kib"):
            figures[f"{key}.{figure}"] = [1024, 2048, 3072]
    figures.update(changes)
    return figures


class VerdictTest(unittest.TestCase):
    def test_read_targets_met_at_their_edges(self):
        # The run's median exactly 0.97 of the loop, dd and fio exactly matched, the deadline
        # missed by the clock's step and the read under way, honesty off by exactly 1 %.
        figures = read_figures(
            **{
                "to_loop.run": [0.9, 0.97, 1.0],
                "run_to_dd": [1.0],
                "run_to_fio": [0.8, 1.0, 1.2],
                "deadline.reported_ms": [1001, 999],
                "deadline.crossing_read_us": [300, 0],
                "honesty.difference": [0.001, -0.01],
            }
        )
        self.assertEqual(set(render.read_verdicts(figures).values()), {"met"})

    def test_read_targets_missed(self):
        cases = [
            ("run_to_loop", {"to_loop.run": [0.96, 0.969, 1.2]}),
            ("run_to_dd", {"run_to_dd": [0.999]}),
            ("run_to_fio", {"run_to_fio": [0.9, 0.99, 1.5]}),
            # One round of seven out of bound is enough; its crossing read is not long enough.
            (
                "deadline",
                {
                    "deadline.reported_ms": [1000] * 6 + [1002],
                    "deadline.crossing_read_us": [900] * 7,
                },
            ),
            # The worst round counts, below as above, whatever the median.
            ("honesty", {"honesty.difference": [0.0, 0.0, -0.0101]}),
        ]
        for name, changes in cases:
            with self.subTest(name):
                verdicts = render.read_verdicts(read_figures(**changes))
                self.assertEqual(verdicts[name], "**missed**")
                self.assertEqual([v for k, v in verdicts.items() if k != name], ["met"] * 4)

    def test_window_targets(self):
        # Against the minimal window with text at most 1.2, against the floor at most 1.1.
        met = render.window_verdicts(
            window_figures(program_startup=(100, 120, 200), **{"floor.startup_ms": [120, 120, 120]})
        )
        self.assertEqual(met["startup_ms/text"], "met")
        self.assertEqual(met["startup_ms/floor"], "met")
        missed = render.window_verdicts(
            window_figures(program_startup=(121, 121, 121), program_peak=(31000,) * 3)
        )
        self.assertEqual(missed["startup_ms/text"], "**missed**")
        self.assertEqual(missed["startup_ms/floor"], "**missed**")
        self.assertEqual(missed["peak_kib/text"], "met")  # 31000 / 28000 ≈ 1.107
        self.assertEqual(missed["peak_kib/floor"], "**missed**")

    def test_no_verdict_for_emulated_runs_whatever_the_figures(self):
        reason = "emulated by QEMU"
        window = render.window_verdicts(
            window_figures(program_startup=(500,) * 3, no_verdict=reason)
        )
        self.assertEqual(set(window.values()), {"no verdict: emulated by QEMU"})
        read = render.windows_read_verdicts({"run_to_loop": [0.5], "no_verdict": reason})
        self.assertEqual(read, {"run_to_loop": "no verdict: emulated by QEMU"})
        self.assertEqual(
            render.windows_read_verdicts({"run_to_loop": [0.5]}), {"run_to_loop": "**missed**"}
        )
        linux_read = render.read_verdicts(
            read_figures(**{"to_loop.run": [0.5], "run_to_dd": [0.5]}, no_verdict=reason)
        )
        self.assertEqual(set(linux_read.values()), {"no verdict: emulated by QEMU"})


class FiguresTest(unittest.TestCase):
    def test_parse_numbers_and_text(self):
        parsed = render.parse(
            "# a comment\nrounds\t31\nrates\t1.5\t2e9\t-0.25\nempty\nmachine\tA, 2 cores; x 1.0\n"
        )
        self.assertEqual(
            parsed,
            {
                "rounds": [31],
                "rates": [1.5, 2e9, -0.25],
                "empty": [],
                "machine": "A, 2 cores; x 1.0",
            },
        )

    def test_a_line_without_a_name_is_refused(self):
        with self.assertRaisesRegex(ValueError, "line 2"):
            render.parse("rounds\t31\n\t1\n")


class PageTest(unittest.TestCase):
    def write(self, folder, name, figures):
        with open(os.path.join(folder, name), "w", encoding="utf-8") as file:
            file.write(figures_text(figures))

    def test_pages_from_the_figures_there_and_nothing_else(self):
        with tempfile.TemporaryDirectory() as folder:
            self.write(folder, "linux-read.tsv", read_figures())
            self.write(folder, "linux-window.tsv", window_figures())
            steps = {f"steps.{index}_ms": [10, 20] for index in range(5)}
            steps.update({"steps.until_main_ms": [5, 5], "steps.startup_ms": [100, 100]})
            windows = dict(window_figures(no_verdict="emulated"), **steps)
            self.write(folder, "windows-x86-window.tsv", windows)
            written = render.render(folder)
            self.assertEqual(
                sorted(os.path.basename(path) for path in written),
                ["linux-read-plot.tsv", "linux.md", "windows-x86.md"],
            )
            with open(os.path.join(folder, "linux.md"), encoding="utf-8") as file:
                linux = file.read()
            with open(os.path.join(folder, "windows-x86.md"), encoding="utf-8") as file:
                windows = file.read()
            with open(os.path.join(folder, "linux-read-plot.tsv"), encoding="utf-8") as file:
                plot = file.read()
        for line in (
            "| Run's rate / read(2) loop's | 0.980 (0.960 to 1.000) | ≥ 0.97 | met |",
            "| Deadline, limit 1 s: reported elapsed / limit, 3 rounds | 1.0000 (0.9990 to "
            "1.0010) | "
            "within 1 ms (a step of the clock) + the read under way at the deadline | met |",
            "| Honesty, limit 2 s: reported rate / measured outside − 1, 3 rounds | median +0.040 "
            "%, worst "
            "-0.050 % | within ±1 % | met |",
            "| Start-up time / minimal window with one line of text's | 1.200 (1.100 to 1.300) "
            "| ≤ 1.2 | met |",
            "| tarvesco | 120.0 (110.0 to 130.0) | 29.3 (29.3 to 29.3) | 2.0 / 2.0 / 2.0 | 2048 |",
            "| Start-up time / the same-widgets window's | 1.200 (1.100 to 1.300) | ≤ 1.1 | "
            "**missed** |",
            "Machine: Test processor, 2 cores, 4.0 GiB; Linux 6; 2026-12-14 07:03 UTC.",
        ):
            self.assertIn(line + "\n", linux)
        self.assertIn(
            "| Peak working set / the same-controls window's | 1.071 (1.071 to 1.071) | ≤ 1.1 | "
            "no verdict: emulated |\n",
            windows,
        )
        self.assertIn("| shown and first painted | 15.00 | 15 % |\n", windows)
        self.assertNotIn("## The read-speed test", windows)
        self.assertIn('"read-speed test run"\t0.9800\t0.9600\t1.0000\t5913\n', plot)
        self.assertIn("2\t0.9600\n2\t0.9800\n2\t1.0000\n", plot)

    def test_incomplete_figures_stop_the_renderer_with_a_message(self):
        incomplete = read_figures()
        del incomplete["run_to_dd"]
        cases = [
            ({"linux-read.tsv": incomplete}, "run_to_dd"),
            # The complete figures of one system are not written either when another's are not.
            (
                {
                    "linux-window.tsv": window_figures(),
                    "windows-x86-read.tsv": {"run_to_loop": [1]},
                },
                "record_bytes",
            ),
        ]
        for files, missing in cases:
            with self.subTest(missing), tempfile.TemporaryDirectory() as folder:
                for name, figures in files.items():
                    self.write(folder, name, figures)
                with contextlib.redirect_stderr(io.StringIO()) as errors:
                    self.assertEqual(render.main(["render.py", folder]), 1)
                self.assertIn(missing, errors.getvalue())
                self.assertEqual(sorted(os.listdir(folder)), sorted(files))


if __name__ == "__main__":
    unittest.main()
