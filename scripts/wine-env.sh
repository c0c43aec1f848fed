# SPDX-FileCopyrightText: 2026 The Tarvesco developers
# SPDX-License-Identifier: MIT

# shellcheck shell=bash
# Wine for the Windows programs' tests, sourced by the scripts that run them:
#   wine_prefix_ready     the project's own 64-bit prefix in build/wine-prefix, with the
#                         settings the window tests rely on: made by the command that runs the
#                         tests, before any of them starts
#   wine_prefix_current   whether it is ready, for the scripts that only run programs in it
#   wine_server_start     the prefix's Wine server kept running, apart from this shell's output
#   wine_env_stop         the prefix's Wine server stopped again, the display that
#                         display_start (lib.sh) started ended, and the emulation that
#                         wine_emulation_for_this_run registered removed
#   wine_32bit_reason     empty where this machine can run 32-bit Windows programs, else why not
#   wine_32bit_way        native, emulated (and by which QEMU), or why they do not run
#   wine_emulation_for_this_run
#                         where the kernel refuses 32-bit code, QEMU's emulation registered
#                         until wine_emulation_end (or wine_env_stop) in this same shell; only
#                         the outermost commands call it (scripts/test.sh, .ci/run,
#                         scripts/bench.sh): the scripts and tests they start only ask
# What they need is installed by scripts/setup.sh windows.

TARVESCO_ROOT=${TARVESCO_ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}
# Called directly: /usr/bin/wine picks the 32-bit loader whenever wine32 is installed.
WINE64=/usr/lib/wine/wine64
WINE32=/usr/lib/wine/wine
WINESERVER=/usr/lib/wine/wineserver
# The caption bar's Close button draws its cross in Marlett, which Debian ships apart
# (fonts-wine) and this Wine does not look for outside the prefix.
WINE_MARLETT=/usr/share/wine/fonts/marlett.ttf

# Wine names Unix files in the locale's character set: without a UTF-8 locale (LANG unset, as in
# a chroot or on a bare CI machine) a Windows name with "ñ" or "日本" cannot be made at all.
# C.UTF-8 is on every Debian system.
[ "$(locale charmap 2>/dev/null)" = UTF-8 ] || export LC_ALL=C.UTF-8

export WINEPREFIX=${WINEPREFIX:-$TARVESCO_ROOT/build/wine-prefix}
export WINEARCH=win64
export WINEDEBUG=${WINEDEBUG:--all}
# No offer to download Mono or Gecko: that dialog would wait for a click nobody makes.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}

# 120 dots per inch, the window's design density; the Liberation faces for the window's fonts,
# which Wine would otherwise replace by a wide one; and frames drawn by Wine itself, since no
# window manager runs on the virtual display.
wine_settings() {
    printf '%s\r\n' 'REGEDIT4' '' \
        '[HKEY_CURRENT_USER\Control Panel\Desktop]' \
        '"LogPixels"=dword:00000078' '' \
        '[HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements]' \
        '"Arial Narrow"="Liberation Sans Narrow"' \
        '"MS Sans Serif"="Liberation Sans"' '' \
        '[HKEY_CURRENT_USER\Software\Wine\X11 Driver]' \
        '"Decorated"="N"' ''
}

# Where 32-bit programs run, a prefix needs its 32-bit half, which Wine leaves out, silently,
# when it prepares the prefix while they cannot run: then every 32-bit program fails to load
# kernel32.dll.
wine_prefix_whole() {
    [ -n "$(wine_32bit_reason)" ] || [ -f "$WINEPREFIX/drive_c/windows/syswow64/kernel32.dll" ]
}

# Whether the prefix exists, whole, with the settings above and the caption bar's font.
wine_prefix_current() {
    [ -f "$WINEPREFIX/system.reg" ] && wine_prefix_whole &&
        cmp -s "$WINEPREFIX/tarvesco-settings.reg" <(wine_settings) &&
        { [ ! -f "$WINE_MARLETT" ] || [ -f "$WINEPREFIX/drive_c/windows/Fonts/marlett.ttf" ]; }
}

