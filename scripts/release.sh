#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tarvesco developers
# SPDX-License-Identifier: MIT

# Builds one release of the current version into build/release/<version>/ and prints that
# folder's path (its last line):
#   scripts/release.sh [--unsigned] [--prebuilt]
# The folder holds the Debian packages (a .deb with its debug symbols for each of Debian 12 and
# 13, named ~deb12 and ~deb13, and the one .dsc with its tarball),
# both Windows installers (MSI) and both portable zips, the release notes (NEWS.md, dated) and
# an SBOM of the sources (reuse spdx); SHA256SUMS covers all of them and SHA256SUMS.asc is its
# detached, armoured OpenPGP signature; winget/ and scoop/ hold the store records, made from
# SHA256SUMS and the installers' codes.
#
# Signed (the default), both tarvesco.exe carry an Authenticode signature before they go into
# the installers and zips, and both installers are signed in turn. The settings, from the
# environment; keys and passwords never go on a command line:
#   TARVESCO_GPG_KEY            the OpenPGP key that signs SHA256SUMS, from the user's keyring
#                               or agent (gpg --local-user)
#   the Authenticode key, one of:
#     TARVESCO_SIGN_PKCS11_MODULE, TARVESCO_SIGN_PKCS11_KEY, TARVESCO_SIGN_PKCS11_CERT
#                               a hardware token: its PKCS#11 module, the key (its id, or a
#                               pkcs11: URI) and the certificate chain (PEM); the token's PIN,
#                               if asked, from the file TARVESCO_SIGN_PKCS11_PIN_FILE or the
#                               variable TARVESCO_SIGN_PKCS11_PIN
#     TARVESCO_SIGN_PKCS12      a PKCS#12 file, its password from the file
#                               TARVESCO_SIGN_PKCS12_PASSWORD_FILE or the variable
#                               TARVESCO_SIGN_PKCS12_PASSWORD
#   TARVESCO_TIMESTAMP_URL      the RFC 3161 time-stamping authority
#                               (tests give TARVESCO_TEST_TSA_CERTS and TARVESCO_TEST_TSA_KEY
#                               instead: osslsigncode's built-in authority, nothing sent out)
#   TARVESCO_RELEASE_BASE_URL   where the packages are published, each version in a folder of
#                               its own (default https://tarvesco.es/descargas)
# Without them the script stops before building anything and says which it needs.
#
# --unsigned    a test release: no Authenticode signatures, no SHA256SUMS.asc, no key needed.
# --prebuilt    takes the packages that scripts/package.sh left in build/debian/,
#               build/debian-debNN/ (the other release's, brought from its chroot) and
#               build/windows-package/ (checked against their SHA256SUMS and the version)
#               instead of building them again, as CI does after its package checks.
# Authenticode signing needs osslsigncode 2.9 or later (Debian 13's own, Debian 12's backports),
# which this installs.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib.sh

signed=yes
prebuilt=no
for argument in "$@"; do
    case $argument in
        --unsigned) signed=no ;;
        --prebuilt) prebuilt=yes ;;
        *)
            echo "usage: scripts/release.sh [--unsigned] [--prebuilt]" >&2
            exit 2
            ;;
    esac
done

