#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tarvesco developers
# SPDX-License-Identifier: MIT

# Runs a command on a virtual X display of its own, which ends with it:
#   scripts/under-xvfb.sh [--screen WIDTHxHEIGHTxDEPTH] COMMAND [ARGUMENT...]
# Unlike xvfb-run, it returns only once the display has ended too, so that back-to-back runs
# never meet a server that is still ending. Exits with the command's exit code.
set -euo pipefail
# shellcheck source=scripts/lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

usage="usage: under-xvfb.sh [--screen WIDTHxHEIGHTxDEPTH] COMMAND [ARGUMENT...]"
if [ "${1:-}" = --screen ]; then
    DISPLAY_SCREEN=${2:?$usage}
    shift 2
fi
[ $# -gt 0 ] || { echo "$usage" >&2; exit 2; }
display_start
trap display_stop EXIT
"$@"