# Made once, before the programs that use it start: wine-run.sh only checks it.
wine_prefix_ready() {
    local settings=$WINEPREFIX/tarvesco-settings.reg
    wine_prefix_current && return 0
    mkdir -p "$(dirname "$WINEPREFIX")"
    local log=$WINEPREFIX.log
    if [ -f "$WINEPREFIX/system.reg" ] && ! wine_prefix_whole; then
        echo "The Wine prefix $WINEPREFIX lacks its 32-bit half: made again" >&2
        "$WINESERVER" -k 2>/dev/null || true
        "$WINESERVER" -w 2>/dev/null || true
        rm -rf "$WINEPREFIX"
    fi
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
        local begun=$SECONDS
        echo "Preparing the Wine prefix $WINEPREFIX (once)..." >&2
        if ! "$WINE64" wineboot -i >"$log" 2>&1 || ! "$WINESERVER" -w; then
            cat "$log" >&2
            echo "error: Wine could not prepare $WINEPREFIX" >&2
            return 1
        fi
        echo "Wine prefix ready after $((SECONDS - begun)) s" >&2
    fi
    wine_settings >"$WINEPREFIX/tarvesco-settings.new"
    # A Unix path would read as an option to reg: import from the prefix's own folder.
    if ! (cd "$WINEPREFIX" && "$WINE64" reg import tarvesco-settings.new) >>"$log" 2>&1; then
        cat "$log" >&2
        echo "error: Wine did not take the settings of $WINEPREFIX" >&2
        return 1
    fi
    "$WINESERVER" -w
    if [ -f "$WINE_MARLETT" ]; then
        cp "$WINE_MARLETT" "$WINEPREFIX/drive_c/windows/Fonts/"
    fi
    mv "$WINEPREFIX/tarvesco-settings.new" "$settings"
}

# Starts the prefix's Wine server, unless it runs, and the background programs of the prefix,
# with their output away from this shell's: a reader of a program's output (CTest) would
# otherwise wait for them to end, seconds after the program did. The server stays for
# SECONDS (default 10) after the last program has ended, or until wine_env_stop.
wine_server_start() {
    if "$WINESERVER" -p"${1:-10}" </dev/null >/dev/null 2>&1; then
        "$WINE64" cmd /c exit 0 </dev/null >/dev/null 2>&1 || true
    fi
}

# wine_msiexec ARGUMENT...: Windows Installer in the prefix, without a window or input; prints
# its exit code, Wine's (the low byte of Windows Installer's).
wine_msiexec() {
    local code=0
    "$WINE64" msiexec "$@" </dev/null >/dev/null 2>&1 || code=$?
    echo "$code"
}

wine_env_stop() {
    "$WINESERVER" -k 2>/dev/null || true
    "$WINESERVER" -w 2>/dev/null || true
    wine_emulation_end
    display_stop
}

# How this machine runs 32-bit x86 programs, in WINE_32BIT: native (the kernel executes them),
# emulated (through QEMU's user-mode emulation, registered with binfmt_misc) or no (then
# WINE_32BIT_WHY says why). Asked once; the answer is exported to the scripts and tests that this
# shell starts. Asking registers nothing: wine_emulation_for_this_run does, where it must.
wine_32bit_probe() {
    [ -n "${WINE_32BIT:-}" ] && return 0
    WINE_32BIT=no WINE_32BIT_WHY=
    local code=0
    if ! wine_probe_build; then
        WINE_32BIT_WHY="no 32-bit probe could be built to ask the kernel (binutils' as and ld)"
    elif [ -n "$(wine_binfmt_i386_entries)" ]; then
        # Whatever the kernel could do, 32-bit programs go to the registered emulator.
        "$WINE_PROBE" 2>/dev/null || code=$?
        if [ $code -eq 0 ]; then
            WINE_32BIT=emulated
        else
            WINE_32BIT_WHY="the emulator registered for them ($(wine_binfmt_i386_entries | head -n 1)"
            WINE_32BIT_WHY+=" in $WINE_BINFMT, QEMU $(wine_qemu_version)) cannot run 32-bit Wine:"
            WINE_32BIT_WHY+=" the probe exited with $code (MAP_FIXED_NOREPLACE not honoured?)"
        fi
    else
        "$WINE_PROBE" 2>/dev/null || code=$?
        case $code in
            0) WINE_32BIT=native ;;
            126)
                WINE_KERNEL_REFUSES_32BIT=yes
                WINE_32BIT_WHY="this machine's kernel does not execute 32-bit x86 programs, and no"
                WINE_32BIT_WHY+=" QEMU user-mode emulation is registered for them (scripts/test.sh"
                WINE_32BIT_WHY+=" windows registers it for its run)"
                ;;
            *)
                WINE_32BIT_WHY="the kernel runs 32-bit programs but does not honour"
                WINE_32BIT_WHY+=" MAP_FIXED_NOREPLACE for them, which Wine needs (probe exit code $code)"
                ;;
        esac
    fi
    export WINE_32BIT WINE_32BIT_WHY
}

