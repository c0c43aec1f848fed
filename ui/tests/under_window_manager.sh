#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tarvesco developers
# SPDX-License-Identifier: MIT

# Runs a command under openbox on the X display it is given (scripts/under-xvfb.sh's):
# under_window_manager.sh COMMAND [ARGUMENTS...]. Fails when the window manager does not start.
set -euo pipefail
openbox --sm-disable >/dev/null 2>&1 &
manager=$!
trap 'kill "$manager" 2>/dev/null || true' EXIT
# Running once it has taken the root window's substructure, which a second one cannot.
for _ in $(seq 50); do
    if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then break; fi
    kill -0 "$manager" 2>/dev/null || { echo "openbox did not start" >&2; exit 1; }
    sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' || { echo "openbox did not start" >&2; exit 1; }
sleep 1  # and done with its own start-up, which places windows otherwise meanwhile
"$@"
