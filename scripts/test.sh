#!/usr/bin/env bash
# Builds everything and runs every test: scripts/test.sh [preset]. The presets are "default",
# "asan" (AddressSanitizer and UndefinedBehaviorSanitizer), and "ci" and "ci-asan", the same
# two with warnings as errors.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib.sh

preset=${1:-default}
case $preset in
    default | asan | ci | ci-asan) ;;
    *)
        echo "usage: scripts/test.sh [default|asan|ci|ci-asan]" >&2
        exit 2
        ;;
esac
ensure_packages "${BUILD_PACKAGES[@]}"
ensure_locale es_ES.UTF-8

cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset"
ctest --preset "$preset"
