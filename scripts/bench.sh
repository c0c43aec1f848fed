#!/usr/bin/env bash
# Builds the optimised program and runs the benchmarks: scripts/bench.sh [option...]
# First the window benchmark, under a virtual X server: the program's start-up time and peak
# memory against a minimal Qt Widgets window (its ratios in docs/bench-window.tsv). Then the
# read benchmark, whose options these are (--help lists them), with the window's ratios in
# its table (its data in docs/bench-read.tsv, plotted to docs/bench-read.png). Each prints
# every figure and writes its summary into its own section of docs/benchmarks.md.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib.sh

ensure_packages "${BUILD_PACKAGES[@]}" coreutils fio gnuplot-nox xvfb xauth libxcb1-dev \
    pkg-config

cmake --preset default >/dev/null
cmake --build --preset default --target tarvesco_bench tarvesco_window_bench

for argument in "$@"; do
    if [ "$argument" = --help ]; then
        build/default/bench/tarvesco_bench --help
        echo
        echo "Before it, with its defaults under xvfb-run:"
        build/default/bench/tarvesco_window_bench --help
        exit 0
    fi
done

mkdir -p docs
xvfb-run -a build/default/bench/tarvesco_window_bench --out docs

# The benchmark removes its files itself, also on Ctrl-C; this covers a harder stop.
scratch=build/default
trap 'rm -f "$scratch/tarvesco-bench-1GiB.bin" /dev/shm/tarvesco-bench-sparse.bin' EXIT

build/default/bench/tarvesco_bench --dir "$scratch" --out docs \
    --window-figures docs/bench-window.tsv "$@"
gnuplot -e "data='docs/bench-read.tsv'; output='docs/bench-read.png'" bench/plot-read.gp
echo "Plot: docs/bench-read.png"
