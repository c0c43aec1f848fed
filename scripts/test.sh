#!/usr/bin/env bash
# Builds everything and runs every test: scripts/test.sh [preset] [cmake option...]
#   default, asan   the Linux program (asan: under AddressSanitizer and UBSan)
#   ci, ci-asan     the same two with warnings as errors
#   windows         both Windows programs (presets windows-x86 and windows-x64), their tests
#                   under Wine on a virtual display; the 32-bit ones only where this machine
#                   can execute 32-bit code
# Options such as -DTARVESCO_WERROR=ON go to the configuring.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib.sh

preset=${1:-default}
case $preset in
    default | asan | ci | ci-asan | windows) ;;
    *)
        echo "usage: scripts/test.sh [default|asan|ci|ci-asan|windows] [cmake option...]" >&2
        exit 2
        ;;
esac
[ $# -gt 0 ] && shift

if [ "$preset" != windows ]; then
    ensure_packages "${BUILD_PACKAGES[@]}" locales
    ensure_locale es_ES.UTF-8
    cmake --preset "$preset" "$@" >/dev/null
    cmake --build --preset "$preset"
    ctest --preset "$preset"
    exit 0
fi

ensure_packages "${WINDOWS_BUILD_PACKAGES[@]}"
for windows_preset in windows-x86 windows-x64; do
    cmake --preset "$windows_preset" "$@" >/dev/null
    cmake --build --preset "$windows_preset"
done

. scripts/wine-env.sh
trap wine_env_stop EXIT
wine_prefix_ready
wine_display_start
wine_server_start 60  # for the whole run; wine_env_stop ends it
ctest --preset windows-x64
reason=$(wine_32bit_reason)
if [ -z "$reason" ]; then
    ctest --preset windows-x86
else
    echo "windows-x86: built, its tests not run: $reason"
fi
