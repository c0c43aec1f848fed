#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tarvesco developers
# SPDX-License-Identifier: MIT

# Builds everything and runs every test: scripts/test.sh [what]
#   default      the Linux program (the default)
#   asan         the same under AddressSanitizer and UndefinedBehaviorSanitizer
#   windows      both Windows programs (presets windows-x86 and windows-x64), their tests
#                under Wine on a virtual display: the 64-bit ones under 64-bit Wine, the 32-bit
#                ones under 32-bit Wine; where the kernel refuses 32-bit code, they run through
#                QEMU's user-mode emulation, registered for this run unless an outer command
#                (.ci/run) did. One line says which way they ran, or why they could not.
#   ci, ci-asan, ci-windows   the same three with warnings as errors, as CI builds them
#   packages [--packages FOLDER | --ci] [PYTEST_ARGUMENT...]
#                the Windows packages (packaging/tests/test_windows_packages.py), built by
#                scripts/package.sh windows [--ci] unless FOLDER holds them
#   release [--prebuilt] [PYTEST_ARGUMENT...]
#                a release signed with throwaway keys (packaging/tests/test_release.py)
#   Both under Wine, the 32-bit programs made runnable as for windows.
# What each needs is installed first (scripts/setup.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib.sh

what=${1:-default}
case $what in
    default | asan | ci | ci-asan)
        scripts/setup.sh build tests
        cmake --preset "$what" >/dev/null
        cmake --build --preset "$what"
        ctest --preset "$what"
        exit 0
        ;;
    windows) prefix= ;;
    ci-windows) prefix=ci- ;;
    packages | release)
        shift
        if [ "$what" = release ]; then
            scripts/setup.sh windows packaging release release-check
        else
            scripts/setup.sh windows packaging
        fi
        . scripts/wine-env.sh
        trap wine_env_stop EXIT
        wine_emulation_for_this_run || true  # the 32-bit starts are skipped, saying why
        # No test collected is pytest's exit code 5, which fails this as any other does.
        /usr/bin/python3 -m pytest -p no:cacheprovider -v -rs \
            "packaging/tests/test_${what/packages/windows_packages}.py" "$@"
        exit 0
        ;;
    *)
        echo "usage: scripts/test.sh [default|asan|windows|ci|ci-asan|ci-windows|packages|release]" >&2
        exit 2
        ;;
esac

scripts/setup.sh windows
. scripts/wine-env.sh
trap wine_env_stop EXIT
wine_emulation_for_this_run || true  # the x86 line below says why its tests could not run
for target in x86 x64; do
    cmake --preset "${prefix}windows-$target" >/dev/null
    cmake --build --preset "${prefix}windows-$target"
done

wine_prefix_ready
display_start
wine_server_start 60  # for the whole run; wine_env_stop ends it
# Both builds' tests run and report before the script fails for either.
failed=()
ctest --preset "${prefix}windows-x64" || failed+=("${prefix}windows-x64")
reason=$(wine_32bit_reason)
if [ -z "$reason" ]; then
    echo "${prefix}windows-x86: its tests run $(wine_32bit_way)"
    if ctest --preset "${prefix}windows-x86"; then
        echo "${prefix}windows-x86: passed, $(wine_32bit_way)"
    else
        failed+=("${prefix}windows-x86")
    fi
else
    echo "${prefix}windows-x86: built, its tests not run: $reason"
fi
if [ ${#failed[@]} -gt 0 ]; then
    echo "failed: the tests of ${failed[*]} (above)" >&2
    exit 1
fi
