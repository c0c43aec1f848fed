#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tarvesco developers
# SPDX-License-Identifier: MIT

# Builds the optimised programs and runs the benchmarks: scripts/bench.sh [option...]
# First the window benchmark, under a virtual X server: the program as the Debian package
# installs it (built and stripped as debian/rules and dh_strip do), its start-up time and peak
# memory against a minimal Qt Widgets window and against the floor, a window with the same
# widgets and no logic. Then the read benchmark, whose options these are (--help lists them).
# Their figures go to docs/bench/linux-window.tsv and linux-read.tsv, from which bench/render.py
# writes the page docs/bench/linux.md (with the window's ratios in the read table) and the plot's
# data, plotted to docs/bench-read.png. Last the
# Windows program's benchmarks, for each build this machine runs: the 32-bit one (preset
# windows-x86, under 32-bit Wine) and the 64-bit one (windows-x64, under wine64). Each build's
# window benchmark, under a virtual X server: the program stripped as its packages carry it, its
# start-up time and peak working set against a minimal Win32 window and against the floor, a
# window with the same controls and no logic, with the floor's start timed step by step; then
# its read benchmark: the run through the Windows platform against
# a bare ReadFile loop. Their figures go to docs/bench/windows-x86-*.tsv and windows-x64-*.tsv,
# rendered into docs/bench/windows-x86.md and windows-x64.md. No program writes
# docs/benchmarks.md: people write it, and it quotes these pages.
# Options of this script, taken before the others:
#   --no-windows     leave out the Windows program's benchmarks (and what they install)
#   --windows-only   run only the Windows program's benchmarks (a few minutes for each build)
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib.sh

linux=yes
windows=yes
case ${1:-} in
    --no-windows) windows=no && shift ;;
    --windows-only) linux=no && shift ;;
esac
if [ $linux = no ] && [ $# -gt 0 ]; then
    echo "error: --windows-only takes no other option (scripts/bench.sh --help)" >&2
    exit 2
fi

for argument in "$@"; do
    if [ "$argument" = --help ]; then
        scripts/setup.sh build
        cmake --preset default >/dev/null
        cmake --build --preset default --target tarvesco_bench tarvesco_window_bench >/dev/null
        echo "usage: scripts/bench.sh [--no-windows | --windows-only] [option...]"
        echo "  --no-windows     leave out the Windows program's benchmarks under Wine"
        echo "  --windows-only   run only those (their defaults: 18 window rounds; 1024 MiB, 31 read rounds)"
        echo "The options that follow are the read benchmark's:"
        echo
        build/default/bench/tarvesco_bench --help
        echo
        echo "Before it, with its defaults on a virtual display:"
        build/default/bench/tarvesco_window_bench --help
        exit 0
    fi
done

# A folder as the Windows program under Wine sees it: drive Z: is the root of the file system.
windows_path() {
    local path
    path=$(realpath -m "$1")
    printf 'Z:%s' "${path//\//\\}"
}

mkdir -p docs/bench

# The benchmarks remove their files themselves, also on Ctrl-C; this covers a harder stop.
linux_scratch=build/default
wine_started=
clean_up() {
    rm -f "$linux_scratch/tarvesco-bench-1GiB.bin" /dev/shm/tarvesco-bench-sparse.bin \
        build/windows-x86/tarvesco-read-bench.bin build/windows-x64/tarvesco-read-bench.bin
    if [ -n "$wine_started" ]; then wine_env_stop; fi
}
trap clean_up EXIT

if [ $linux = yes ]; then
    scripts/setup.sh build bench
    cmake --preset default >/dev/null
    cmake --build --preset default --target tarvesco_bench tarvesco_window_bench

    # The program as the Debian package installs it: configured by debhelper with the package's
    # own settings (debian/rules: its hardening and flags, CMAKE_BUILD_TYPE=None), and stripped
    # as dh_strip strips a program. Its flags differ from the default preset's (-z now, for one,
    # binds every symbol at start), so the build folder's program is not the same.
    packaged=build/bench-debian
    debhelper_files=no
    if [ -e debian/.debhelper ]; then debhelper_files=yes; fi
    printf 'tarvesco-bench-configure:\n\tdh_auto_configure --buildsystem=cmake+ninja --builddirectory=%s -- -DTARVESCO_WINDOW_MANAGER_TEST=OFF -DBUILD_TESTING=OFF -DTARVESCO_BUILD_BENCHMARKS=OFF\n' \
        "$packaged" | make -s -f debian/rules -f - tarvesco-bench-configure >/dev/null
    # debhelper keeps a home for the package build in debian/.debhelper: not this run's to leave.
    if [ $debhelper_files = no ]; then rm -rf debian/.debhelper; fi
    cmake --build "$packaged" --target tarvesco >/dev/null
    cp "$packaged/app/tarvesco" "$packaged/tarvesco"
    strip --remove-section=.comment --remove-section=.note "$packaged/tarvesco"

    scripts/under-xvfb.sh build/default/bench/tarvesco_window_bench --program "$packaged/tarvesco" \
        --out docs/bench

    build/default/bench/tarvesco_bench --dir "$linux_scratch" --out docs/bench "$@"
    echo
    python3 bench/render.py docs/bench linux
    gnuplot -e "data='docs/bench/linux-read-plot.tsv'; output='docs/bench-read.png'" \
        bench/plot-read.gp
    echo "Plot: docs/bench-read.png"
fi

if [ $windows = yes ]; then
    scripts/setup.sh windows packaging
    . scripts/wine-env.sh
    wine_started=yes
    wine_emulation_for_this_run || true  # the 32-bit part below says why it could not run
    wine_prefix_ready
    display_start         # for the window benchmarks: Xvfb, no window manager
    wine_server_start 60  # for the whole run; wine_env_stop ends it
    # The 32-bit program, the product, first; then its 64-bit twin.
    for processor in i686 x86_64; do
        preset="windows-x64"
        # Where a program runs through an emulated processor, its figures tell behaviour, not
        # speed: they are printed without verdicts.
        no_verdict=()
        if [ $processor = i686 ]; then
            preset="windows-x86"
            reason=$(wine_32bit_reason)
            if [ -n "$reason" ]; then
                echo
                echo "The 32-bit Windows program's benchmarks did not run: $reason."
                continue
            fi
            echo
            echo "The 32-bit Windows program's benchmarks run $(wine_32bit_way)."
            if [ "$WINE_32BIT" = emulated ]; then
                no_verdict=(--no-verdict "emulated by QEMU: its timings say nothing of a real 32-bit processor")
            fi
        fi
        cmake --preset $preset >/dev/null
        cmake --build --preset $preset --target tarvesco_window_bench_windows \
            tarvesco_window_bench_programs tarvesco_read_bench_windows
        echo
        (cd build/$preset && ../../scripts/wine-run.sh $processor \
            bench/tarvesco_window_bench_windows.exe --out "$(windows_path ../../docs/bench)" \
            "${no_verdict[@]}")
        echo
        (cd build/$preset && ../../scripts/wine-run.sh $processor \
            bench/tarvesco_read_bench_windows.exe --dir "$(windows_path .)" \
            --out "$(windows_path ../../docs/bench)" "${no_verdict[@]}")
    done
    echo
    python3 bench/render.py docs/bench windows-x86 windows-x64
    wine_env_stop
    wine_started=
fi
