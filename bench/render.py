#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Tarvesco developers
# SPDX-License-Identifier: MIT
"""Writes the benchmark pages from the figures the benchmarks wrote: render.py FOLDER [SYSTEM...]

Reads FOLDER/linux-window.tsv, linux-read.tsv, windows-x64-*.tsv and windows-x86-*.tsv,
whichever are there (of the SYSTEMs given: linux, windows-x64, windows-x86), and writes whole
pages beside them: linux.md (with linux-read-plot.tsv, the plot's data, which scripts/bench.sh
plots to ../bench-read.png), windows-x64.md and windows-x86.md. Each page is written from its
figures alone: no page a person edits is touched. The verdicts are functions of the figures."""

import os
import statistics
import sys

RUN_TO_LOOP_TARGET = 0.97  # on Linux and on Windows alike
HONESTY_TARGET = 0.01
TO_TEXT_TARGET = 1.2  # the window against the minimal window with one line of text
TO_FLOOR_TARGET = 1.1  # against the floor, the same controls with no logic
CLOCK_STEP_MS = 1  # the loop sees the deadline on a clock that counts whole milliseconds
MIB = 1024 * 1024
CONTENDERS = ("program", "minimal", "text", "floor")


# --- Figures ---------------------------------------------------------------------------


def parse(text):
    """The figures of one file: each name with its values, numbers where they are numbers."""
    figures = {}
    for number, line in enumerate(text.splitlines(), 1):
        if line.startswith("#"):
            continue
        name, _, rest = line.partition("\t")
        if not name:
            raise ValueError(f"line {number}: no figure's name")
        values = rest.split("\t") if rest else []
        try:
            figures[name] = [float(value) for value in values]
        except ValueError:
            figures[name] = rest
    return figures


def median(values):
    return statistics.median(values) if values else 0


def worst(values):
    """The value furthest from zero, with its sign."""
    return max(values, key=abs, default=0)


def ratios(figures, measured, yardstick, figure):
    """One contender's figure against another's, taken within each round."""
    pairs = zip(figures[f"{measured}.{figure}"], figures[f"{yardstick}.{figure}"])
    return [a / b for a, b in pairs]


# --- Verdicts --------------------------------------------------------------------------


def verdict(met, no_verdict=""):
    return f"no verdict: {no_verdict}" if no_verdict else "met" if met else "**missed**"


def deadline_met(figures):
    """Every round within a step of the clock and the read under way at the deadline."""
    limit_ms = figures["deadline.limit_s"][0] * 1000
    rounds = zip(figures["deadline.reported_ms"], figures["deadline.crossing_read_us"])
    return all(abs(ms - limit_ms) <= CLOCK_STEP_MS + crossing / 1000 for ms, crossing in rounds)


def read_verdicts(figures):
    return {
        "run_to_loop": verdict(median(figures["to_loop.run"]) >= RUN_TO_LOOP_TARGET),
        "run_to_dd": verdict(median(figures["run_to_dd"]) >= 1),
        "run_to_fio": verdict(median(figures["run_to_fio"]) >= 1),
        "deadline": verdict(deadline_met(figures)),
        "honesty": verdict(abs(worst(figures["honesty.difference"])) <= HONESTY_TARGET),
    }


def windows_read_verdicts(figures):
    met = median(figures["run_to_loop"]) >= RUN_TO_LOOP_TARGET
    return {"run_to_loop": verdict(met, figures.get("no_verdict", ""))}


def window_verdicts(figures):
    no_verdict = figures.get("no_verdict", "")
    found = {}
    for yardstick, target in (("text", TO_TEXT_TARGET), ("floor", TO_FLOOR_TARGET)):
        for figure in ("startup_ms", "peak_kib"):
            met = median(ratios(figures, "program", yardstick, figure)) <= target
            found[f"{figure}/{yardstick}"] = verdict(met, no_verdict)
    return found


# --- Markdown --------------------------------------------------------------------------