# A tiny static 32-bit program that maps a page, then asks for the same address again with
# MAP_FIXED_NOREPLACE and exits 0 only when that is refused with EEXIST: Wine relies on it to
# reserve its memory, and QEMU 7.2 (Debian 12's own) takes the flag for a hint: no 32-bit Wine
# process starts. Built once, into the build folder.
WINE_PROBE=$TARVESCO_ROOT/build/i386-probe
wine_probe_build() {
    [ -x "$WINE_PROBE" ] && return 0
    mkdir -p "$(dirname "$WINE_PROBE")"
    # shellcheck disable=SC2016 # assembly, not shell
    printf '%s\n' '.globl _start' '_start:' \
        ' movl $192, %eax' ' xorl %ebx, %ebx' ' movl $4096, %ecx' ' movl $3, %edx' \
        ' movl $0x22, %esi' ' movl $-1, %edi' ' xorl %ebp, %ebp' ' int $0x80' \
        ' cmpl $-4096, %eax' ' ja refused' \
        ' movl %eax, %ebx' ' movl $192, %eax' ' movl $4096, %ecx' ' movl $3, %edx' \
        ' movl $0x100022, %esi' ' movl $-1, %edi' ' xorl %ebp, %ebp' ' int $0x80' \
        ' cmpl $-17, %eax' ' jne refused' \
        ' movl $1, %eax' ' xorl %ebx, %ebx' ' int $0x80' \
        'refused:' ' movl $1, %eax' ' movl $3, %ebx' ' int $0x80' |
        as --32 -o "$WINE_PROBE.o" - 2>/dev/null &&
        ld -m elf_i386 -o "$WINE_PROBE.new" "$WINE_PROBE.o" 2>/dev/null &&
        mv "$WINE_PROBE.new" "$WINE_PROBE"
    local built=$?
    rm -f "$WINE_PROBE.o"
    return $built
}

WINE_BINFMT=/proc/sys/fs/binfmt_misc
# This project's own registration; any other entry for i386 programs is someone else's.
WINE_BINFMT_ENTRY=tarvesco-i386
# i386 ELF executables, as QEMU registers them: the ELF class, data and version bytes and
# e_machine 3, whatever the ABI bytes and e_type's high bit.
WINE_BINFMT_MAGIC='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
WINE_BINFMT_MASK='\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'

# The enabled binfmt_misc entries that would take an i386 program, one name a line.
wine_binfmt_i386_entries() {
    local entry
    for entry in "$WINE_BINFMT"/*; do
        [ -f "$entry" ] || continue
        case ${entry##*/} in register | status) continue ;; esac
        grep -qx enabled "$entry" 2>/dev/null &&
            grep -q '^magic 7f454c460101[0-9a-f]*0300$' "$entry" 2>/dev/null &&
            echo "${entry##*/}"
    done
    return 0
}

# The QEMU version that runs the emulated 32-bit programs, or nothing.
wine_qemu_version() {
    local interpreter=/usr/bin/qemu-i386
    local entry
    entry=$(wine_binfmt_i386_entries | head -n 1)
    [ -n "$entry" ] && interpreter=$(sed -n 's/^interpreter //p' "$WINE_BINFMT/$entry")
    "$interpreter" --version 2>/dev/null | sed -n '1s/.*version \([0-9.]*\).*/\1/p'
}

# Says how the 32-bit programs run, for the line that each script prints before them.
wine_32bit_way() {
    wine_32bit_probe
    case $WINE_32BIT in
        native) echo "native" ;;
        emulated) echo "emulated (QEMU $(wine_qemu_version) user-mode emulation)" ;;
        *) echo "not run: $WINE_32BIT_WHY" ;;
    esac
}

# How many times longer a 32-bit program may take to answer than a 64-bit one: some four times
# under emulation, where every instruction is translated; the waits that guard against hangs
# are stretched by it (TARVESCO_TIME_SCALE for the acceptance check).
wine_32bit_time_scale() {
    wine_32bit_probe
    if [ "$WINE_32BIT" = emulated ]; then echo 4; else echo 1; fi
}

