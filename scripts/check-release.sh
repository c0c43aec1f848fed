#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tarvesco developers
# SPDX-License-Identifier: MIT

# Checks a signed release made with throwaway keys:
#   scripts/check-release.sh [--prebuilt]
# Makes, in a temporary folder removed at the end, a certificate authority with a code-signing
# certificate, a time-stamping authority for osslsigncode's built-in time stamps (nothing is
# sent out), and an OpenPGP key without a passphrase in a GNUPGHOME of its own; runs
# scripts/release.sh with them (--prebuilt: on the packages that the package checks left in
# build/, as CI does); then checks the release as a user would:
# - SHA256SUMS against the files, and its signature with gpgv;
# - every exe and MSI with osslsigncode verify, against the throwaway authorities; one whose
#   bytes were changed after signing fails;
# - each program with its signature removed is the unsigned packaged program, byte for byte;
#   each installer with its signature removed holds the same tables and streams as the one
#   packaged again from the signed program;
# - the winget and Scoop manifests against their published schemas and the release, and
#   broken copies of them (a wrong hash, a missing field) refused;
# - the metainfo in the .deb, pedantically;
# - the signed installers install and the signed programs start under Wine: the 64-bit one
#   always, the 32-bit one where this machine runs 32-bit programs.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib.sh
started=$SECONDS
root=$PWD

prebuilt=()
case ${1:-} in
    "") ;;
    --prebuilt) prebuilt=(--prebuilt) ;;
    *)
        echo "usage: scripts/check-release.sh [--prebuilt]" >&2
        exit 2
        ;;
esac

scripts/setup.sh windows packaging release release-check

keys=$(mktemp -d)
work=$PWD/build/release-check
cleanup() {
    gpgconf --homedir "$keys/gnupg" --kill all 2>/dev/null || true
    rm -rf "$keys"
}
trap cleanup EXIT
rm -rf "$work"
mkdir -p "$work"

failures=0
passed=0
fail() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}
ok() {
    echo "  ok: $*"
    passed=$((passed + 1))
}

echo "== throwaway keys"
# make_ca NAME: a self-signed authority, NAME.key and NAME.pem.
make_ca() {
    openssl req -x509 -newkey rsa:3072 -nodes -days 7 -subj "/CN=Tarvesco test $1" \
        -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign \
        -keyout "$keys/$1.key" -out "$keys/$1.pem" 2>/dev/null
}
# make_certificate NAME CA USAGE: NAME.key and NAME.pem, issued by CA for the extended USAGE.
make_certificate() {
    openssl req -newkey rsa:3072 -nodes -subj "/CN=Tarvesco test $1" \
        -keyout "$keys/$1.key" -out "$keys/$1.csr" 2>/dev/null
    printf '%s\n' basicConstraints=CA:FALSE keyUsage=critical,digitalSignature \
        "extendedKeyUsage=critical,$3" >"$keys/$1.ext"
    openssl x509 -req -days 7 -in "$keys/$1.csr" -CA "$keys/$2.pem" -CAkey "$keys/$2.key" \
        -set_serial "0x$(openssl rand -hex 8)" -extfile "$keys/$1.ext" -out "$keys/$1.pem" 2>/dev/null
}
make_ca ca
make_certificate signer ca codeSigning
make_ca tsa-ca
make_certificate tsa tsa-ca timeStamping
cat "$keys/tsa.pem" "$keys/tsa-ca.pem" >"$keys/tsa-chain.pem"
openssl rand -hex 16 >"$keys/password"
# The same key on a token, as a real release keeps it: SoftHSM's, in a folder of its own.
export SOFTHSM2_CONF=$keys/softhsm2.conf
mkdir "$keys/tokens"
printf '%s\n' "directories.tokendir = $keys/tokens" 'objectstore.backend = file' >"$SOFTHSM2_CONF"
openssl rand -hex 8 >"$keys/pin"
openssl rand -hex 8 >"$keys/so-pin"
openssl pkcs8 -topk8 -nocrypt -in "$keys/signer.key" -out "$keys/signer.pk8"
# softhsm2-util asks for the PINs on a terminal, or takes them on its command line: here they
# are typed, by a builtin, into the terminal that script(1) gives it; what it echoes is not kept.
# pins FILE...: each file's line, twice (asked, then asked again).
pins() {
    local file line
    for file in "$@"; do
        read -r line <"$file"
        printf '%s\n%s\n' "$line" "$line"
    done
}
pins "$keys/so-pin" "$keys/pin" |
    script -qec "softhsm2-util --init-token --free --label tarvesco-test" /dev/null >/dev/null