def fixed(value, decimals):
    return f"{value:.{decimals}f}"


def signed_percent(fraction):
    return f"{fraction * 100:+.3f} %"


def spread(values, decimals):
    """The median (lowest to highest)."""
    lowest, highest = fixed(min(values), decimals), fixed(max(values), decimals)
    return f"{fixed(median(values), decimals)} ({lowest} to {highest})"


def median_and_worst(differences):
    middle, furthest = signed_percent(median(differences)), signed_percent(worst(differences))
    return f"median {middle}, worst {furthest}"


def row(*cells):
    return "| " + " | ".join(cells) + " |\n"


FIGURES_HEADER = "| Figure | Measured | Target | Verdict |\n|---|--:|---|---|\n"


def machine(figures):
    return f"\nMachine: {figures['machine']}.\n"


def mib(kib_values):
    return [kib / 1024 for kib in kib_values]


READ_CONTENDERS = (
    ("loop", "read(2) loop, no clock"),
    ("clock_loop", "read(2) loop + clock test"),
    ("run", "read-speed test run"),
    ("dd", "dd bs=6144"),
    ("fio", "fio psync bs=6144"),
)


def read_section(figures):
    """The read benchmark on Linux."""
    verdicts = read_verdicts(figures)
    text = (
        "Reading a 1 GiB file from the page cache in 6144-byte records, "
        f"{len(figures['to_loop.run'])} rounds; each contender's ratio is taken against a run of "
        "the loop right beside it, then the median (and range) over the rounds.\n\n| Contender | "
        "Median rate (MiB/s) | Ratio to the read(2) loop |\n|---|--:|--:|\n"
    )
    for key, name in READ_CONTENDERS:
        rate = fixed(median(figures[f"rate.{key}"]) / MIB, 0)
        text += row(name, rate, spread(figures[f"to_loop.{key}"], 3))
    limit_ms = figures["deadline.limit_s"][0] * 1000
    elapsed = [reported / limit_ms for reported in figures["deadline.reported_ms"]]
    crossing = spread(figures["deadline.crossing_read_us"], 1)
    record = fixed(median(figures["deadline.record_us"]), 2)
    differences = figures["honesty.difference"]
    short_runs = fixed(median(figures["run_seconds"]), 2)
    rows = [
        ("Run's rate / read(2) loop's", spread(figures["to_loop.run"], 3), "≥ 0.97",
         verdicts["run_to_loop"]),
        ("Run's rate / the clock-testing loop's", spread(figures["run_to_clock_loop"], 3),
         "(what the run adds to its clock test)", ""),
        ("Run's rate / dd's", spread(figures["run_to_dd"], 3), "≥ 1", verdicts["run_to_dd"]),
        ("Run's rate / fio's", spread(figures["run_to_fio"], 3), "≥ 1", verdicts["run_to_fio"]),
        (f"Deadline, limit 1 s: reported elapsed / limit, {len(elapsed)} rounds",
         spread(elapsed, 4),
         "within 1 ms (a step of the clock) + the read under way at the deadline",
         verdicts["deadline"]),
        ("Deadline: overshoot past it, µs", spread(figures["deadline.overshoot_us"], 1),
         f"(read under way: {crossing} µs; a record: {record} µs)", ""),
        (f"Honesty, limit 2 s: reported rate / measured outside − 1, {len(differences)} rounds",
         median_and_worst(differences), "within ±1 %", verdicts["honesty"]),
        (f"Honesty of the {short_runs} s runs above (millisecond clock)",
         median_and_worst(figures["short_run_honesty"]), "(no target under 1 s)", ""),
    ]
    return text + "\n" + FIGURES_HEADER + "".join(row(*cells) for cells in rows) + machine(figures)


