#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tarvesco developers
# SPDX-License-Identifier: MIT

# Builds the Debian packages and holds them to Debian's own checks (lintian on the binary and
# the source package: no error, no warning), installs the binary one, checks what it installed
# (licence, manual pages, desktop entry and metainfo, the program's hardening), starts the
# installed program from its menu entry's command until its window is up, and removes it again,
# checking that nothing of it is left behind.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib.sh

app_id=es.tarvesco.Tarvesco
scripts/setup.sh debian
{ read -r deb && read -r dsc; } < <(scripts/package.sh | tail -n 2) || true
if [ ! -f "${deb:-}" ] || [ ! -f "${dsc:-}" ]; then
    echo "error: the packages were not built (above)" >&2
    exit 1
fi
echo "packages: $deb $dsc"
dpkg-deb --field "$deb" Package Version Maintainer Depends Recommends
# Without Qt's Wayland plugin, Qt on a Wayland desktop falls back to XWayland without a word.
dpkg-deb --field "$deb" Recommends | grep -qw qt6-wayland ||
    { echo "the package does not recommend qt6-wayland" >&2; exit 1; }
version=$(dpkg-deb --field "$deb" Version)
project_version=$(/usr/bin/python3 packaging/release/project_version.py)
[ "$version" = "$project_version${DEBIAN_RELEASE:+~deb$DEBIAN_RELEASE}" ] ||
    { echo "the package is at version $version; CMakeLists.txt says $project_version," \
        "built on Debian ${DEBIAN_RELEASE:-?}" >&2; exit 1; }

lintian --fail-on error,warning "$deb" "$dsc" ||
    { echo "lintian: errors or warnings (above)" >&2; exit 1; }
echo "lintian: no error, no warning"

desktop-file-validate packaging/$app_id.desktop

apt_get install -y -qq "$deb" >/dev/null
installed=$(dpkg -L tarvesco)
entry=/usr/share/applications/$app_id.desktop
for file in "$entry" /usr/share/icons/hicolor/32x32/apps/$app_id.png \
            /usr/share/metainfo/$app_id.metainfo.xml /usr/share/doc/tarvesco/copyright \
            /usr/share/man/man1/tarvesco.1.gz /usr/share/man/es/man1/tarvesco.1.gz; do
    [ -f "$file" ] || { echo "missing after install: $file" >&2; exit 1; }
done
appstreamcli validate --no-net /usr/share/metainfo/$app_id.metainfo.xml
grep -qx 'License: MIT' /usr/share/doc/tarvesco/copyright ||
    { echo "/usr/share/doc/tarvesco/copyright names no MIT licence" >&2; exit 1; }
for page in /usr/share/man/man1/tarvesco.1.gz /usr/share/man/es/man1/tarvesco.1.gz; do
    warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || { echo "$page renders with warnings:" >&2; echo "$warnings" >&2; exit 1; }
done
echo "installed: licence, manual pages, desktop entry and metainfo"

# Debian's build flags on every compile and link of the build. Its -fPIE and -pie are left
# out: Debian's compiler makes position-independent programs without them, which
# hardening-check confirms below.
blhc --all --ignore-flag -fPIE --ignore-flag -pie "${dsc%.dsc}_$(dpkg-architecture -qDEB_HOST_ARCH).build" ||
    { echo "blhc: the build log shows compiles or links without Debian's build flags" >&2; exit 1; }
echo "blhc: Debian's build flags on every compile and link"

# Every protection hardening-check looks for, with the "no"s that it cannot tell from a missing
# flag, each taken only with its own proof:
# - fortified functions: the compiler calls a checking variant only where it knows the size of
#   the buffer but not of the copy; this program has no such call (the sizes it knows, it
#   proves at compile time), and blhc above saw -D_FORTIFY_SOURCE on every compile;
# - control-flow integrity: the linker marks a program only when every object in it is marked,
#   and Debian 12's C start files (Scrt1.o, crti.o) are not, so no program linked here can
#   be; our own code must carry the landing pads of -fcf-protection all the same.
hardening=$(hardening-check --verbose /usr/bin/tarvesco || true)
echo "$hardening"
start_files_marked=no
grep -q 'x86 feature: IBT, SHSTK' < <(readelf -n "$(gcc -print-file-name=Scrt1.o)") &&
    start_files_marked=yes
while IFS= read -r line; do
    case $line in
        *"Fortify Source functions: no, only unprotected functions found!")
            echo "accepted: $line (blhc: fortified on every compile)" ;;
        *"Control flow integrity: no, not found!")
            if [ $start_files_marked = yes ]; then
                echo "hardening-check: not marked for control-flow integrity, yet the C start files are" >&2
                exit 1
            fi
            if ! grep -q endbr64 < <(objdump -d /usr/bin/tarvesco); then
                echo "hardening-check: no endbr64 in /usr/bin/tarvesco: built without -fcf-protection" >&2
                exit 1
            fi
            echo "accepted: $line (the C start files carry no mark; our code has its endbr64)" ;;
        *"Branch Protection: no, not found!")
            # Debian 13's hardening-check looks for AArch64's branch-protection mark (BTI, PAC)
            # on every architecture, and so finds none on Debian's own amd64 programs either;
            # x86's counterpart is the control-flow integrity above. On arm64 it must be there.
            if [ "$(dpkg-architecture -qDEB_HOST_ARCH)" = arm64 ]; then
                echo "hardening-check: /usr/bin/tarvesco lacks a protection: $line" >&2
                exit 1
            fi
            echo "accepted: $line (an AArch64 mark, which no $(dpkg-architecture -qDEB_HOST_ARCH) program carries)" ;;
        *": no"*)
            echo "hardening-check: /usr/bin/tarvesco lacks a protection: $line" >&2
            exit 1 ;;
    esac
done <<<"$hardening"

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
# The entry's command and class reach the inner shell as its arguments.
# shellcheck disable=SC2016 # expanded by the inner shell
scripts/under-xvfb.sh bash -c '
    command=$1 wm_class=$2
    $command &
    program=$!
    for attempt in $(seq 100); do
        if window=$(xwininfo -root -tree | grep "\"Tarvesco\"" | awk "{print \$1}" | head -n 1) &&
           [ -n "$window" ] && xprop -id "$window" _NET_WM_ICON | grep -q "="; then
            class=$(xprop -id "$window" WM_CLASS)
            case $class in
                *", \"$wm_class\"") ;;
                *) echo "window class $class, not the entry'"'"'s $wm_class" >&2; kill "$program"; exit 1 ;;
            esac
            echo "window up: $window, with its icon and class $wm_class"
            kill "$program"
            exit 0
        fi
        kill -0 "$program" 2>/dev/null || { echo "the program ended early" >&2; exit 1; }
        sleep 0.1
    done
    echo "no window appeared" >&2
    kill "$program"
    exit 1' check-package-window "$command" "$wm_class"

apt_get purge -y -qq tarvesco >/dev/null
left=$(for path in $installed; do [ -f "$path" ] && echo "$path"; done || true)
if [ -n "$left" ]; then
    echo "left behind after removal:" >&2
    echo "$left" >&2
    exit 1
fi
echo "package: installs, starts, removes cleanly"
