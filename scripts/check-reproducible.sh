#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tarvesco developers
# SPDX-License-Identifier: MIT

# Checks that the release is reproducible: scripts/check-reproducible.sh [--ci | COMMIT]
# Builds every release artefact of COMMIT (HEAD when not given) twice, each time from a clean
# clone of it: the Debian packages (binary, debug symbols, and the source package), both
# Windows programs, both installers and both zips, with their SHA256SUMS. The
# second build varies what must not matter, as Debian's reproducible-builds tests (reprotest)
# do: a longer build path, another umask, time zone, locale and home, a later time, another
# user, another kernel version and another order of directory entries. The two sets
# must be the same byte for byte; where they are not, diffoscope says how, and the check
# fails. The work is done in build/reproducible/.
# --ci takes the artefacts that CI's package checks built in this clean checkout of HEAD
# (scripts/check-package.sh and scripts/test.sh packages --ci, the programs from the
# ci-windows presets) as the first build, rather than building them a third time.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib.sh
started=$SECONDS

scripts/setup.sh build windows packaging reproducible

reuse=no
if [ "${1:-}" = --ci ]; then
    reuse=yes
    shift
fi
commit=$(git rev-parse --verify "${1:-HEAD}^{commit}")
if [ $reuse = yes ] && [ -n "$(git status --porcelain)" ]; then
    echo "error: --ci takes the package checks' artefacts only from a clean checkout" >&2
    exit 2
fi
if [ -z "${1:-}" ] && [ -n "$(git status --porcelain --untracked-files=no)" ]; then
    echo "note: uncommitted changes are not part of the check, which builds $commit"
fi
work=$PWD/build/reproducible
rm -rf "$work"
mkdir -p "$work"

# The release artefacts, under the names they are compared by.
artefacts=(tarvesco.deb tarvesco-dbgsym.deb tarvesco.dsc tarvesco.tar.xz SHA256SUMS-deb
           windows-x86-tarvesco.exe windows-x64-tarvesco.exe
           Tarvesco-x86.msi Tarvesco-x64.msi Tarvesco-x86.zip Tarvesco-x64.zip SHA256SUMS-windows)

# clone FOLDER: a clean clone of the commit in FOLDER.
clone() {
    mkdir -p "$(dirname "$1")"
    git clone --quiet --no-hardlinks "$PWD" "$1"
    git -C "$1" checkout --quiet --detach "$commit"
}

# build NAME FOLDER [PREFIX...]: builds the release in FOLDER, a clone of the commit, in the
# environment the caller set, each command run through PREFIX, and gathers the artefacts in
# $work/NAME/.
build() {
    local name=$1 tree=$2
    shift 2
    local log=$work/$name.log
    echo "$name: building in $tree (umask $(umask), TZ=$TZ, LC_ALL=$LC_ALL, $(date -u '+%H:%M:%S UTC'))${*:+, through $*}"
    local begun=$SECONDS
    # The tests do not change what is built, and the package check runs them.
    if ! "$@" env DEB_BUILD_OPTIONS=nocheck "$tree/scripts/package.sh" >"$log" 2>&1 ||
        ! "$@" "$tree/scripts/package.sh" windows >>"$log" 2>&1; then
        tail -n 40 "$log" >&2
        echo "$name: the build failed; its log is $log" >&2
        return 1
    fi
    echo "$name: built in $((SECONDS - begun)) s"
    gather "$name" "$tree" windows
}

# gather NAME TREE PRESETS: the artefacts built in TREE, the programs by the presets
# PRESETS-x86 and PRESETS-x64, copied into $work/NAME/ under the names they are compared by.
gather() {
    local name=$1 tree=$2 presets=$3
    local out=$work/$name
    mkdir -p "$out"
    local debian=$tree/build/debian
    cp "$debian"/tarvesco_*.deb "$out/tarvesco.deb"
    cp "$debian"/tarvesco-dbgsym_*.deb "$out/tarvesco-dbgsym.deb"
    cp "$debian"/tarvesco_*.dsc "$out/tarvesco.dsc"
    cp "$debian"/tarvesco_*.tar.xz "$out/tarvesco.tar.xz"
    cp "$debian/SHA256SUMS" "$out/SHA256SUMS-deb"
    local arch
    for arch in x86 x64; do
        cp "$tree/build/$presets-$arch/app/tarvesco.exe" "$out/windows-$arch-tarvesco.exe"
        local kind
        for kind in msi zip; do
            cp "$tree"/build/windows-package/Tarvesco-*-"$arch.$kind" "$out/Tarvesco-$arch.$kind"
        done
    done
    cp "$tree/build/windows-package/SHA256SUMS" "$out/SHA256SUMS-windows"
}