def windows_read_section(figures):
    rounds = len(figures["run_to_loop"])
    record = int(figures["record_bytes"][0])
    loop_rates = figures["loop_rate"]
    rows = [
        (f"Run's rate / `ReadFile` loop's, {rounds} rounds", spread(figures["run_to_loop"], 3),
         "≥ 0.97", windows_read_verdicts(figures)["run_to_loop"]),
        ("`ReadFile` loop's rate, MiB/s", spread([rate / MIB for rate in loop_rates], 0), "", ""),
        ("A record read by the loop, ns", fixed(1e9 * record / median(loop_rates), 0), "", ""),
        ("The run's precise clock reading (performance counter), ns",
         fixed(figures["precise_clock_ns"][0], 1), "(the start and end of the measured time)", ""),
        ("The run's coarse clock reading, ns", fixed(figures["coarse_clock_ns"][0], 1),
         "(before each record)", ""),
        ("`GetTickCount64`, ns", fixed(figures["tick_count_ns"][0], 1),
         "(what the coarse reading asks)", ""),
    ]
    return (
        f"Reading a {int(figures['mebibytes'][0])} MiB file from the cache in {record}-byte "
        f"records, {rounds} rounds: in each, the read-speed test and a bare loop of `ReadFile` "
        "calls read the whole file one after the other, taking turns at going first, each timed "
        "around its opening, reading and closing; the ratio of their rates is taken within the "
        "round, then the median (and range) over the rounds.\n\n"
        + FIGURES_HEADER + "".join(row(*cells) for cells in rows) + machine(figures)
    )


def window_ratio_rows(figures, memory, floor):
    """The program against each yardstick, and what text and the floor cost the minimal window."""
    verdicts = window_verdicts(figures)
    lower = memory[0].lower() + memory[1:]
    floor_name = floor[0].upper() + floor[1:]
    text_window = "minimal window with one line of text"
    # The program shows text, and the first text any program measures sets up the font system:
    # the window that pays for that too is the fair yardstick. Each pair: measured, yardstick,
    # the rows' labels for start-up and for memory, and the target.
    pairs = (
        ("program", "text", f"Start-up time / {text_window}'s", f"{memory} / {text_window}'s",
         TO_TEXT_TARGET),
        ("program", "floor", f"Start-up time / {floor}'s", f"{memory} / {floor}'s",
         TO_FLOOR_TARGET),
        ("program", "minimal", "Start-up time / empty minimal window's",
         f"{memory} / empty minimal window's", None),
        ("text", "minimal", "Minimal window with one line of text / minimal window: start-up time",
         f"Minimal window with one line of text / minimal window: {lower}", None),
        ("floor", "text", f"{floor_name} / {text_window}: start-up time",
         f"{floor_name} / {text_window}: {lower}", None),
    )
    text = "\n" + FIGURES_HEADER
    for measured, yardstick, startup, peak, target in pairs:
        for figure, label in (("startup_ms", startup), ("peak_kib", peak)):
            values = spread(ratios(figures, measured, yardstick, figure), 3)
            if target is None:
                text += row(label, values, "", "")
            else:
                judged = verdicts[f"{figure}/{yardstick}"]
                text += row(label, values, f"≤ {fixed(target, 1)}", judged)
    return text


