#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tarvesco developers
# SPDX-License-Identifier: MIT

# Runs a command as a native client of a headless Wayland compositor of its own (weston, with
# a runtime folder of its own): under_weston.sh COMMAND [ARGUMENTS...]. Qt's platform is
# wayland and no X display is reachable, so that nothing falls back to X11. Fails when weston
# does not start; exits 77 (a skip) only when Qt's Wayland platform plugin is not installed.
set -euo pipefail

# TARVESCO_QTPATHS: Qt's qtpaths, which says where its plugins are.
plugins=$("${TARVESCO_QTPATHS:?the path of the Qt tool qtpaths}" --query QT_INSTALL_PLUGINS)
if ! ls "$plugins"/platforms/libqwayland-*.so >/dev/null 2>&1; then
    echo "SKIP: Qt's Wayland platform plugin is not installed in $plugins/platforms" \
        "(Debian: qt6-wayland)" >&2
    exit 77
fi

runtime=$(mktemp -d)
chmod 700 "$runtime"
socket=tarvesco-test
export XDG_RUNTIME_DIR=$runtime
weston --backend=headless-backend.so --use-pixman --socket="$socket" --idle-time=0 \
    >"$runtime/weston.log" 2>&1 &
compositor=$!
trap 'kill "$compositor" 2>/dev/null || true; wait "$compositor" 2>/dev/null || true; rm -rf "$runtime"' EXIT
for _ in $(seq 100); do
    [ -S "$runtime/$socket" ] && break
    kill -0 "$compositor" 2>/dev/null || break
    sleep 0.1
done
if [ ! -S "$runtime/$socket" ]; then
    echo "weston did not start:" >&2
    cat "$runtime/weston.log" >&2
    exit 1
fi
export WAYLAND_DISPLAY=$socket QT_QPA_PLATFORM=wayland
unset DISPLAY
"$@"
