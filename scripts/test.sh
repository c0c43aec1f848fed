#!/usr/bin/env bash
# Builds everything and runs every test: scripts/test.sh [preset], preset "default" or "asan".
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib.sh

preset=${1:-default}
ensure_packages "${BUILD_PACKAGES[@]}" locales
ensure_locale es_ES.UTF-8

cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset"
ctest --preset "$preset"