def linux_window_section(figures):
    settle = int(figures["settle_ms"][0])
    size = f"{int(figures['width'][0])}×{int(figures['height'][0])}"
    text = (
        f"Each program started {len(figures['program.startup_ms'])} times, the four taking turns "
        "at going first; each ratio is taken within a round, then the median (and range) over the "
        "rounds. Start-up: from just before `exec` until the X server reports the top-level "
        "window mapped. Peak memory: the process's `ru_maxrss`, after its window has been up for "
        f"{settle} ms and was closed through the window system. The minimal window is an empty "
        f"`QWidget` with the program's window flags, at the program's window size ({size}); the "
        "second one also shows one line of text in the default font. The floor "
        "(`bench/same_widgets_window.cpp`) builds the program's own widgets from its stored "
        "layout, with the same fonts and picture, at the same size, and runs no logic.\n\n| "
        f"Program | Start-up (ms) | Peak resident memory (MiB) | Resident after {settle} ms: "
        "anonymous / file / shared (MiB) | CPU time, whole life (ms) |\n|---|--:|--:|--:|--:|\n"
    )
    names = ("tarvesco", "empty minimal Qt Widgets window", "minimal window + one line of text",
             "the same widgets, no logic")
    for key, name in zip(CONTENDERS, names):
        parts = ("anonymous", "file", "shared")
        resident = " / ".join(fixed(median(mib(figures[f"{key}.{p}_kib"])), 1) for p in parts)
        text += row(name, spread(figures[f"{key}.startup_ms"], 1),
                    spread(mib(figures[f"{key}.peak_kib"]), 1), resident,
                    fixed(median(figures[f"{key}.cpu_ms"]), 0))
    text += window_ratio_rows(figures, "Peak resident memory", "the same-widgets window")
    return text + machine(figures)


START_STEPS = (
    "common controls (`InitCommonControlsEx`)",
    "fonts: the scale measured, each control's made",
    "picture read from its BMP",
    "window and controls created",
    "shown and first painted",
)


def step_rows(figures):
    """Where the floor's start goes, step by step, as it timed them itself."""
    startup = median(figures["steps.startup_ms"])
    text = (
        "\nWhere the start goes: the floor timed each step of its start on the performance "
        f"counter, {len(figures['steps.startup_ms'])} starts of its own; medians, and each step's "
        f"share of the median start-up {fixed(startup, 1)} ms (from `CreateProcess` until the "
        "window was found visible).\n\n| Step | Time (ms) | Share of start-up |\n|---|--:|--:|\n"
    )
    steps = [("process started and loaded, until `main`", "steps.until_main_ms")]
    steps += [(name, f"steps.{index}_ms") for index, name in enumerate(START_STEPS)]
    for name, key in steps:
        step = median(figures[key])
        text += row(name, fixed(step, 2), f"{fixed(step / startup * 100, 0)} %")
    return text


def windows_window_section(figures):
    settle = int(figures["settle_ms"][0])
    size = f"{int(figures['width'][0])}×{int(figures['height'][0])}"
    text = (
        f"Each program started {len(figures['program.startup_ms'])} times by `CreateProcess`, the "
        "four taking turns at going first; each ratio is taken within a round, then the median "
        "(and range) over the rounds. Start-up: from just before `CreateProcess` until the "
        "process's top-level window is visible, looked for every millisecond. Memory: the "
        "process's working set as `GetProcessMemoryInfo` tells it, after its window has been up "
        f"for {settle} ms; then it is closed with `WM_CLOSE`. The minimal window is a bare Win32 "
        f"window with the program's border, at the program's window size ({size}, outer), built "
        "with the same toolchain and flags; the second one also shows one line of text in the "
        "system's message font. The floor (`bench/win32/same_controls_window.cpp`) builds the "
        "program's own controls from its stored layout, through the same manifest (common "
        "controls 6), with the same fonts and picture, and runs no logic. The program is measured "
        "as its packages carry it, taken out of its zip; the minimal windows and the floor are "
        "stripped as the packaging strips it.\n\n"
        # No CPU time: Wine's GetProcessTimes of another process gave more than its whole life.
        f"| Program | Start-up (ms) | Peak working set (MiB) | Working set after {settle} ms (MiB) "
        "|\n|---|--:|--:|--:|\n"
    )
    names = ("tarvesco.exe", "empty minimal Win32 window", "minimal window + one line of text",
             "the same controls, no logic")
    for key, name in zip(CONTENDERS, names):
        text += row(name, spread(figures[f"{key}.startup_ms"], 1),
                    spread(mib(figures[f"{key}.peak_kib"]), 1),
                    fixed(median(mib(figures[f"{key}.working_set_kib"])), 1))
    text += window_ratio_rows(figures, "Peak working set", "the same-controls window")
    if "steps.startup_ms" in figures:
        text += step_rows(figures)
    return text + machine(figures)


