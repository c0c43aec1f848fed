# SPDX-FileCopyrightText: 2026 The Tarvesco developers
# SPDX-License-Identifier: MIT

# shellcheck shell=bash

# Shared by the scripts in this folder. What each one needs is installed by scripts/setup.sh
# from the lists in scripts/packages.list; these are its means, and the display and dates.

as_root() {
    if [ "$(id -u)" -eq 0 ]; then
        "$@"
    elif command -v sudo >/dev/null 2>&1; then
        sudo "$@"
    else
        echo "error: installing needs root; run as root or install sudo" >&2
        return 1
    fi
}

# apt_get ARGUMENT...: apt-get as root, without questions. Where another apt or dpkg holds
# its lock (a desktop's unattended upgrades, say), it says so and waits for it, up to
# APT_LOCK_WAIT seconds (default 600), rather than fail at once; failing to take the lock
# changes nothing, so trying again is safe.
APT_LOCK_WAIT=${APT_LOCK_WAIT:-600}
apt_get() {
    local log waited=0 code
    log=$(mktemp)
    while :; do
        code=0
        as_root env DEBIAN_FRONTEND=noninteractive apt-get "$@" 2>"$log" || code=$?
        if [ $code -ne 0 ] && grep -q '^E: Could not get lock' "$log" && [ $waited -lt "$APT_LOCK_WAIT" ]; then
            [ $waited -eq 0 ] && echo "apt: $(sed -n 's/^E: Could not get lock //p' "$log" | head -n 1)" \
                "Waiting for it to finish, up to $APT_LOCK_WAIT s..." >&2
            sleep 5
            waited=$((waited + 5))
            continue
        fi
        [ $waited -gt 0 ] && [ $code -eq 0 ] && echo "apt: the lock was free again after $waited s" >&2
        cat "$log" >&2
        rm -f "$log"
        return $code
    done
}