pins "$keys/pin" | timeout 60 script -qec "softhsm2-util --import '$keys/signer.pk8' \
    --token tarvesco-test --label signer --id 01" /dev/null >/dev/null
cat "$keys/signer.pem" "$keys/ca.pem" >"$keys/signer-chain.pem"
openssl pkcs12 -export -inkey "$keys/signer.key" -in "$keys/signer.pem" -certfile "$keys/ca.pem" \
    -passout "file:$keys/password" -out "$keys/signer.p12"
export GNUPGHOME=$keys/gnupg
mkdir -m 700 "$GNUPGHOME"
gpg --batch --quiet --passphrase '' --quick-generate-key "Tarvesco test <test@tarvesco.invalid>" \
    ed25519 sign never 2>/dev/null
fingerprint=$(gpg --batch --with-colons --list-secret-keys | awk -F: '$1 == "fpr" { print $10; exit }')
gpg --batch --export "$fingerprint" >"$keys/release.gpg"
echo "  a CA and code-signing certificate, a time-stamping authority, OpenPGP key $fingerprint"

echo "== without keys, the release stops before building and names its settings"
if message=$(env -u TARVESCO_GPG_KEY -u TARVESCO_SIGN_PKCS12 -u TARVESCO_SIGN_PKCS11_MODULE \
    -u TARVESCO_TIMESTAMP_URL scripts/release.sh "${prebuilt[@]}" 2>&1); then
    fail "scripts/release.sh signed without keys"
elif grep -q TARVESCO_GPG_KEY <<<"$message" && grep -q TARVESCO_SIGN_PKCS12 <<<"$message" &&
    grep -q TARVESCO_TIMESTAMP_URL <<<"$message" && ! grep -q Installing <<<"$message"; then
    ok "it names the settings: $(grep -c '^  TARVESCO' <<<"$message") missing"
else
    fail "scripts/release.sh without keys said: $message"
fi

# release NAME SETTING...: the release made with these settings and the test time stamps.
release() {
    local name=$1
    shift
    local begun=$SECONDS
    # export, a shell builtin: the settings, a password among them, go on no command line.
    # shellcheck disable=SC2163 # the words are NAME=VALUE assignments to export
    if ! release=$(export "$@" TARVESCO_GPG_KEY="$fingerprint" \
        TARVESCO_TEST_TSA_CERTS="$keys/tsa-chain.pem" TARVESCO_TEST_TSA_KEY="$keys/tsa.key" &&
        scripts/release.sh "${prebuilt[@]}" 2>"$work/release-$name.log" | tail -n 1) ||
        [ ! -d "$release" ]; then
        tail -n 40 "$work/release-$name.log" >&2
        echo "error: scripts/release.sh failed; its log is $work/release-$name.log" >&2
        exit 1
    fi
    grep -E '^Authenticode:' "$work/release-$name.log" | sed 's/^/  /' || true
    echo "  release made in $((SECONDS - begun)) s: $release"
}
# verify FILE: osslsigncode's verdict against the throwaway authorities.
verify() {
    osslsigncode verify -in "$1" -CAfile "$keys/ca.pem" -TSA-CAfile "$keys/tsa-ca.pem" \
        >"$work/verify.log" 2>&1
}

echo "== a signed release, the Authenticode key on a PKCS#11 token"
release token TARVESCO_SIGN_PKCS11_MODULE=/usr/lib/softhsm/libsofthsm2.so \
    TARVESCO_SIGN_PKCS11_KEY=01 TARVESCO_SIGN_PKCS11_CERT="$keys/signer-chain.pem" \
    TARVESCO_SIGN_PKCS11_PIN_FILE="$keys/pin"
version=$(basename "$release")
for file in "$release"/Tarvesco-*.msi; do
    if verify "$file" && grep -q 'Subject: /CN=Tarvesco test signer' "$work/verify.log"; then
        ok "$(basename "$file"), signed on the token, verified"
    else
        fail "$(basename "$file"), signed on the token: $(tail -n 5 "$work/verify.log")"
    fi
done

echo "== a signed release, the Authenticode key in a PKCS#12 file, its password in the environment"
release pkcs12 TARVESCO_SIGN_PKCS12="$keys/signer.p12" \
    TARVESCO_SIGN_PKCS12_PASSWORD="$(cat "$keys/password")"
find "$release" -mindepth 1 -maxdepth 1 -printf '  %M %10s %f\n' | sort -k 3