def plot_data(figures):
    """For bench/plot-read.gp: each contender's median ratio to the loop, its range and median rate;
    then every round's ratio."""
    text = "# contender\tmedian ratio\tlowest\thighest\tmedian MiB/s\n"
    for key, name in READ_CONTENDERS:
        values = figures[f"to_loop.{key}"]
        text += (
            f'"{name}"\t{fixed(median(values), 4)}\t{fixed(min(values), 4)}\t'
            f"{fixed(max(values), 4)}\t{fixed(median(figures[f'rate.{key}']) / MIB, 0)}\n"
        )
    text += "\n\n# contender index\tratio in one round\n"
    for index, (key, _) in enumerate(READ_CONTENDERS):
        text += "".join(f"{index}\t{fixed(ratio, 4)}\n" for ratio in figures[f"to_loop.{key}"])
    return text


# --- Pages -----------------------------------------------------------------------------

# Split, so that the licence tool reads these tags in the pages, not in this file.
GENERATED = (
    "<!-- SPDX-" "FileCopyrightText: 2026 The Tarvesco developers -->\n"
    "<!-- SPDX-" "License-Identifier: MIT -->\n\n"
    "<!-- Written by bench/render.py from the figures beside it ({}); edits here are lost. -->\n\n"
)

PAGES = {
    "linux": "Benchmarks on Linux",
    "windows-x64": "Benchmarks of the 64-bit Windows program (x86_64, under wine64)",
    "windows-x86": "Benchmarks of the 32-bit Windows program (i686, under 32-bit Wine)",
}


def page(system, window, read):
    """A whole page from a system's window and read figures (either may be None)."""
    kinds = (("window", window), ("read", read))
    sources = [f"{system}-{kind}.tsv" for kind, figures in kinds if figures]
    text = GENERATED.format(", ".join(sources)) + f"# {PAGES[system]}\n"
    if window:
        section = linux_window_section if system == "linux" else windows_window_section
        text += "\n## The window\n\n" + section(window)
    if read:
        text += "\n## The read-speed test\n\n"
        if system == "linux":
            text += read_section(read)
            text += (
                "\n![The rate of each contender against the bare read(2) loop run beside it: "
                "median, range and every round](../bench-read.png)\n"
            )
        else:
            text += windows_read_section(read)
    return text


def render(folder, systems=tuple(PAGES)):
    """Writes the pages of `systems` whose figures are in `folder`; returns their paths."""

    def figures(name):
        path = os.path.join(folder, name)
        if not os.path.exists(path):
            return None
        with open(path, encoding="utf-8") as file:
            try:
                return parse(file.read())
            except ValueError as error:
                raise ValueError(f"{path}: {error}") from None

    written = []
    for system in systems:
        window, read = figures(f"{system}-window.tsv"), figures(f"{system}-read.tsv")
        if not window and not read:
            continue
        outputs = {f"{system}.md": page(system, window, read)}
        if system == "linux" and read:
            outputs["linux-read-plot.tsv"] = plot_data(read)
        for name, text in outputs.items():
            path = os.path.join(folder, name)
            with open(path, "w", encoding="utf-8", newline="\n") as file:
                file.write(text)
            written.append(path)
    return written


def main(argv):
    if len(argv) < 2 or argv[1].startswith("-") or not set(argv[2:]) <= set(PAGES):
        print(__doc__.splitlines()[0], file=sys.stderr)
        return 2
    try:
        written = render(argv[1], argv[2:] or tuple(PAGES))
    except (KeyError, ValueError, IndexError, ZeroDivisionError) as error:
        print(f"error: figures incomplete or wrong: {error!r}", file=sys.stderr)
        return 1
    for path in written:
        if path.endswith(".md"):
            with open(path, encoding="utf-8") as file:
                print(file.read())
    print("Written: " + ", ".join(written) if written else f"No figures in {argv[1]}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
