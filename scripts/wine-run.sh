#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tarvesco developers
# SPDX-License-Identifier: MIT

# Runs one Windows program of this project under Wine, in the project's prefix:
#   scripts/wine-run.sh x86_64|i686 PROGRAM [ARGUMENT...]
# CTest calls it for every test of the Windows builds. A 32-bit program where this machine
# cannot run 32-bit code, natively or emulated, is not run: one line says why, and the exit
# code is 77. The prefix is made before, by the command that runs the tests (scripts/test.sh
# windows): tests may start side by side, and none of them makes it.
set -euo pipefail
# shellcheck source=scripts/wine-env.sh
. "$(dirname "${BASH_SOURCE[0]}")/wine-env.sh"

processor=${1:?usage: wine-run.sh x86_64|i686 PROGRAM [ARGUMENT...]}
shift
case $processor in
    x86_64) loader=$WINE64 ;;
    i686)
        reason=$(wine_32bit_reason)
        if [ -n "$reason" ]; then
            echo "skipped: ${1:-the program} is 32-bit, and $reason" >&2
            exit 77
        fi
        loader=$WINE32
        # The checks that guard against hangs allow for emulation (tests/acceptance/client.h).
        TARVESCO_TIME_SCALE=${TARVESCO_TIME_SCALE:-$(wine_32bit_time_scale)}
        export TARVESCO_TIME_SCALE
        ;;
    *)
        echo "error: unknown processor $processor" >&2
        exit 2
        ;;
esac
if ! wine_prefix_current; then
    echo "error: the Wine prefix $WINEPREFIX is not ready: scripts/test.sh windows makes it" >&2
    exit 1
fi
wine_server_start 10
exec "$loader" "$@"