echo "== checksums and their signature"
if (cd "$release" && sha256sum --quiet -c SHA256SUMS); then
    ok "sha256sum -c SHA256SUMS: $(wc -l <"$release/SHA256SUMS") files"
else
    fail "sha256sum -c SHA256SUMS"
fi
if gpgv --keyring "$keys/release.gpg" "$release/SHA256SUMS.asc" "$release/SHA256SUMS" 2>"$work/gpgv.log"; then
    ok "gpgv accepts SHA256SUMS.asc"
else
    fail "gpgv: $(cat "$work/gpgv.log")"
fi
sed 's/^\(.\{64\}\)/0000000000000000000000000000000000000000000000000000000000000000/' \
    "$release/SHA256SUMS" >"$work/SHA256SUMS"
if gpgv --keyring "$keys/release.gpg" "$release/SHA256SUMS.asc" "$work/SHA256SUMS" 2>/dev/null; then
    fail "gpgv accepts a changed SHA256SUMS"
else
    ok "gpgv refuses a changed SHA256SUMS"
fi
for kind in deb dsc tar.xz msi zip spdx; do
    grep -q "\.$kind\$" "$release/SHA256SUMS" || fail "no .$kind in SHA256SUMS"
done
grep -q ' NEWS.md$' "$release/SHA256SUMS" || fail "no release notes in SHA256SUMS"
for debian_release in 12 13; do
    grep -q "_${version}~deb${debian_release}_[a-z0-9]*\.deb\$" "$release/SHA256SUMS" ||
        fail "no .deb for Debian $debian_release in SHA256SUMS"
done
[ "$(grep -c '\.dsc$' "$release/SHA256SUMS")" -eq 1 ] || fail "not exactly one .dsc in SHA256SUMS"
grep -q '^SPDXVersion: SPDX-2' "$release/tarvesco-$version.spdx" || fail "the SBOM is not SPDX"

