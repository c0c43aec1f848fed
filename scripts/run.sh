#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tarvesco developers
# SPDX-License-Identifier: MIT

# Builds the program and starts its window: scripts/run.sh
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib.sh

scripts/setup.sh build
cmake --preset default >/dev/null
cmake --build --preset default --target tarvesco

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display to open the window on; to run it under Xvfb: apt-get install xvfb, then xvfb-run -a -s '-screen 0 800x600x24' scripts/run.sh" >&2
    exit 1
fi
exec build/default/app/tarvesco
