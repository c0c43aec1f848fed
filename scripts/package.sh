#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tarvesco developers
# SPDX-License-Identifier: MIT

# Builds the packages, each kind with the checksums file SHA256SUMS beside it:
#   scripts/package.sh           the Debian packages, the Debian way (debian/, dpkg-buildpackage),
#                                from a copy of the sources in build/debian/; the last three lines
#                                are the paths of SHA256SUMS, of the binary package (.deb) and of
#                                the source package (.dsc); the build's log is the .build file
#                                beside them
#   scripts/package.sh windows [--ci]
#                                both Windows programs (presets windows-x86 and windows-x64;
#                                with --ci, ci-windows-x86 and ci-windows-x64, warnings as
#                                errors), then for each an MSI installer and a portable zip,
#                                gathered in build/windows-package/; the last five lines are
#                                the path of SHA256SUMS and theirs, the x86 and x64
#                                installers, then the x86 and x64 zips.
# One commit gives the same bytes every time: see SOURCE_DATE_EPOCH in scripts/lib.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib.sh

kind=${1:-}
[ $# -gt 0 ] && shift
case $kind in
    "")
        scripts/setup.sh build
        version=$(dpkg-parsechangelog -S Version)
        # Dated by the changelog, as a rebuild from the source package is, not by the commit.
        SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -S Timestamp)
        export SOURCE_DATE_EPOCH
        out=$PWD/build/debian
        tree=$out/tarvesco-$version
        # The files as they are in this working tree, tracked or new, and nothing that git
        # ignores: the source package is exactly what the build used, without build folders.
        rm -rf "$out"
        mkdir -p "$tree"
        git ls-files -z --cached --others --exclude-standard |
            while IFS= read -r -d '' file; do [ -e "$file" ] && printf '%s\0' "$file"; done |
            tar -c --null -T - -f - | tar -x -f - -C "$tree"
        # The modes a checkout under the usual umask has, whatever this one's: the source
        # tarball keeps them.
        chmod -R u=rwX,go=rX "$tree"
        if ! (cd "$tree" && dpkg-checkbuilddeps) 2>/dev/null; then
            echo "Installing the build dependencies of debian/control" >&2
            apt_get update -qq
            apt_get build-dep -y -qq --no-install-recommends "$tree" >/dev/null
        fi
        # Its progress goes to standard error, standard output is the paths; and to the build
        # log beside the packages, where blhc checks that the build flags reached every compile.
        arch=$(dpkg-architecture -qDEB_HOST_ARCH)
        (cd "$tree" && dpkg-buildpackage -us -uc -Jauto) 2>&1 |
            tee "$out/tarvesco_${version}_$arch.build" >&2
        # The binary packages' version names the release they were built for (debian/rules).
        binary_version=$version${DEBIAN_RELEASE:+~deb$DEBIAN_RELEASE}
        write_checksums "$out/tarvesco_${binary_version}_$arch.deb" \
            "$out/tarvesco-dbgsym_${binary_version}_$arch.deb" "$out/tarvesco_$version.dsc" \
            "$out/tarvesco_$version.tar.xz"
        echo "$out/tarvesco_${binary_version}_$arch.deb"
        echo "$out/tarvesco_$version.dsc"
        ;;
    windows)
        presets=windows
        case ${1:-} in
            "") ;;
            --ci) presets=ci-windows ;;
            *)
                echo "usage: scripts/package.sh windows [--ci]" >&2
                exit 2
                ;;
        esac
        scripts/setup.sh windows packaging
        gathered=$PWD/build/windows-package
        rm -rf "$gathered"
        mkdir -p "$gathered"
        installers=()
        zips=()
        for arch in x86 x64; do
            preset=$presets-$arch
            cmake --preset "$preset" >/dev/null
            # The build's progress goes to standard error: standard output is the paths.
            cmake --build --preset "$preset" --target windows-packages >&2
            version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "build/$preset/CMakeCache.txt")
            for kind in msi zip; do
                name=Tarvesco-$version-$arch.$kind
                cp "build/$preset/package/$name" "$gathered/$name"
            done
            installers+=("$gathered/Tarvesco-$version-$arch.msi")
            zips+=("$gathered/Tarvesco-$version-$arch.zip")
        done
        write_checksums "${installers[@]}" "${zips[@]}"
        printf '%s\n' "${installers[@]}" "${zips[@]}"
        ;;
    *)
        echo "usage: scripts/package.sh [windows [--ci]]" >&2
        exit 2
        ;;
esac
