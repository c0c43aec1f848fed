#!/usr/bin/env bash
# Builds the packages, each with the checksums file SHA256SUMS beside it:
#   scripts/package.sh           the Debian package; the last two lines printed are the paths
#                                of SHA256SUMS and of the package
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
        ensure_packages "${BUILD_PACKAGES[@]}" dpkg-dev file

        cmake --preset default >/dev/null
        cmake --build --preset default --target tarvesco
        # CPack gives the folders and archive members it makes the umask's permissions.
        (umask 0022 && cd build/default && cpack -G DEB -B "$PWD/package" >/dev/null)
        deb=$(ls -t "$PWD"/build/default/package/tarvesco_*.deb | head -n 1)
        write_checksums "$deb"
        echo "$deb"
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
        ensure_packages "${WINDOWS_BUILD_PACKAGES[@]}" "${WINDOWS_PACKAGING_PACKAGES[@]}"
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
