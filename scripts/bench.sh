#!/usr/bin/env bash
# Builds the optimised program and runs the read benchmark: scripts/bench.sh [option...]
# (the options go to the benchmark; --help lists them). Prints every figure, and writes the
# summary docs/bench-read.md, its data docs/bench-read.tsv and the plot docs/bench-read.png.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib.sh

ensure_packages "${BUILD_PACKAGES[@]}" coreutils fio gnuplot-nox

cmake --preset default >/dev/null
cmake --build --preset default --target tarvesco_bench

for argument in "$@"; do
    [ "$argument" = --help ] && exec build/default/bench/tarvesco_bench --help
done

# The benchmark removes its files itself, also on Ctrl-C; this covers a harder stop.
scratch=build/default
trap 'rm -f "$scratch/tarvesco-bench-1GiB.bin" /dev/shm/tarvesco-bench-sparse.bin' EXIT

mkdir -p docs
build/default/bench/tarvesco_bench --dir "$scratch" --out docs "$@"
gnuplot -e "data='docs/bench-read.tsv'; output='docs/bench-read.png'" bench/plot-read.gp
echo "Plot: docs/bench-read.png"