# ensure_packages PKG...: apt-get installs those of PKG that are not installed yet.
ensure_packages() {
    local missing=()
    local pkg
    for pkg in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$pkg")
        fi
    done
    [ "${#missing[@]}" -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    apt_get update -qq
    apt_get install -y -qq --no-install-recommends "${missing[@]}"
}

# The running Debian release: its number (12, 13) and its code name (bookworm, trixie).
DEBIAN_RELEASE=$(sed -n 's/^VERSION_ID="\{0,1\}\([^"]*\)"\{0,1\}$/\1/p' /etc/os-release 2>/dev/null)
DEBIAN_CODENAME=$(sed -n 's/^VERSION_CODENAME=//p' /etc/os-release 2>/dev/null)
# The other supported release, which CI and the release build in a chroot
# (scripts/debian-chroot.sh).
# shellcheck disable=SC2034 # for the scripts that source this file
if [ "$DEBIAN_RELEASE" = 13 ]; then OTHER_DEBIAN_RELEASE=12; else OTHER_DEBIAN_RELEASE=13; fi

# ensure_backport_packages PKG...: installs those of PKG that are not yet installed from the
# running release's backports, adding that suite to apt's sources first where they lack it:
# from the same mirror as the release itself, at the suite's default low priority, so that
# nothing else is taken from it. Only for what the release itself has too old, as
# scripts/packages.list says.
ensure_backport_packages() {
    local suite=$DEBIAN_CODENAME-backports
    local missing=()
    local pkg
    for pkg in "$@"; do
        if ! dpkg-query -W -f='${Status} ${Version}\n' "$pkg" 2>/dev/null |
            grep -q "^install ok installed .*~bpo$DEBIAN_RELEASE"; then
            missing+=("$pkg/$suite")
        fi
    done
    [ "${#missing[@]}" -eq 0 ] && return 0
    # shellcheck disable=SC2016 # apt-get's own fields, not shell
    if ! apt-get indextargets --format '$(RELEASE)' 2>/dev/null | grep -qx "$suite"; then
        local mirror
        mirror=$(apt-get indextargets --format '$(RELEASE) $(SITE)' 2>/dev/null |
            awk -v release="$DEBIAN_CODENAME" '$1 == release { print $2; exit }')
        if [ -z "$mirror" ]; then
            echo "error: apt's sources name no ${DEBIAN_CODENAME:-Debian} suite to add $suite beside" >&2
            return 1
        fi
        echo "Adding $suite ($mirror) to apt's sources"
        printf '%s\n' 'Types: deb' "URIs: $mirror" "Suites: $suite" 'Components: main' \
            'Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg' |
            as_root tee "/etc/apt/sources.list.d/$suite.sources" >/dev/null
    fi
    echo "Installing from $suite: ${missing[*]}"
    apt_get update -qq
    apt_get install -y -qq --no-install-recommends "${missing[@]}"
}

# build_package_probe EXE: the probe that looks at an installed Tarvesco from inside Wine
# (packaging/win32/tests/probe.cpp), built for 64-bit Windows. Run from the project's root.
build_package_probe() {
    x86_64-w64-mingw32-g++-posix -std=c++20 -municode -static -O2 -Wall -Wextra -Wpedantic \
        -Werror -I. -o "$1" packaging/win32/tests/probe.cpp win32/text.cpp \
        win32/top_level_windows.cpp -lole32 -luuid -lversion
}

# display_start: a virtual X display of this shell's own (Xvfb, of DISPLAY_SCREEN), exported in
# DISPLAY until display_stop. Xvfb picks a free number itself and says it once it takes clients.
# display_stop waits for the server's end, which xvfb-run does not: a server still ending beside
# the next one that took its number left that one's programs unable to connect.
DISPLAY_SCREEN=${DISPLAY_SCREEN:-1024x768x24}
DISPLAY_PID=
display_start() {
    local number_file waited=0
    number_file=$(mktemp)
    # -noreset: by default the server resets whenever its last client leaves (AT-SPI's launcher
    # may be the first to come and go), and a client connecting during the reset can be refused.
    Xvfb -displayfd 3 -screen 0 "$DISPLAY_SCREEN" -nolisten tcp -noreset 3>"$number_file" \
        >/dev/null 2>&1 &
    DISPLAY_PID=$!
    while [ ! -s "$number_file" ] && kill -0 "$DISPLAY_PID" 2>/dev/null && [ $waited -lt 100 ]; do
        sleep 0.1
        waited=$((waited + 1))
    done
    if [ ! -s "$number_file" ]; then
        rm -f "$number_file"
        display_stop
        echo "error: Xvfb did not start" >&2
        return 1
    fi
    DISPLAY=:$(head -n 1 "$number_file")
    export DISPLAY
    rm -f "$number_file"
}

display_stop() {
    if [ -n "$DISPLAY_PID" ]; then
        kill "$DISPLAY_PID" 2>/dev/null || true
        wait "$DISPLAY_PID" 2>/dev/null || true
        DISPLAY_PID=
    fi
}

# ensure_locale NAME: the tests check that a decimal-comma locale changes no text. Enabled the
# Debian way, in /etc/locale.gen, so that an upgrade of locales, which rebuilds the locale
# archive from that file, keeps it.
ensure_locale() {
    local name=$1
    local line="$name ${name#*.}"
    ensure_packages locales
    if ! grep -qx "$line" /etc/locale.gen 2>/dev/null; then
        if grep -qx "# *$line" /etc/locale.gen 2>/dev/null; then
            as_root sed -i "s/^# *$line\$/$line/" /etc/locale.gen
        else
            echo "$line" | as_root tee -a /etc/locale.gen >/dev/null
        fi
        as_root locale-gen >/dev/null
    fi
    local normalised
    normalised=$(echo "$name" | tr '[:upper:]' '[:lower:]' | sed 's/utf-8/utf8/')
    if ! locale -a 2>/dev/null | tr '[:upper:]' '[:lower:]' | grep -qx "$normalised"; then
        as_root locale-gen >/dev/null
    fi
}

# Every artefact that a script builds is dated with SOURCE_DATE_EPOCH, which the build tools
# honour (the Windows linker, strip, the packaging): when it is unset, the time of the last
# commit, so that one commit gives the same bytes whenever and wherever it is built.
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
    if SOURCE_DATE_EPOCH=$(git -C "$(dirname "${BASH_SOURCE[0]}")/.." log -1 --format=%ct 2>/dev/null) &&
       [ -n "$SOURCE_DATE_EPOCH" ]; then
        export SOURCE_DATE_EPOCH
    else
        unset SOURCE_DATE_EPOCH
    fi
fi

# write_checksums FILE...: SHA256SUMS beside the files (all in one folder), in the format that
# `sha256sum -c SHA256SUMS` checks there; prints its path.
write_checksums() {
    local folder
    folder=$(cd "$(dirname "$1")" && pwd)
    local names=()
    local file
    for file in "$@"; do
        [ "$(cd "$(dirname "$file")" && pwd)" = "$folder" ] ||
            { echo "write_checksums: $file is not in $folder" >&2; return 1; }
        names+=("$(basename "$file")")
    done
    (cd "$folder" && LC_ALL=C sha256sum -- "${names[@]}") >"$folder/SHA256SUMS"
    echo "$folder/SHA256SUMS"
}