# What a signed release needs, checked before anything is built.
if [ $signed = yes ]; then
    missing=()
    [ -n "${TARVESCO_GPG_KEY:-}" ] || missing+=("TARVESCO_GPG_KEY (the OpenPGP key that signs SHA256SUMS)")
    if [ -n "${TARVESCO_SIGN_PKCS11_MODULE:-}" ]; then
        [ -n "${TARVESCO_SIGN_PKCS11_KEY:-}" ] || missing+=("TARVESCO_SIGN_PKCS11_KEY (the token's key id)")
        [ -f "${TARVESCO_SIGN_PKCS11_CERT:-}" ] ||
            missing+=("TARVESCO_SIGN_PKCS11_CERT (the certificate chain of the token's key, a PEM file)")
    elif [ -n "${TARVESCO_SIGN_PKCS12:-}" ]; then
        [ -f "$TARVESCO_SIGN_PKCS12" ] || missing+=("TARVESCO_SIGN_PKCS12 (no file $TARVESCO_SIGN_PKCS12)")
        [ -n "${TARVESCO_SIGN_PKCS12_PASSWORD_FILE:-}${TARVESCO_SIGN_PKCS12_PASSWORD:-}" ] ||
            missing+=("TARVESCO_SIGN_PKCS12_PASSWORD_FILE or TARVESCO_SIGN_PKCS12_PASSWORD (the PKCS#12 file's password)")
    else
        missing+=("TARVESCO_SIGN_PKCS11_MODULE, TARVESCO_SIGN_PKCS11_KEY and TARVESCO_SIGN_PKCS11_CERT (a hardware token), or TARVESCO_SIGN_PKCS12 with its password (the Authenticode key)")
    fi
    [ -n "${TARVESCO_TIMESTAMP_URL:-}" ] ||
        { [ -n "${TARVESCO_TEST_TSA_CERTS:-}" ] && [ -n "${TARVESCO_TEST_TSA_KEY:-}" ]; } ||
        missing+=("TARVESCO_TIMESTAMP_URL (an RFC 3161 time-stamping authority)")
    if [ ${#missing[@]} -gt 0 ]; then
        echo "error: a signed release needs these settings, in the environment:" >&2
        printf '  %s\n' "${missing[@]}" >&2
        echo "(scripts/release.sh --unsigned makes a test release without keys)" >&2
        exit 2
    fi
fi

osslsigncode_new_enough() {
    local version
    version=$(osslsigncode --version 2>/dev/null | sed -n '1s/^osslsigncode \([0-9.]*\).*/\1/p')
    [ -n "$version" ] && dpkg --compare-versions "$version" ge 2.9
}

scripts/setup.sh packaging release
if [ $signed = yes ]; then
    osslsigncode_new_enough || {
        echo "error: Authenticode signing needs osslsigncode 2.9 or later; this is" \
            "$(osslsigncode --version 2>/dev/null | head -n 1) (scripts/packages.list names" \
            "where each release takes it from)" >&2
        exit 1
    }
    if [ -n "${TARVESCO_SIGN_PKCS11_MODULE:-}" ]; then
        # osslsigncode reaches a token through OpenSC's PKCS#11 engine for OpenSSL.
        ensure_packages libengine-pkcs11-openssl
    fi
    if ! gpg --batch --list-secret-keys "$TARVESCO_GPG_KEY" >/dev/null 2>&1; then
        echo "error: no secret OpenPGP key $TARVESCO_GPG_KEY in the keyring (TARVESCO_GPG_KEY)" >&2
        exit 2
    fi
fi

# CMakeLists.txt's version, once debian/changelog and NEWS.md are found to agree with it.
version=$(/usr/bin/python3 packaging/release/project_version.py check)
# The release's date: its changelog entry's, as the Debian packages and the notes have it.
release_date=$(date -u -d "$(dpkg-parsechangelog -S Date)" +%F)
base_url=${TARVESCO_RELEASE_BASE_URL:-https://tarvesco.es/descargas}
arch=$(dpkg-architecture -qDEB_HOST_ARCH)

# One binary package for each supported Debian release, each built on its own: this one's here,
# the other's in a chroot of it (scripts/debian-chroot.sh, which needs root); one source package.
debian=build/debian
other_debian=build/debian-deb$OTHER_DEBIAN_RELEASE
windows=build/windows-package
if [ $prebuilt = no ]; then
    scripts/package.sh >&2
    scripts/debian-chroot.sh "$OTHER_DEBIAN_RELEASE" --bring build/debian scripts/package.sh >&2
    scripts/package.sh windows >&2
fi
debian_files=("tarvesco_${version}~deb${DEBIAN_RELEASE}_$arch.deb"
              "tarvesco-dbgsym_${version}~deb${DEBIAN_RELEASE}_$arch.deb"
              "tarvesco_$version.dsc" "tarvesco_$version.tar.xz")
other_debian_files=("tarvesco_${version}~deb${OTHER_DEBIAN_RELEASE}_$arch.deb"
                    "tarvesco-dbgsym_${version}~deb${OTHER_DEBIAN_RELEASE}_$arch.deb")
windows_files=()
for a in x86 x64; do
    windows_files+=("Tarvesco-$version-$a.msi" "Tarvesco-$version-$a.zip")
done
for folder in $debian $other_debian $windows; do
    if ! (cd "$folder" 2>/dev/null && sha256sum --quiet -c SHA256SUMS >&2); then
        echo "error: the packages in $folder do not match their SHA256SUMS" >&2
        exit 1
    fi
done
for file in "${debian_files[@]/#/$debian/}" "${other_debian_files[@]/#/$other_debian/}" \
    "${windows_files[@]/#/$windows/}"; do
    [ -f "$file" ] || { echo "error: $file is missing" >&2; exit 1; }
done

out=$PWD/build/release/$version
work=$PWD/build/release/work
rm -rf "$out" "$work"
mkdir -p "$out" "$work"
for file in "${debian_files[@]}"; do
    cp "$debian/$file" "$out/"
done
for file in "${other_debian_files[@]}"; do
    cp "$other_debian/$file" "$out/"
done

# secret_file TEXT: a file only this user reads, holding TEXT (written by a builtin, so that it
# shows in no process list), for osslsigncode, which reads passwords from files; removed at exit.
secrets=$(mktemp -d)
trap 'rm -rf "$secrets"' EXIT
secret_file() {
    (umask 077 && printf '%s' "$1" >"$secrets/secret")
    echo "$secrets/secret"
}

# authenticode IN OUT: signs with SHA-256, the program's name and homepage, and a time stamp.
authenticode() {
    local key=() timestamp=()
    if [ -n "${TARVESCO_SIGN_PKCS11_MODULE:-}" ]; then
        key=(-pkcs11module "$TARVESCO_SIGN_PKCS11_MODULE" -key "$TARVESCO_SIGN_PKCS11_KEY"
             -certs "$TARVESCO_SIGN_PKCS11_CERT")
        if [ -n "${TARVESCO_SIGN_PKCS11_PIN_FILE:-}" ]; then
            key+=(-readpass "$TARVESCO_SIGN_PKCS11_PIN_FILE")
        elif [ -n "${TARVESCO_SIGN_PKCS11_PIN:-}" ]; then
            key+=(-readpass "$(secret_file "$TARVESCO_SIGN_PKCS11_PIN")")
        fi
    elif [ -n "${TARVESCO_SIGN_PKCS12_PASSWORD_FILE:-}" ]; then
        key=(-pkcs12 "$TARVESCO_SIGN_PKCS12" -readpass "$TARVESCO_SIGN_PKCS12_PASSWORD_FILE")
    else
        key=(-pkcs12 "$TARVESCO_SIGN_PKCS12" -readpass "$(secret_file "$TARVESCO_SIGN_PKCS12_PASSWORD")")
    fi
    if [ -n "${TARVESCO_TIMESTAMP_URL:-}" ]; then
        timestamp=(-ts "$TARVESCO_TIMESTAMP_URL")
    else
        timestamp=(-TSA-certs "$TARVESCO_TEST_TSA_CERTS" -TSA-key "$TARVESCO_TEST_TSA_KEY"
                   -TSA-time "$(date +%s)")
    fi
    if ! osslsigncode sign "${key[@]}" -h sha256 -n Tarvesco -i https://tarvesco.es \
        "${timestamp[@]}" -in "$1" -out "$2" >"$work/osslsigncode.log" 2>&1; then
        cat "$work/osslsigncode.log" >&2
        echo "error: osslsigncode could not sign $1" >&2
        exit 1
    fi
}

signing_started=$SECONDS
for a in x86 x64; do
    if [ $signed = no ]; then
        cp "$windows/Tarvesco-$version-$a.msi" "$windows/Tarvesco-$version-$a.zip" "$out/"
        continue
    fi
    # The packaged program (stripped, as the installer and zip hold it) signed, then packaged
    # again as before: the same files, dates and codes, with the signed program.
    mkdir -p "$work/$a/unsigned" "$work/$a/packages"
    (cd "$work/$a/unsigned" && cmake -E tar xf "$OLDPWD/$windows/Tarvesco-$version-$a.zip" tarvesco.exe)
    authenticode "$work/$a/unsigned/tarvesco.exe" "$work/$a/tarvesco.exe"
    # The time stamp in the program's header: the SOURCE_DATE_EPOCH it was packaged with.
    epoch=$(/usr/bin/python3 packaging/release/windows_files.py time-stamp "$work/$a/tarvesco.exe")
    if ! SOURCE_DATE_EPOCH=$epoch cmake \
        -DPROGRAM="$work/$a/tarvesco.exe" -DVERSION="$version" -DARCH=$a \
        -DOUTPUT_DIR="$work/$a/packages" -P packaging/win32/package.cmake >"$work/package.log" 2>&1; then
        cat "$work/package.log" >&2
        exit 1
    fi
    cp "$work/$a/packages/Tarvesco-$version-$a.zip" "$out/"
    authenticode "$work/$a/packages/Tarvesco-$version-$a.msi" "$out/Tarvesco-$version-$a.msi"
done
[ $signed = yes ] && echo "Authenticode: both programs and both installers signed in $((SECONDS - signing_started)) s" >&2

# The release notes, dated as the metainfo's are, and the SBOM of the sources.
cmake -DSOURCE_ROOT="$PWD" -DVERSION="$version" -DOUTPUT="$out/NEWS.md" -P packaging/news.cmake
reuse spdx -o "$out/tarvesco-$version.spdx" >&2

write_checksums "$out"/tarvesco*.deb "$out"/tarvesco_*.dsc "$out"/tarvesco_*.tar.xz \
    "$out"/Tarvesco-*.msi "$out"/Tarvesco-*.zip "$out/NEWS.md" "$out/tarvesco-$version.spdx" >/dev/null
if [ $signed = yes ]; then
    gpg --batch --yes --local-user "$TARVESCO_GPG_KEY" --detach-sign --armor \
        --output "$out/SHA256SUMS.asc" "$out/SHA256SUMS"
fi

/usr/bin/python3 packaging/release/manifests.py write "$out" "$version" "$release_date" "$base_url"
/usr/bin/python3 packaging/release/manifests.py check "$out" >&2
rm -rf "$work"
echo "$out"
