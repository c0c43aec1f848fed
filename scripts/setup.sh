#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tarvesco developers
# SPDX-License-Identifier: MIT

# Sets this machine up for what the other scripts do, once; run again, it finds everything in
# place and changes nothing:
#   scripts/setup.sh GROUP...
# GROUP names lines of scripts/packages.list (build, tests, windows, packaging, release, ...):
# their packages for the running Debian release are installed where missing. "build" also
# installs the build dependencies that debian/control names and enables the es_ES.UTF-8 locale;
# "windows" also adds dpkg's i386 architecture for 32-bit Wine and, where the kernel refuses
# 32-bit code and nothing else takes 32-bit programs, the "emulation" group.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib.sh

[ $# -gt 0 ] || { echo "usage: scripts/setup.sh GROUP... (the groups of scripts/packages.list)" >&2; exit 2; }

known=$(awk '!/^#/ && NF { print $1 }' scripts/packages.list | sort -u)
for group in "$@"; do
    grep -qx -- "$group" <<<"$known" ||
        { echo "error: scripts/packages.list has no group $group;" \
            "it has: $(tr "\n" " " <<<"$known")" >&2; exit 2; }
done

# The packages of the groups asked for, for this release, one a line.
listed() {
    awk -v groups=" $* " -v release="${DEBIAN_RELEASE:-0}" '
        /^#/ || NF < 3 || index(groups, " " $1 " ") == 0 { next }
        $2 == "*" || $2 == release || ($2 ~ /\+$/ && release + 0 >= $2 + 0) {
            for (i = 3; i <= NF; i++) print $i
        }' scripts/packages.list
}

# install GROUP...: the packages of those groups that are missing, each from where its line says.
install() {
    local packages=() from_backports=() package
    while IFS= read -r package; do
        case $package in
            */backports) from_backports+=("${package%/backports}") ;;
            *) packages+=("$package") ;;
        esac
    done < <(listed "$@")
    ensure_packages "${packages[@]}"
    ensure_backport_packages "${from_backports[@]}"
}

# 32-bit Wine: dpkg must know the i386 architecture before apt can offer it.
if [[ " $* " == *" windows "* ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
    echo "Adding dpkg's i386 architecture, for 32-bit Wine"
    as_root dpkg --add-architecture i386
fi
install "$@"

for group in "$@"; do
    case $group in
        build)
            if ! dpkg-checkbuilddeps >/dev/null 2>&1; then
                echo "Installing the build dependencies of debian/control"
                apt_get update -qq
                apt_get build-dep -y -qq --no-install-recommends "$PWD" >/dev/null
            fi
            # The tests check that a decimal-comma locale changes no text.
            ensure_locale es_ES.UTF-8
            ;;
        windows)
            # Asked only now: the probe that asks the kernel needs binutils, just installed.
            . scripts/wine-env.sh
            if wine_32bit_needs_emulation; then
                install emulation
                qemu_runs_wine || {
                    echo "error: qemu-user $(dpkg-query -W -f='${Version}' qemu-user) cannot run" \
                        "32-bit Wine: it does not honour MAP_FIXED_NOREPLACE (scripts/packages.list" \
                        "names the QEMU for each release)" >&2
                    exit 1
                }
            fi
            ;;
    esac
done
