#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tarvesco developers
# SPDX-License-Identifier: MIT

# Checks the Windows packages as an administrator would use them, under 64-bit Wine:
#   scripts/check-windows-packages.sh [--packages FOLDER | --ci]
# FOLDER holds Tarvesco-<version>-x86.msi, -x64.msi and the two zips; without it,
# scripts/package.sh windows builds them (with --ci, from the programs as CI builds them). The
# tables of each installer are checked first, and that packaging the same program again gives
# the same bytes; then, in a fresh Wine prefix of its own (build/windows-package-check/prefix)
# on a virtual display, each installer is installed silently, checked (program folder,
# Start-menu shortcut, Add or Remove Programs entry, the program's resources; the 64-bit
# program is started until its window shows), installed again, replaced by a newer version,
# refused when older, and uninstalled, leaving nothing behind. Last, the zips' contents. The
# 32-bit program is started too, under 32-bit Wine, which this installs: natively where the
# kernel executes 32-bit code, elsewhere through QEMU's user-mode emulation, registered for this
# run only; one line says which, or why it could not be.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib.sh
started=$SECONDS

# binutils: the probe that asks the kernel whether it executes 32-bit programs.
scripts/setup.sh windows packaging

. scripts/wine-env.sh
trap wine_env_stop EXIT
wine_emulation_for_this_run || true

if [ "${1:-}" = --packages ]; then
    packages=$(cd "${2:?--packages needs a folder}" && pwd)
else
    packages=$(dirname "$(scripts/package.sh windows "$@" | tail -n 1)")
fi
work=$PWD/build/windows-package-check
rm -rf "$work"
mkdir -p "$work"

failures=0
fail() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}
# expect WHAT ACTUAL EXPECTED
expect() {
    if [ "$2" = "$3" ]; then
        echo "  ok: $1: $2"
    else
        fail "$1: got \"$2\", expected \"$3\""
    fi
}

# msi_property MSI NAME
msi_property() {
    msiinfo export "$1" Property | tr -d '\r' | awk -F '\t' -v name="$2" '$1 == name { print $2 }'
}
# msi_rows MSI TABLE: the rows, without the three header lines. Run in the work folder, where
# msiinfo writes the table's binary cells as files.
msi_rows() {
    (cd "$work" && msiinfo export "$1" "$2") | tr -d '\r' | tail -n +4
}

