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
    no_verdict = figures.get("no_verdict", "")
    return {
        "run_to_loop": verdict(median(figures["to_loop.run"]) >= RUN_TO_LOOP_TARGET, no_verdict),
        "run_to_dd": verdict(median(figures["run_to_dd"]) >= 1, no_verdict),
        "run_to_fio": verdict(median(figures["run_to_fio"]) >= 1, no_verdict),
        "deadline": verdict(deadline_met(figures), no_verdict),
        "honesty": verdict(
            abs(worst(figures["honesty.difference"])) <= HONESTY_TARGET, no_verdict
        ),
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


def spread(values, decimals):
    """The median (lowest to highest)."""
    lowest, highest = fixed(min(values), decimals), fixed(max(values), decimals)
    return f"{fixed(median(values), decimals)} ({lowest} to {highest})"


def median_and_worst(differences):
    return f"median {median(differences) * 100:+.3f} %, worst {worst(differences) * 100:+.3f} %"


def mib(kib_values):
    return [kib / 1024 for kib in kib_values]


def row(*cells):
    return "| " + " | ".join(cells) + " |\n"


FIGURES_HEADER = "\n| Figure | Measured | Target | Verdict |\n|---|--:|---|---|\n"


def machine(figures):
    return f"\nMachine: {figures['machine']}.\n"


READ_CONTENDERS = (
    ("loop", "read(2) loop, no clock"),
    ("clock_loop", "read(2) loop + clock test"),
    ("run", "read-speed test run"),
    ("dd", "dd bs=6144"),
    ("fio", "fio psync bs=6144"),
)


def read_section(figures):
    """The read benchmark on Linux, with the plot drawn from plot_data()."""
    mebibytes = int(figures.get("mebibytes", [1024])[0])
    size = "1 GiB" if mebibytes == 1024 else f"{mebibytes} MiB"
    text = (
        f"Reading a {size} file from the page cache in 6144-byte records, "
        f"{len(figures['to_loop.run'])} rounds; each contender's ratio is taken against a run of "
        "the loop right beside it, then the median (and range) over the rounds.\n\n| Contender | "
        "Median rate (MiB/s) | Ratio to the read(2) loop |\n|---|--:|--:|\n"
    )
    for key, name in READ_CONTENDERS:
        rate = fixed(median(figures[f"rate.{key}"]) / MIB, 0)
        text += row(name, rate, spread(figures[f"to_loop.{key}"], 3))
    verdicts = read_verdicts(figures)
    limit_ms = figures["deadline.limit_s"][0] * 1000
    elapsed = [reported / limit_ms for reported in figures["deadline.reported_ms"]]
    crossing = spread(figures["deadline.crossing_read_us"], 1)
    record = fixed(median(figures["deadline.record_us"]), 2)
    differences = figures["honesty.difference"]
    short_runs = fixed(median(figures["run_seconds"]), 2)
    text += FIGURES_HEADER + (
        f"| Run's rate / read(2) loop's | {spread(figures['to_loop.run'], 3)} | ≥ 0.97 "
        f"| {verdicts['run_to_loop']} |\n"
        f"| Run's rate / the clock-testing loop's | {spread(figures['run_to_clock_loop'], 3)} "
        "| (what the run adds to its clock test) |  |\n"
        f"| Run's rate / dd's | {spread(figures['run_to_dd'], 3)} | ≥ 1 "
        f"| {verdicts['run_to_dd']} |\n"
        f"| Run's rate / fio's | {spread(figures['run_to_fio'], 3)} | ≥ 1 "
        f"| {verdicts['run_to_fio']} |\n"
        f"| Deadline, limit 1 s: reported elapsed / limit, {len(elapsed)} rounds "
        f"| {spread(elapsed, 4)} "
        "| within 1 ms (a step of the clock) + the read under way at the deadline "
        f"| {verdicts['deadline']} |\n"
        f"| Deadline: overshoot past it, µs | {spread(figures['deadline.overshoot_us'], 1)} "
        f"| (read under way: {crossing} µs; a record: {record} µs) |  |\n"
        f"| Honesty, limit 2 s: reported rate / measured outside − 1, {len(differences)} rounds "
        f"| {median_and_worst(differences)} | within ±1 % | {verdicts['honesty']} |\n"
        f"| Honesty of the {short_runs} s runs above (millisecond clock) "
        f"| {median_and_worst(figures['short_run_honesty'])} | (no target under 1 s) |  |\n"
    )
    text += machine(figures)
    return text + (
        "\n![The rate of each contender against the bare read(2) loop run beside it: "
        "median, range and every round](../bench-read.png)\n"
    )


def windows_read_section(figures):
    """The read benchmark on Windows."""
    rounds = len(figures["run_to_loop"])
    record = int(figures["record_bytes"][0])
    loop_rates = figures["loop_rate"]
    verdicts = windows_read_verdicts(figures)
    text = (
        f"Reading a {int(figures['mebibytes'][0])} MiB file from the cache in {record}-byte "
        f"records, {rounds} rounds: in each, the read-speed test and a bare loop of `ReadFile` "
        "calls read the whole file one after the other, taking turns at going first, each timed "
        "around its opening, reading and closing; the ratio of their rates is taken within the "
        "round, then the median (and range) over the rounds.\n"
    )
    text += FIGURES_HEADER + (
        f"| Run's rate / `ReadFile` loop's, {rounds} rounds | {spread(figures['run_to_loop'], 3)} "
        f"| ≥ 0.97 | {verdicts['run_to_loop']} |\n"
        f"| `ReadFile` loop's rate, MiB/s | {spread([rate / MIB for rate in loop_rates], 0)} "
        "|  |  |\n"
        f"| A record read by the loop, ns | {fixed(1e9 * record / median(loop_rates), 0)} |  |  |\n"
        "| The run's precise clock reading (performance counter), ns "
        f"| {fixed(figures['precise_clock_ns'][0], 1)} "
        "| (the start and end of the measured time) |  |\n"
        f"| The run's coarse clock reading, ns | {fixed(figures['coarse_clock_ns'][0], 1)} "
        "| (before each record) |  |\n"
        f"| `GetTickCount64`, ns | {fixed(figures['tick_count_ns'][0], 1)} "
        "| (what the coarse reading asks) |  |\n"
    )
    return text + machine(figures)


def window_section(figures, system):
    """The window benchmark: each program's own figures, then their ratios within the rounds."""
    settle = int(figures["settle_ms"][0])
    size = f"{int(figures['width'][0])}×{int(figures['height'][0])}"
    linux = system == "linux"
    # How each figure is taken, and what the yardsticks and the floor are, is told once, on the
    # page people write.
    method = "what-they-measure" if linux else "the-windows-program"
    text = (
        f"Each program started {len(figures['program.startup_ms'])} times, the four taking turns "
        "at going first; each ratio is taken within a round, then the median (and range) over the "
        f"rounds. Every window has the program's size ({size}{'' if linux else ', outer'}); "
        f"memory is read once it has been up for {settle} ms. How each figure is taken: "
        f"[Benchmarks](../benchmarks.md#{method}).\n\n"
    )
    if linux:
        text += (
            f"| Program | Start-up (ms) | Peak resident memory (MiB) | Resident after {settle} ms: "
            "anonymous / file / shared (MiB) | CPU time, whole life (ms) |\n|---|--:|--:|--:|--:|\n"
        )
        program, toolkit, controls = "tarvesco", "Qt Widgets", "widgets"
        memory = "Peak resident memory"
    else:
        # No CPU time: Wine's GetProcessTimes of another process gave more than its whole life.
        text += (
            f"| Program | Start-up (ms) | Peak working set (MiB) | Working set after {settle} ms "
            "(MiB) |\n|---|--:|--:|--:|\n"
        )
        program, toolkit, controls = "tarvesco.exe", "Win32", "controls"
        memory = "Peak working set"
    names = (
        program,
        f"empty minimal {toolkit} window",
        "minimal window + one line of text",
        f"the same {controls}, no logic",
    )
    for key, name in zip(CONTENDERS, names):
        startup = spread(figures[f"{key}.startup_ms"], 1)
        peak = spread(mib(figures[f"{key}.peak_kib"]), 1)
        if linux:
            parts = ("anonymous", "file", "shared")
            resident = " / ".join(fixed(median(mib(figures[f"{key}.{p}_kib"])), 1) for p in parts)
            text += row(name, startup, peak, resident, fixed(median(figures[f"{key}.cpu_ms"]), 0))
        else:
            working_set = fixed(median(mib(figures[f"{key}.working_set_kib"])), 1)
            text += row(name, startup, peak, working_set)
    text += window_ratio_rows(figures, memory, f"the same-{controls} window")
    if "steps.startup_ms" in figures:
        text += step_rows(figures)
    return text + machine(figures)


def window_ratio_rows(figures, memory, floor):
    """The program against each yardstick, and what text and the floor cost the minimal window."""
    verdicts = window_verdicts(figures)
    text_window = "minimal window with one line of text"
    # The program shows text, and the first text any program measures sets up the font system:
    # the window that pays for that too is the fair yardstick. Each pair: the measured window and
    # its name in the rows, the yardstick and its name, and the target.
    pairs = (
        ("program", "", "text", text_window, TO_TEXT_TARGET),
        ("program", "", "floor", floor, TO_FLOOR_TARGET),
        ("program", "", "minimal", "empty minimal window", None),
        ("text", "Minimal window with one line of text", "minimal", "minimal window", None),
        ("floor", floor[0].upper() + floor[1:], "text", text_window, None),
    )
    text = FIGURES_HEADER
    for measured, measured_name, yardstick, yardstick_name, target in pairs:
        for figure, what in (("startup_ms", "Start-up time"), ("peak_kib", memory)):
            if measured == "program":
                label = f"{what} / {yardstick_name}'s"
            else:
                label = f"{measured_name} / {yardstick_name}: {what.lower()}"
            values = spread(ratios(figures, measured, yardstick, figure), 3)
            if target is None:
                text += row(label, values, "", "")
            else:
                judged = verdicts[f"{figure}/{yardstick}"]
                text += row(label, values, f"≤ {fixed(target, 1)}", judged)
    return text


def step_rows(figures):
    """Where the floor's start goes, step by step, as it timed them itself."""
    startup = median(figures["steps.startup_ms"])
    text = (
        "\nWhere the start goes: the floor timed each step of its start on the performance "
        f"counter, {len(figures['steps.startup_ms'])} starts of its own; medians, and each step's "
        f"share of the median start-up {fixed(startup, 1)} ms (from `CreateProcess` until the "
        "window was found visible).\n\n| Step | Time (ms) | Share of start-up |\n|---|--:|--:|\n"
    )
    steps = (
        ("steps.until_main_ms", "process started and loaded, until `main`"),
        ("steps.0_ms", "common controls (`InitCommonControlsEx`)"),
        ("steps.1_ms", "fonts: the scale measured, each control's made"),
        ("steps.2_ms", "picture read from its BMP"),
        ("steps.3_ms", "window and controls created"),
        ("steps.4_ms", "shown and first painted"),
    )
    for key, name in steps:
        step = median(figures[key])
        text += row(name, fixed(step, 2), f"{fixed(step / startup * 100, 0)} %")
    return text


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

# Split off, so that the licence tool reads the pages' tags in the pages, not in this file.
SPDX = "SPDX-"

PAGES = {
    "linux": "Benchmarks on Linux",
    "windows-x64": "Benchmarks of the 64-bit Windows program (x86_64, under wine64)",
    "windows-x86": "Benchmarks of the 32-bit Windows program (i686, under 32-bit Wine)",
}


def page(system, window, read):
    """A whole page from a system's window and read figures (either may be None)."""
    sources = [
        f"{system}-{kind}.tsv" for kind, found in (("window", window), ("read", read)) if found
    ]
    text = (
        f"<!-- {SPDX}FileCopyrightText: 2026 The Tarvesco developers -->\n"
        f"<!-- {SPDX}License-Identifier: MIT -->\n\n"
        f"<!-- Written by bench/render.py from the figures beside it ({', '.join(sources)}); "
        f"edits here are lost. -->\n\n# {PAGES[system]}\n"
    )
    if window:
        text += "\n## The window\n\n" + window_section(window, system)
    if read:
        section = read_section if system == "linux" else windows_read_section
        text += "\n## The read-speed test\n\n" + section(read)
    return text


def load(path):
    """The figures in the file at `path`, or None when there is none."""
    if not os.path.exists(path):
        return None
    with open(path, encoding="utf-8") as file:
        try:
            return parse(file.read())
        except ValueError as error:
            raise ValueError(f"{path}: {error}") from None


def render(folder, systems=tuple(PAGES)):
    """Writes the pages of `systems` whose figures are in `folder`; returns each path with its
    text. Nothing is written unless every page could be made."""
    outputs = {}
    for system in systems:
        window = load(os.path.join(folder, f"{system}-window.tsv"))
        read = load(os.path.join(folder, f"{system}-read.tsv"))
        if window or read:
            outputs[os.path.join(folder, f"{system}.md")] = page(system, window, read)
        if system == "linux" and read:
            outputs[os.path.join(folder, "linux-read-plot.tsv")] = plot_data(read)
    for path, text in outputs.items():
        with open(path, "w", encoding="utf-8", newline="\n") as file:
            file.write(text)
    return outputs


def main(argv):
    if len(argv) < 2 or argv[1].startswith("-") or not set(argv[2:]) <= set(PAGES):
        print(__doc__.splitlines()[0], file=sys.stderr)
        return 2
    try:
        written = render(argv[1], argv[2:] or tuple(PAGES))
    except (KeyError, ValueError, IndexError, ZeroDivisionError) as error:
        print(f"error: figures incomplete or wrong: {error!r}", file=sys.stderr)
        return 1
    for path, text in written.items():
        if path.endswith(".md"):
            print(text)
    print("Written: " + ", ".join(written) if written else f"No figures in {argv[1]}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
