#!/usr/bin/env bash
# Builds the Debian package, validates its desktop entry and metainfo, installs it, starts the
# installed program from its menu entry's command until its window is up, and removes it again,
# checking that nothing of it is left behind.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib.sh

app_id=es.tarvesco.Tarvesco
ensure_packages desktop-file-utils appstream xvfb xauth x11-utils openbox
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

# Under a window manager, which frames the window only once it is mapped: the window is
# centred by its real outer size all the same.
xvfb-run -a -s '-screen 0 1024x768x24' bash -c '
    openbox >/dev/null 2>&1 &
    sleep 1
    '"$command"' &
    program=$!
    for attempt in $(seq 100); do
        extents=$(xprop -name Tarvesco _NET_FRAME_EXTENTS 2>/dev/null | grep -o "[0-9, ]*$" || true)
        if [ -n "$extents" ]; then
            sleep 0.5
            extents=$(xprop -name Tarvesco _NET_FRAME_EXTENTS | grep -o "[0-9, ]*$")
            read -r left right top bottom <<<"${extents//,/ }"
            info=$(xwininfo -name Tarvesco)
            x=$(awk "/Absolute upper-left X/ {print \$4}" <<<"$info")
            y=$(awk "/Absolute upper-left Y/ {print \$4}" <<<"$info")
            w=$(awk "/Width:/ {print \$2}" <<<"$info")
            h=$(awk "/Height:/ {print \$2}" <<<"$info")
            outer_w=$((w + left + right)) outer_h=$((h + top + bottom))
            want_x=$((1024 / 2 - outer_w / 2)) want_y=$((768 / 2 - outer_h / 2))
            kill "$program"
            if [ $((x - left)) -ne "$want_x" ] || [ $((y - top)) -ne "$want_y" ]; then
                echo "framed window at $((x - left)),$((y - top)), not centred at $want_x,$want_y" >&2
                exit 1
            fi
            echo "under a window manager: centred by its frame at $want_x,$want_y"
            exit 0
        fi
        sleep 0.1
    done
    kill "$program"
    echo "no framed window appeared" >&2
    exit 1'

as_root env DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq tarvesco >/dev/null
left=$(for path in $installed; do [ -f "$path" ] && echo "$path"; done || true)
if [ -n "$left" ]; then
    echo "left behind after removal:" >&2
    echo "$left" >&2
    exit 1
fi
echo "package: installs, starts, removes cleanly"