# 32-bit Windows programs need a way to run 32-bit x86 code and a 32-bit Wine: empty where both
# are there, else why not.
wine_32bit_reason() {
    wine_32bit_probe
    case $WINE_32BIT in
        no) echo "$WINE_32BIT_WHY" ;;
        *)
            if [ "$WINE_32BIT" = emulated ] && [ -z "$(wine_binfmt_i386_entries)" ]; then
                echo "the QEMU emulation of 32-bit programs was set up for this run but is" \
                    "registered no more"
            elif [ ! -x "$WINE32" ]; then
                echo "no 32-bit Wine is installed ($WINE32: package wine32:i386, which" \
                    "scripts/setup.sh windows installs)"
            fi
            ;;
    esac
}

# Whether 32-bit programs can run only once QEMU's emulation is registered: the kernel refuses
# them, and no entry takes them yet.
wine_32bit_needs_emulation() {
    wine_32bit_probe
    [ "$WINE_32BIT" = no ] && [ "${WINE_KERNEL_REFUSES_32BIT:-}" = yes ]
}

# Whether QEMU's i386 emulator runs the probe, that is, could run 32-bit Wine.
qemu_runs_wine() {
    [ -x /usr/bin/qemu-i386 ] && /usr/bin/qemu-i386 "$WINE_PROBE" 2>/dev/null
}

# For the outermost command alone: where the kernel refuses 32-bit code and no entry takes such
# programs, registers QEMU's emulator (which scripts/setup.sh windows installed) for the rest of
# this shell's run; wine_emulation_end removes it again. The commands started from here inherit
# TARVESCO_EMULATION_OWNER and leave the entry to it. An entry of this project's found without
# that is one that a stopped run left: this run removes it when it ends. Anyone else's entry is
# used as it is, and left. Fails, saying why, only where the kernel refuses 32-bit code and the
# emulation could not be registered; the tests then say why their 32-bit half did not run.
WINE_EMULATION_REGISTERED=
wine_emulation_for_this_run() {
    if [ -f "$WINE_BINFMT/$WINE_BINFMT_ENTRY" ] && [ -z "${TARVESCO_EMULATION_OWNER:-}" ]; then
        echo "QEMU's emulation for i386 programs ($WINE_BINFMT/$WINE_BINFMT_ENTRY) was left by a" \
            "run that was stopped: it is removed when this run ends"
        WINE_EMULATION_REGISTERED=yes
        export TARVESCO_EMULATION_OWNER=$$
        return 0
    fi
    wine_32bit_needs_emulation || return 0
    if [ "$(id -u)" -ne 0 ]; then
        WINE_32BIT_WHY+="; registering QEMU's emulation for them needs root"
    elif ! grep -qw binfmt_misc /proc/filesystems; then
        WINE_32BIT_WHY+="; the kernel has no binfmt_misc to register QEMU's emulation with"
    elif [ ! -f "$WINE_BINFMT/register" ] &&
        ! mount -t binfmt_misc binfmt_misc "$WINE_BINFMT" 2>/dev/null; then
        WINE_32BIT_WHY+="; binfmt_misc could not be mounted on $WINE_BINFMT"
    elif ! qemu_runs_wine; then
        WINE_32BIT_WHY+="; no QEMU that can run 32-bit Wine is installed (scripts/setup.sh windows"
        WINE_32BIT_WHY+=" installs it)"
    else
        # F: the kernel opens the emulator now, so that it serves every later program, in a
        # chroot too.
        printf ':%s:M::%s:%s:/usr/bin/qemu-i386:F' "$WINE_BINFMT_ENTRY" \
            "$WINE_BINFMT_MAGIC" "$WINE_BINFMT_MASK" >"$WINE_BINFMT/register"
        WINE_EMULATION_REGISTERED=yes
        export TARVESCO_EMULATION_OWNER=$$
        echo "Registered QEMU's emulation for i386 programs ($WINE_BINFMT/$WINE_BINFMT_ENTRY)," \
            "until this run ends"
        # Asked again: the scripts and tests started from here inherit the new answer.
        unset WINE_32BIT WINE_32BIT_WHY
        wine_32bit_probe
        return 0
    fi
    export WINE_32BIT_WHY
    return 1
}

wine_emulation_end() {
    [ -n "$WINE_EMULATION_REGISTERED" ] || return 0
    WINE_EMULATION_REGISTERED=
    if [ -f "$WINE_BINFMT/$WINE_BINFMT_ENTRY" ]; then
        echo -1 >"$WINE_BINFMT/$WINE_BINFMT_ENTRY"
        echo "Removed QEMU's emulation for i386 programs ($WINE_BINFMT/$WINE_BINFMT_ENTRY)"
    fi
}
