#!/usr/bin/env bash
# Builds the Debian package, validates its desktop entry and metainfo, installs it, starts the
# installed program from its menu entry's command until its window is up, and removes it again,
# checking that nothing of it is left behind.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib.sh

app_id=es.tarvesco.Tarvesco
ensure_packages desktop-file-utils appstream xvfb xauth x11-utils
deb=$(scripts/package.sh | tail -n 1)
echo "package: $deb"
dpkg-deb --field "$deb" Package Version Depends

desktop-file-validate packaging/$app_id.desktop
appstreamcli validate --no-net build/default/packaging/$app_id.metainfo.xml

as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$deb" >/dev/null
installed=$(dpkg -L tarvesco)
entry=/usr/share/applications/$app_id.desktop
for file in "$entry" /usr/share/icons/hicolor/32x32/apps/$app_id.png \
            /usr/share/metainfo/$app_id.metainfo.xml; do
    [ -f "$file" ] || { echo "missing after install: $file" >&2; exit 1; }
done

command=$(sed -n 's/^Exec=//p' "$entry")

# Without a display: it must start and keep running until it is ended.
QT_QPA_PLATFORM=offscreen $command &
program=$!
sleep 2
kill -0 "$program" 2>/dev/null || { echo "the program ended early on the offscreen platform" >&2; exit 1; }
kill "$program"
wait "$program" 2>/dev/null || true
echo "offscreen: started and kept running"

# On a display: wait for a window named Tarvesco that carries an icon and the class that the
# entry says, so that a taskbar groups it with its launcher.
wm_class=$(sed -n 's/^StartupWMClass=//p' "$entry")
xvfb-run -a bash -c '
    '"$command"' &
    program=$!
    for attempt in $(seq 100); do
        if window=$(xwininfo -root -tree | grep "\"Tarvesco\"" | awk "{print \$1}" | head -n 1) &&
           [ -n "$window" ] && xprop -id "$window" _NET_WM_ICON | grep -q "="; then
            class=$(xprop -id "$window" WM_CLASS)
            case $class in
                *", \"'"$wm_class"'\"") ;;
                *) echo "window class $class, not the entry'"'"'s '"$wm_class"'" >&2; kill "$program"; exit 1 ;;
            esac
            echo "window up: $window, with its icon and class '"$wm_class"'"
            kill "$program"
            exit 0
        fi
        kill -0 "$program" 2>/dev/null || { echo "the program ended early" >&2; exit 1; }
        sleep 0.1
    done
    echo "no window appeared" >&2
    kill "$program"
    exit 1'

as_root env DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq tarvesco >/dev/null
left=$(for path in $installed; do [ -f "$path" ] && echo "$path"; done || true)
if [ -n "$left" ]; then
    echo "left behind after removal:" >&2
    echo "$left" >&2
    exit 1
fi
echo "package: installs, starts, removes cleanly"