shopt -s nullglob
installers=("$packages"/Tarvesco-*-x86.msi)
[ ${#installers[@]} -eq 1 ] || { echo "error: no single x86 installer in $packages" >&2; exit 1; }
version=$(msi_property "${installers[0]}" ProductVersion)
for arch in x86 x64; do
    for kind in msi zip; do
        [ -f "$packages/Tarvesco-$version-$arch.$kind" ] ||
            { echo "error: $packages/Tarvesco-$version-$arch.$kind is missing" >&2; exit 1; }
    done
done
IFS=. read -r major minor patch <<<"$version"
newer=$major.$minor.$((patch + 1))
# The licence as Notepad is given it: the project's LICENSE, with CRLF line ends.
licence_for_notepad=$work/LICENCIA.txt
sed 's/$/\r/' LICENSE >"$licence_for_notepad"
echo "Checking the Windows packages of Tarvesco $version in $packages"

# What each installer must install, and the program itself, taken out of it.
expected_files() {
    printf '%s\n' LICENCIA.txt TERCEROS.txt tarvesco.exe
}
# same_licence WHERE FILE
same_licence() {
    if cmp -s "$2" "$licence_for_notepad"; then
        echo "  ok: $1 is the project's LICENSE, with CRLF line ends"
    else
        fail "$1 is not the project's LICENSE with CRLF line ends"
    fi
}

echo "== installer tables"
declare -A upgrade_codes
for arch in x86 x64; do
    msi=$packages/Tarvesco-$version-$arch.msi
    echo "$arch:"
    summary=$(msiinfo suminfo "$msi")
    [ $arch = x64 ] && platform=x64 || platform=Intel
    expect "summary template" "$(sed -n 's/^Template: //p' <<<"$summary")" "$platform;3082"
    # 2: compressed files, and no flag that would let it install without administrator rights.
    expect "summary source flags" "$(sed -n 's/^Source: \([0-9]*\).*/\1/p' <<<"$summary")" 2
    expect "tables' code page" "$(msiinfo export "$msi" _ForceCodepage | tr -d '\r\0' | tail -n 1)" \
        $'1252\t_ForceCodepage'
    expect "language" "$(msi_property "$msi" ProductLanguage)" 3082
    expect "manufacturer" "$(msi_property "$msi" Manufacturer)" Tarvesco
    expect "per machine" "$(msi_property "$msi" ALLUSERS)" 1
    [ $arch = x64 ] && folder=ProgramFiles64Folder || folder=ProgramFilesFolder
    expect "program folder" "$(msi_rows "$msi" Directory | awk -F '\t' '$1 == "INSTALLDIR"')" \
        "INSTALLDIR	$folder	Tarvesco"
    # Every component belongs to the feature, has a key path among its own files, and is
    # 64-bit exactly in the 64-bit package; every file belongs to a component.
    components=$(msi_rows "$msi" Component)
    files=$(msi_rows "$msi" File)
    in_feature=$(msi_rows "$msi" FeatureComponents | cut -f 2 | sort)
    expect "components in the feature" "$(cut -f 1 <<<"$components" | sort | tr '\n' ' ')" \
        "$(tr '\n' ' ' <<<"$in_feature")"
    [ $arch = x64 ] && bitness=256 || bitness=0
    while IFS='|' read -r component attributes key; do
        expect "key path of $component" \
            "$(awk -F '\t' -v key="$key" '$1 == key { print $2 }' <<<"$files")" "$component"
        expect "bitness of $component" "$((attributes & 256))" "$bitness"
    done < <(awk -F '\t' '{ print $1 "|" $4 "|" $6 }' <<<"$components")
    expect "files" "$(cut -f 3 <<<"$files" | sort | tr '\n' ' ')" "$(expected_files | tr '\n' ' ')"
    expect "shortcut" "$(msi_rows "$msi" Shortcut | cut -f 2,3,5,9,12)" \
        "ProgramMenuFolder	Tarvesco	[#tarvesco.exe]	tarvesco.ico	INSTALLDIR"
    expect "icon of the shortcut and of the entry" "$(msi_rows "$msi" Icon | cut -f 1)" \
        "$(msi_property "$msi" ARPPRODUCTICON)"
    upgrade_code=$(msi_property "$msi" UpgradeCode)
    upgrade_codes[$arch]=$upgrade_code
    expect "upgrades" \
        "$(msi_rows "$msi" Upgrade | grep -F "$upgrade_code" | cut -f 2,3,5,7 | sort | tr '\n' ' ')" \
        "0.0.0	$version	768	OLDER_OR_SAME_FOUND $version		2	NEWER_FOUND "
    mkdir -p "$work/extracted-$arch"
    (cd "$work/extracted-$arch" && msiextract "$msi" >/dev/null)
    extracted=$(find "$work/extracted-$arch" -type f -printf '%f\n' | sort)
    expect "files in the cabinet" "$(tr '\n' ' ' <<<"$extracted")" \
        "$(expected_files | tr '\n' ' ')"
    same_licence "LICENCIA.txt in the cabinet" "$(find "$work/extracted-$arch" -name LICENCIA.txt)"
done
expect "upgrade codes of the two architectures" \
    "$([ "${upgrade_codes[x86]}" != "${upgrade_codes[x64]}" ] && echo different)" different

program_of() {
    find "$work/extracted-$1" -name tarvesco.exe | head -n 1
}

# pe_time_stamp EXE: the time stamp in its header, which packaging sets to SOURCE_DATE_EPOCH.
pe_time_stamp() {
    local header
    header=$(od -An -tu4 -j 60 -N 4 "$1" | tr -d ' ')
    od -An -tu4 -j $((header + 8)) -N 4 "$1" | tr -d ' '
}

echo "== the same version packaged again, and version $newer for the upgrade checks"
for arch in x86 x64; do
    for variant in rebuilt:$version newer:$newer; do
        if ! SOURCE_DATE_EPOCH=$(pe_time_stamp "$(program_of $arch)") cmake -DPROGRAM="$(program_of $arch)" -DVERSION="${variant#*:}" -DARCH=$arch \
            -DOUTPUT_DIR="$work/${variant%%:*}" -P packaging/win32/package.cmake \
            >"$work/package.log" 2>&1; then
            cat "$work/package.log" >&2
            exit 1
        fi
    done
done
ls "$work"/rebuilt/*.msi "$work"/newer/*.msi
# Packaged again from the same program at the same epoch, a version's packages are the same
# packages: one product code, one package code, the same bytes.
for arch in x86 x64; do
    for kind in msi zip; do
        name=Tarvesco-$version-$arch.$kind
        expect "$name rebuilt" "$(cmp -s "$packages/$name" "$work/rebuilt/$name" && echo same)" same
    done
done

echo "== the probe that looks at the installed program"
build_package_probe "$work/probe.exe"
echo "built $work/probe.exe"

echo "== Wine"
export WINEPREFIX=$work/prefix
# Wine would copy every Start-menu shortcut into this machine's own menus: not for a test.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
# reg prints in the console's code page, which the locale decides: the C one gives 437.
export LC_ALL=C.UTF-8
. scripts/wine-env.sh
wine_prefix_ready
display_start
wine_server_start 600
drive=$WINEPREFIX/drive_c

windows_path() {
    echo "Z:${1//\//\\}"
}
# unix_path C:\WINDOWS\PATH: where it is in the prefix.
unix_path() {
    local path=${1#[Cc]:\\}
    echo "$drive/${path//\\//}"
}
# What a prefix holds, to compare before installing and after uninstalling: all but the
# scratch folders, and Windows Installer's cache folder itself, made by the first install.
drive_files() {
    (cd "$drive" && find . -path ./windows/temp -prune -o -path './users/*/Temp' -prune -o \
        -print | grep -vx './windows/Installer' | sort)
}
# The Add or Remove Programs entries named Tarvesco in the registry's 64-bit and 32-bit views,
# one a line, as the probe reads them:
# view|product code|DisplayVersion|Publisher|InstallLocation|Comments|Size|NoModify
arp_entries() {
    probe entries Tarvesco | sed -n 's/^Entry=//p'
}
# probe COMMAND ARGUMENT...: the facts it prints; what went wrong, on standard error.
probe() {
    local facts
    if ! facts=$("$WINE64" "$(windows_path "$work/probe.exe")" "$@" </dev/null 2>"$work/probe.err"); then
        fail "probe $1: $(tr -d '\r' <"$work/probe.err")"
    fi
    tr -d '\r' <<<"$facts"
}
fact() {
    sed -n "s/^$1=//p" <<<"$2"
}

files_before=$(drive_files)

# check_installed ARCH VERSION: the program, its shortcut and its one entry are there.
check_installed() {
    local arch=$1 expected_version=$2
    local folder other
    if [ "$arch" = x64 ]; then
        folder="Program Files/Tarvesco" other="Program Files (x86)/Tarvesco"
    else
        folder="Program Files (x86)/Tarvesco" other="Program Files/Tarvesco"
    fi
    local windows_folder="C:\\${folder//\//\\}"
    expect "program folder $windows_folder" \
        "$(find "$drive/$folder" -mindepth 1 -maxdepth 1 -printf '%f\n' 2>/dev/null | sort | tr '\n' ' ')" \
        "$(expected_files | tr '\n' ' ')"
    if cmp -s "$drive/$folder/tarvesco.exe" "$(program_of "$arch")"; then
        echo "  ok: tarvesco.exe is the packaged program"
    else
        fail "tarvesco.exe in $windows_folder differs from the packaged one"
    fi
    same_licence "LICENCIA.txt in $windows_folder" "$drive/$folder/LICENCIA.txt"
    [ -e "$drive/$other" ] && fail "the other architecture's folder is still there: C:\\${other//\//\\}"

    local links
    links=$(cd "$drive" && find . -iname 'Tarvesco.lnk' | sort)
    expect "Start-menu shortcuts" "$(grep -c . <<<"$links")" 1
    expect "shortcut's folder" "$(dirname "$links" | grep -o 'Start Menu/Programs$')" \
        "Start Menu/Programs"
    local link_facts
    local link=${links#.}
    link_facts=$(probe shortcut "C:${link//\//\\}")
    expect "shortcut's target" "$(fact Target "$link_facts")" "$windows_folder\\tarvesco.exe"
    expect "shortcut's folder to start in" "$(fact WorkingDirectory "$link_facts")" \
        "$windows_folder\\"
    expect "shortcut's description" "$(fact Description "$link_facts")" \
        "Mide a qué velocidad se lee un fichero de forma secuencial"
    local icon
    icon=$(fact Icon "$link_facts")
    [[ $icon == *.ico,0 ]] && icon="an icon file"
    expect "shortcut's icon" "$icon" "an icon file"

    local entries
    entries=$(arp_entries)
    expect "Add or Remove Programs entries" "$(grep -c . <<<"$entries")" 1
    local view code shown_version publisher location comments size no_modify
    IFS='|' read -r view code shown_version publisher location comments size no_modify \
        <<<"$entries"
    echo "  entry: $code, in the registry's $view view"
    expect "entry's version" "$shown_version" "$expected_version"
    expect "entry's publisher" "$publisher" Tarvesco
    expect "entry's folder" "$location" "$windows_folder\\"
    expect "entry's comment" "$comments" \
        "Mide a qué velocidad se lee un fichero de forma secuencial"
    expect "entry's size in KB" "$size" $((($(du -cb "$drive/$folder"/* | tail -n 1 | cut -f 1) + 1023) / 1024))
    expect "entry without Change" "$no_modify" 1
    local icon_file
    icon_file=$(fact ProductIcon "$(probe product-icon Tarvesco)")
    expect "entry's icon" "$([ -n "$icon_file" ] && [ -f "$(unix_path "$icon_file")" ] && echo present)" \
        present
    INSTALLED_CODE=$code
}

# check_removed: nothing of the program is left in the prefix.
check_removed() {
    expect "Add or Remove Programs entries" "$(arp_entries | grep -c .)" 0
    local left
    left=$(diff <(echo "$files_before") <(drive_files) || true)
    expect "files left behind" "$left" ""
    local registered
    registered=$("$WINE64" reg query 'HKLM\Software\Classes\Installer' /s 2>/dev/null |
        grep -ci tarvesco || true)
    expect "registrations left behind" "$registered" 0
    registered=$("$WINE64" reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Installer' /s \
        2>/dev/null | grep -ci tarvesco || true)
    expect "installed components left behind" "$registered" 0
}

for arch in x86 x64; do
    msi=$(windows_path "$packages/Tarvesco-$version-$arch.msi")
    newest=$(windows_path "$work/newer/Tarvesco-$newer-$arch.msi")

    echo "== $arch: silent install of Tarvesco $version"
    expect "msiexec /i /qn" "$(wine_msiexec /i "$msi" /qn)" 0
    check_installed $arch "$version"
    first_code=$INSTALLED_CODE
    [ $arch = x64 ] && folder="C:\\Program Files\\Tarvesco" || folder="C:\\Program Files (x86)\\Tarvesco"
    resources=$(probe resources "$folder\\tarvesco.exe")
    expect "program's version block" "$(fact Translation "$resources")" 0c0a04b0
    expect "program's product" "$(fact ProductName "$resources")" Tarvesco
    expect "program's company" "$(fact CompanyName "$resources")" Tarvesco
    expect "program's copyright" "$(fact LegalCopyright "$resources")" \
        "Copyright (c) 2026 The Tarvesco developers"
    expect "program's description" "$(fact FileDescription "$resources")" \
        "Mide la velocidad de lectura secuencial de un fichero"
    expect "program's version" "$(fact ProductVersion "$resources")" "$version"
    expect "program's file version" "$(fact FixedFileVersion "$resources")" "$version.0"
    expect "program's first icon group" \
        "$(fact FirstIconGroup "$resources") $(fact Icon "$resources" | tr '\n' ' ')" \
        "#1 16x16 32-bit 32x32 4-bit 48x48 32-bit 256x256 32-bit "

    not_started=
    [ $arch = x86 ] && not_started=$(wine_32bit_reason)
    if [ -z "$not_started" ]; then
        way=
        [ $arch = x86 ] && way=", $(wine_32bit_way)"
        echo "== $arch: the installed program starts and shows its window$way"
        scale=1
        [ $arch = x86 ] && scale=$(wine_32bit_time_scale)
        window=$(probe start "$folder\\tarvesco.exe" Tarvesco $((30000 * scale)))
        mapfile -t window_facts <<<"$window"
        printf '  %s\n' "${window_facts[@]}"
        expect "window found" "$(fact TopLevel "$window")" yes
        expect "exit code after Close" "$(fact ExitCode "$window")" 0
    else
        echo "== $arch: the installed program not started: $not_started"
    fi

    echo "== $arch: the same package installed again"
    expect "msiexec /i /qn" "$(wine_msiexec /i "$msi" /qn)" 0
    check_installed $arch "$version"
    expect "product code" "$INSTALLED_CODE" "$first_code"

    echo "== $arch: version $newer over $version"
    expect "msiexec /i /qn" "$(wine_msiexec /i "$newest" /qn)" 0
    check_installed $arch "$newer"
    expect "a new product code" "$([ "$INSTALLED_CODE" != "$first_code" ] && echo yes)" yes

    echo "== $arch: version $version over $newer is refused"
    expect "msiexec /i /qn fails" "$([ "$(wine_msiexec /i "$msi" /qn)" != 0 ] && echo yes)" yes
    check_installed $arch "$newer"

    echo "== $arch: silent uninstall"
    expect "msiexec /x /qn" "$(wine_msiexec /x "$newest" /qn)" 0
    check_removed
done

echo "== one architecture replaces the other"
expect "x86: msiexec /i /qn" "$(wine_msiexec /i "$(windows_path "$packages/Tarvesco-$version-x86.msi")" /qn)" 0
expect "x64: msiexec /i /qn" "$(wine_msiexec /i "$(windows_path "$packages/Tarvesco-$version-x64.msi")" /qn)" 0
check_installed x64 "$version"
expect "msiexec /x /qn" "$(wine_msiexec /x "$(windows_path "$packages/Tarvesco-$version-x64.msi")" /qn)" 0
check_removed

wine_env_stop
trap - EXIT

echo "== portable zips"
for arch in x86 x64; do
    zip=$packages/Tarvesco-$version-$arch.zip
    echo "$arch: $(basename "$zip")"
    listing=$(cmake -E tar tf "$zip" | sort)
    expect "contents" "$(tr '\n' ' ' <<<"$listing")" "$({ echo LEEME.txt; expected_files; } | sort | tr '\n' ' ')"
    unpacked=$work/unzipped-$arch
    mkdir -p "$unpacked"
    (cd "$unpacked" && cmake -E tar xf "$zip")
    if cmp -s "$unpacked/tarvesco.exe" "$(program_of $arch)"; then
        echo "  ok: tarvesco.exe is the installer's"
    else
        fail "tarvesco.exe in the zip differs from the installer's"
    fi
    readme=$unpacked/LEEME.txt
    expect "LEEME.txt starts with the UTF-8 mark" "$(head -c 3 "$readme" | od -An -tx1 | tr -d ' ')" efbbbf
    expect "LEEME.txt lines without CR" "$(grep -c -v $'\r$' "$readme" || true)" 0
    expect "LEEME.txt names the version" "$(grep -c "Tarvesco $version para Windows" "$readme")" 1
    expect "LEEME.txt names the installer" "$(grep -c "Tarvesco-$version-$arch.msi" "$readme")" 1
    expect "LEEME.txt names the licence" "$(grep -c "LICENCIA.txt" "$readme")" 1
    same_licence "LICENCIA.txt in the zip" "$unpacked/LICENCIA.txt"
    expect "TERCEROS.txt names winpthreads and the GCC Runtime Library Exception" \
        "$(grep -c -e '^1. winpthreads' -e '^GCC RUNTIME LIBRARY EXCEPTION' "$unpacked/TERCEROS.txt")" 2
done

echo "== took $((SECONDS - started)) s"
if [ $failures -gt 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "Windows packages: every check passed"