echo "== Authenticode signatures"
for arch in x86 x64; do
    mkdir -p "$work/$arch/zip" "$work/$arch/msi" "$work/$arch/unsigned"
    (cd "$work/$arch/zip" && cmake -E tar xf "$release/Tarvesco-$version-$arch.zip")
    (cd "$work/$arch/msi" && msiextract "$release/Tarvesco-$version-$arch.msi" >/dev/null)
    # The unsigned packages that the release was made from.
    (cd "$work/$arch/unsigned" && cmake -E tar xf "$root/build/windows-package/Tarvesco-$version-$arch.zip")
    for file in "$work/$arch/zip/tarvesco.exe" "$(find "$work/$arch/msi" -name tarvesco.exe)" \
        "$release/Tarvesco-$version-$arch.msi"; do
        name=${file#"$work/"}
        name=${name#"$release/"}
        log=$work/verify-${name//\//-}.log
        if verify "$file" && cp "$work/verify.log" "$log" && grep -q '^Signature verification: ok' "$work/verify.log" &&
            grep -q '^Timestamp Server Signature verification: ok' "$work/verify.log" &&
            grep -q 'Text description: Tarvesco' "$work/verify.log" &&
            grep -q 'URL description: https://tarvesco.es' "$work/verify.log" &&
            grep -q 'Message digest algorithm *: SHA256' "$work/verify.log"; then
            ok "$name: signed (SHA-256, time-stamped, name and homepage), verified"
        else
            fail "$name: osslsigncode verify: $(tail -n 5 "$work/verify.log")"
        fi
    done
    cmp -s "$work/$arch/zip/tarvesco.exe" "$(find "$work/$arch/msi" -name tarvesco.exe)" ||
        fail "$arch: the installer's and the zip's programs differ"
    for notice in LICENCIA.txt TERCEROS.txt; do
        if [ ! -f "$work/$arch/zip/$notice" ] || [ -z "$(find "$work/$arch/msi" -name "$notice")" ]; then
            fail "$arch: $notice is not in both the installer and the zip"
        fi
    done

    # Changed after signing: one byte in the middle of the program's code, one in the
    # installer's cabinet (the stream that holds the files).
    for file in "$work/$arch/zip/tarvesco.exe" "$release/Tarvesco-$version-$arch.msi"; do
        tampered=$work/$arch/tampered.${file##*.}
        cp "$file" "$tampered"
        if [ "${file##*.}" = msi ]; then
            offset=$(($(grep -a -b -o -m 1 MSCF "$file" | head -n 1 | cut -d: -f1) + 200))
        else
            offset=$(($(stat -c %s "$file") / 2))
        fi
        byte=$((($(od -An -tu1 -j $offset -N 1 "$file") + 1) % 256))
        # shellcheck disable=SC2059 # the byte, written as an octal escape
        printf "\\$(printf '%03o' $byte)" | dd of="$tampered" bs=1 seek=$offset conv=notrunc status=none
        [ "${file##*.}" = msi ] && what=installer || what=program
        if verify "$tampered"; then
            fail "$arch: the $what changed after signing still verifies"
        else
            ok "$arch: the $what changed after signing fails verify"
        fi
    done

    echo "$arch: the signatures removed"
    osslsigncode remove-signature -in "$work/$arch/zip/tarvesco.exe" -out "$work/$arch/removed.exe" \
        >/dev/null
    if cmp -s "$work/$arch/removed.exe" "$work/$arch/unsigned/tarvesco.exe"; then
        ok "$arch: tarvesco.exe without its signature is the unsigned packaged program"
    else
        fail "$arch: tarvesco.exe without its signature differs from the unsigned program"
    fi
    # osslsigncode writes the installer's container anew when it adds or removes a signature:
    # what is signed, and compared here, is every table and stream, byte for byte.
    osslsigncode remove-signature -in "$release/Tarvesco-$version-$arch.msi" \
        -out "$work/$arch/removed.msi" >/dev/null
    SOURCE_DATE_EPOCH=$(od -An -tu4 -j $(($(od -An -tu4 -j 60 -N 4 "$work/$arch/zip/tarvesco.exe") + 8)) \
        -N 4 "$work/$arch/zip/tarvesco.exe" | tr -d ' ') cmake -DPROGRAM="$work/$arch/zip/tarvesco.exe" \
        -DVERSION="$version" -DARCH=$arch -DOUTPUT_DIR="$work/$arch/again" \
        -P packaging/win32/package.cmake >/dev/null
    for msi in removed again/Tarvesco-$version-$arch; do
        mkdir -p "$work/$arch/dump-${msi%%/*}"
        (cd "$work/$arch/dump-${msi%%/*}" && msidump -t -s "$work/$arch/$msi.msi" >/dev/null)
    done
    if diff -r "$work/$arch/dump-removed" "$work/$arch/dump-again" >/dev/null; then
        ok "$arch: the installer without its signature holds the same tables and streams as one packaged again"
    else
        fail "$arch: the installer without its signature differs from one packaged again:" \
            "$(diff -r "$work/$arch/dump-removed" "$work/$arch/dump-again" | head -n 5)"
    fi
done
echo "-- osslsigncode verify of Tarvesco-$version-x64.msi:"
sed 's/^/   /' "$work/verify-Tarvesco-$version-x64.msi.log"

echo "== winget and Scoop manifests"
if /usr/bin/python3 packaging/release/manifests.py check "$release"; then
    ok "the manifests are valid and true to the release"
else
    fail "the release's manifests"
fi
# break NAME FILE PYTHON: a copy of the manifests with FILE changed by PYTHON (on text t) must
# be refused.
break_manifest() {
    local broken=$work/broken-$1
    rm -rf "$broken"
    mkdir -p "$broken"
    cp -r "$release/winget" "$release/scoop" "$broken/"
    /usr/bin/python3 -c "import sys; p = sys.argv[1]; t = open(p, encoding='utf-8').read(); $3
open(p, 'w', encoding='utf-8').write(t)" "$broken/$2"
    if cmp -s "$broken/$2" "$release/$2"; then
        fail "break $1: nothing was changed"
    elif /usr/bin/python3 packaging/release/manifests.py check "$release" "$broken" 2>"$work/broken.log"; then
        fail "a manifest with $1 passes the check"
    else
        ok "a manifest with $1 is refused: $(head -n 1 "$work/broken.log")"
    fi
}
sha_x64=$(awk '/-x64\.msi$/ { print toupper($1) }' "$release/SHA256SUMS")
sha_zip=$(awk '/-x86\.zip$/ { print $1 }' "$release/SHA256SUMS")
break_manifest "another installer's hash" winget/Tarvesco.Tarvesco.installer.yaml \
    "t = t.replace('$sha_x64', 'AB' * 32)"
break_manifest "a hash that is no hash" winget/Tarvesco.Tarvesco.installer.yaml \
    "t = t.replace('$sha_x64', '$sha_x64'[:-1] + 'Z')"
break_manifest "no licence" winget/Tarvesco.Tarvesco.locale.es-ES.yaml \
    "import re; t = re.sub(r'(?m)^License: .*\n', '', t)"
break_manifest "no package version" winget/Tarvesco.Tarvesco.yaml \
    "import re; t = re.sub(r'(?m)^PackageVersion: .*\n', '', t)"
break_manifest "a date that is no date" winget/Tarvesco.Tarvesco.installer.yaml \
    "import re; t = re.sub(r'(?m)(ReleaseDate: )\S+', r'\g<1>2026-13-45', t, count=1)"
break_manifest "a zip's hash changed" scoop/tarvesco.json "t = t.replace('$sha_zip', 'cd' * 32)"
break_manifest "no url for 32-bit" scoop/tarvesco.json \
    "import json; d = json.loads(t); del d['architecture']['32bit']['url']; t = json.dumps(d)"
echo "-- $release/winget/Tarvesco.Tarvesco.installer.yaml:"
sed 's/^/   /' "$release/winget/Tarvesco.Tarvesco.installer.yaml"

echo "== the metainfo in the Debian package"
mkdir -p "$work/deb"
dpkg-deb -x "$release/tarvesco_${version}~deb${DEBIAN_RELEASE}"_*.deb "$work/deb"
metainfo=$(find "$work/deb/usr/share/metainfo" -name '*.metainfo.xml')
appstreamcli validate --pedantic --no-net "$metainfo" >"$work/appstream.log" 2>&1 || true
# The id keeps its capitals; Debian 12's appstreamcli (0.16) predates <developer> (AppStream 1.0).
notes=$(grep -E '^[EWIP]: ' "$work/appstream.log" | grep -v -E 'cid-contains-uppercase-letter|unknown-tag developer$' || true)
if grep -q 'Validation was successful' "$work/appstream.log" && [ -z "$notes" ]; then
    ok "appstreamcli validate --pedantic: nothing beyond the id note$(grep -q 'unknown-tag developer' "$work/appstream.log" && echo " and this appstreamcli's unknown <developer>")"
else
    fail "appstreamcli validate --pedantic: $(cat "$work/appstream.log")"
fi
grep -q "<release type=\"stable\" version=\"$version\" date=\"$(date -u -d "$(dpkg-parsechangelog -S Date)" +%F)" "$metainfo" ||
    fail "the metainfo has no release $version dated from debian/changelog"

echo "== under Wine: the signed installers install, the signed programs start"
build_package_probe "$work/probe.exe"
# The Windows package check's prefix, where CI has just made it (every install there was
# removed again), else one of this check's own.
export WINEPREFIX=$work/prefix
[ -f "$root/build/windows-package-check/prefix/system.reg" ] &&
    WINEPREFIX=$root/build/windows-package-check/prefix
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
. scripts/wine-env.sh
trap 'wine_env_stop; cleanup' EXIT
wine_emulation_for_this_run || true
wine_prefix_ready
display_start
wine_server_start 600
for arch in x64 x86; do
    reason=
    [ $arch = x86 ] && reason=$(wine_32bit_reason)
    if [ -n "$reason" ]; then
        echo "$arch: not installed and started: $reason"
        continue
    fi
    scale=1
    if [ $arch = x86 ]; then
        echo "x86: $(wine_32bit_way)"
        scale=$(wine_32bit_time_scale)
    fi
    msi="Z:${release//\//\\}\\Tarvesco-$version-$arch.msi"
    [ $arch = x64 ] && folder='C:\Program Files\Tarvesco' || folder='C:\Program Files (x86)\Tarvesco'
    code=$(wine_msiexec /i "$msi" /qn)
    if [ "$code" = 0 ]; then
        ok "$arch: the signed installer installs"
    else
        fail "$arch: msiexec /i gave $code"
        continue
    fi
    window=$("$WINE64" "Z:${work//\//\\}\\probe.exe" start "$folder\\tarvesco.exe" Tarvesco $((30000 * scale)) \
        </dev/null 2>"$work/probe.err" | tr -d '\r') || true
    if grep -qx 'TopLevel=yes' <<<"$window" && grep -qx 'ExitCode=0' <<<"$window"; then
        ok "$arch: the signed program starts, shows its window and closes"
    else
        fail "$arch: the signed program: $window $(cat "$work/probe.err")"
    fi
    code=$(wine_msiexec /x "$msi" /qn)
    if [ "$code" = 0 ]; then
        ok "$arch: uninstalled"
    else
        fail "$arch: msiexec /x gave $code"
    fi
done
wine_env_stop

echo "== took $((SECONDS - started)) s"
echo "check-release: $passed passed, $failures failed"
[ $failures -eq 0 ]