# Each build as a developer would run it: SOURCE_DATE_EPOCH is left for the scripts to set.
unset SOURCE_DATE_EPOCH
if [ $reuse = yes ]; then
    echo "first: the artefacts of CI's package checks in $PWD/build"
    gather first "$PWD" ci-windows
else
    # shellcheck disable=SC2030 # each build's settings are its own
    (umask 0022
     export TZ=GMT+12 LC_ALL=C.UTF-8 HOME=$work/home-first
     mkdir -p "$HOME"
     clone "$work/first/tarvesco"
     build first "$work/first/tarvesco")
fi

# The second elsewhere, deeper, with the other settings a build must not depend on; and, as
# Debian's reprotest varies them too, with the same tools: as another user, with another
# kernel version for uname to tell (setarch --uname-2.6), and with the source tree's folders
# listing their entries in another order (disorderfs, a FUSE file system). reprotest itself is
# not run: it makes a first build of its own, and CI has one already. Two of its variations are
# left out: the number of CPUs, as one CPU of these two-core machines would double the second
# build's time for a parallel build that orders nothing in the output (Ninja and the linkers
# take their inputs in the order the build files give), and the host and domain names, which
# need a namespace of their own and which nothing in the build reads. Another user and the
# shuffled folders need root; without it the build runs as this user, in plain folders.
second=$work/second/a/much/longer/build/path/than/the/first/one/tarvesco-$commit
builder=
mounted=
clean_up() {
    if [ -n "$mounted" ]; then fusermount -u "$mounted" 2>/dev/null || true; fi
    if [ -n "$builder" ]; then userdel "$builder" 2>/dev/null || true; fi
}
trap clean_up EXIT
prefix=(setarch "$(uname -m)" --uname-2.6)
if [ "$(id -u)" -eq 0 ]; then
    builder=tarvesco-reprotest
    userdel "$builder" 2>/dev/null || true
    useradd --system --no-create-home --shell /bin/bash "$builder"
    source_tree=$work/second-source/tarvesco
    clone "$source_tree"
    mkdir -p "$second" "$work/home-second"
    chown -R "$builder": "$source_tree" "$work/home-second"
    disorderfs --shuffle-dirents=yes --multi-user=yes -o allow_other "$source_tree" "$second" \
        >/dev/null
    mounted=$second
    prefix=(runuser -u "$builder" -- "${prefix[@]}")
else
    echo "second: as this user, in plain folders (another user and shuffled folders need root)"
    clone "$second"
fi
# shellcheck disable=SC2031
(umask 0077
 export TZ=GMT-14 LC_ALL=es_ES.UTF-8 LANG=es_ES.UTF-8 HOME=$work/home-second
 mkdir -p "$HOME"
 build second "$second" "${prefix[@]}" env HOME="$HOME")

failures=0
for artefact in "${artefacts[@]}"; do
    first=$work/first/$artefact second=$work/second/$artefact
    if cmp -s "$first" "$second"; then
        echo "  same: $artefact ($(sha256sum "$first" | cut -c 1-16)…)"
    else
        failures=$((failures + 1))
        report=$work/diffoscope-$artefact.txt
        echo "DIFFERENT: $artefact; diffoscope's report in full: $report" >&2
        diffoscope --no-progress --text "$report" "$first" "$second" >/dev/null 2>&1 || true
        head -n 60 "$report" >&2
        [ "$(wc -l <"$report")" -gt 60 ] && echo "  …" >&2
    fi
done

# A build folder in an artefact would already make the two differ; this says where it is. The
# packages are unpacked first, as their contents are compressed.
unpacked=$work/unpacked
mkdir -p "$unpacked/deb" "$unpacked/msi-x86" "$unpacked/msi-x64" "$unpacked/zip-x86" "$unpacked/zip-x64"
dpkg-deb -R "$work/first/tarvesco.deb" "$unpacked/deb"
mkdir -p "$unpacked/dbgsym"
dpkg-deb -R "$work/first/tarvesco-dbgsym.deb" "$unpacked/dbgsym"
for arch in x86 x64; do
    (cd "$unpacked/msi-$arch" && msiextract "$work/first/Tarvesco-$arch.msi" >/dev/null)
    (cd "$unpacked/zip-$arch" && cmake -E tar xf "$work/first/Tarvesco-$arch.zip")
done
cp "$work"/first/*.exe "$unpacked/"
if leaks=$(grep -r -a -l -F -e "$work" -e "$PWD" "$unpacked"); then
    failures=$((failures + 1))
    echo "DIFFERENT: build folders inside the artefacts:" >&2
    echo "$leaks" >&2
else
    echo "  no build folder in any artefact or in what the packages hold"
fi

echo "== took $((SECONDS - started)) s"
if [ $failures -gt 0 ]; then
    echo "$failures of the checks failed for the artefacts of $commit" >&2
    exit 1
fi
echo "reproducible: all ${#artefacts[@]} artefacts of $commit are the same in both builds"
