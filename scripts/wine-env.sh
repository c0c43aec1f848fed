# SPDX-FileCopyrightText: 2026 The Tarvesco developers
# SPDX-License-Identifier: MIT

# shellcheck shell=bash
# Wine for the Windows programs' tests, sourced by the scripts that run them:
#   wine_prefix_ready     the project's own 64-bit prefix in build/wine-prefix, with the
#                         settings the window tests rely on (made once, checked cheaply)
#   wine_server_start     the prefix's Wine server kept running, apart from this shell's output
#   wine_display_start    a virtual X display for this shell's runs (DISPLAY)
#   wine_env_stop         the prefix's Wine server and the display stopped again
#   wine_32bit_reason     empty where this machine can run 32-bit Windows programs, else why not
#   wine32_ensure         32-bit Wine installed where the kernel executes 32-bit programs
# Needs wine64 and, for the display, xvfb installed.

TARVESCO_ROOT=${TARVESCO_ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}
# Called directly: /usr/bin/wine picks the 32-bit loader whenever wine32 is installed.
WINE64=/usr/lib/wine/wine64
WINE32=/usr/lib/wine/wine
WINESERVER=/usr/lib/wine/wineserver
# The caption bar's Close button draws its cross in Marlett, which Debian ships apart
# (fonts-wine) and this Wine does not look for outside the prefix.
WINE_MARLETT=/usr/share/wine/fonts/marlett.ttf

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

# Whether the prefix exists with the settings above and the caption bar's font.
wine_prefix_current() {
    [ -f "$WINEPREFIX/system.reg" ] &&
        cmp -s "$WINEPREFIX/tarvesco-settings.reg" <(wine_settings) &&
        { [ ! -f "$WINE_MARLETT" ] || [ -f "$WINEPREFIX/drive_c/windows/Fonts/marlett.ttf" ]; }
}

wine_prefix_ready() {
    local settings=$WINEPREFIX/tarvesco-settings.reg
    wine_prefix_current && return 0
    mkdir -p "$(dirname "$WINEPREFIX")"
    (
        # Test programs may start side by side: one of them prepares, the others wait.
        flock 9
        wine_prefix_current && exit 0
        local log=$WINEPREFIX.log
        if [ ! -f "$WINEPREFIX/system.reg" ]; then
            local started=$SECONDS
            echo "Preparing the Wine prefix $WINEPREFIX (once)..." >&2
            if ! "$WINE64" wineboot -i >"$log" 2>&1 || ! "$WINESERVER" -w; then
                cat "$log" >&2
                echo "error: Wine could not prepare $WINEPREFIX" >&2
                exit 1
            fi
            echo "Wine prefix ready after $((SECONDS - started)) s" >&2
        fi
        wine_settings >"$WINEPREFIX/tarvesco-settings.new"
        # A Unix path would read as an option to reg: import from the prefix's own folder.
        if ! (cd "$WINEPREFIX" && "$WINE64" reg import tarvesco-settings.new) >>"$log" 2>&1; then
            cat "$log" >&2
            echo "error: Wine did not take the settings of $WINEPREFIX" >&2
            exit 1
        fi
        "$WINESERVER" -w
        if [ -f "$WINE_MARLETT" ]; then
            cp "$WINE_MARLETT" "$WINEPREFIX/drive_c/windows/Fonts/"
        fi
        mv "$WINEPREFIX/tarvesco-settings.new" "$settings"
    ) 9>"$WINEPREFIX.lock"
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

# Starts Xvfb on a free display number and exports DISPLAY; wine_env_stop ends it.
WINE_DISPLAY_PID=
wine_display_start() {
    local number_file
    number_file=$(mktemp)
    Xvfb -displayfd 3 -screen 0 "${TARVESCO_XVFB_SCREEN:-1024x768x24}" -nolisten tcp \
        3>"$number_file" >/dev/null 2>&1 &
    WINE_DISPLAY_PID=$!
    local waited=0
    while [ ! -s "$number_file" ] && kill -0 "$WINE_DISPLAY_PID" 2>/dev/null && [ $waited -lt 100 ]; do
        sleep 0.1
        waited=$((waited + 1))
    done
    if [ ! -s "$number_file" ]; then
        rm -f "$number_file"
        echo "error: Xvfb did not start" >&2
        return 1
    fi
    DISPLAY=:$(head -n 1 "$number_file")
    export DISPLAY
    rm -f "$number_file"
}

wine_env_stop() {
    "$WINESERVER" -k 2>/dev/null || true
    "$WINESERVER" -w 2>/dev/null || true
    if [ -n "$WINE_DISPLAY_PID" ]; then
        kill "$WINE_DISPLAY_PID" 2>/dev/null || true
        wait "$WINE_DISPLAY_PID" 2>/dev/null || true
        WINE_DISPLAY_PID=
    fi
}

# Sets WINE_KERNEL_RUNS_32BIT to whether this machine's kernel executes 32-bit x86 programs:
# yes, no or unknown. Asked by running a tiny 32-bit program built here, as nothing else tells
# for sure (some kernels of 64-bit machines are built without it); asked once, as the answer is
# exported to the scripts and tests that this shell starts.
wine_kernel_probe() {
    [ -n "${WINE_KERNEL_RUNS_32BIT:-}" ] && return 0
    local probe
    probe=$(mktemp -d)
    # shellcheck disable=SC2016 # assembly, not shell
    if ! printf '.globl _start\n_start:\n movl $1, %%eax\n xorl %%ebx, %%ebx\n int $0x80\n' |
        as --32 -o "$probe/probe.o" - 2>/dev/null ||
        ! ld -m elf_i386 -o "$probe/probe" "$probe/probe.o" 2>/dev/null; then
        WINE_KERNEL_RUNS_32BIT=unknown
    elif "$probe/probe" 2>/dev/null; then
        WINE_KERNEL_RUNS_32BIT=yes
    else
        WINE_KERNEL_RUNS_32BIT=no
    fi
    rm -rf "$probe"
    export WINE_KERNEL_RUNS_32BIT
}

# 32-bit Windows programs need both a kernel that executes 32-bit x86 code and a 32-bit Wine.
wine_32bit_reason() {
    wine_kernel_probe
    case $WINE_KERNEL_RUNS_32BIT in
        unknown) echo "no 32-bit probe could be built to ask the kernel (binutils' as and ld)" ;;
        no) echo "this machine's kernel does not execute 32-bit x86 programs" ;;
        *)
            if [ ! -x "$WINE32" ]; then
                echo "no 32-bit Wine is installed ($WINE32: package wine32:i386, which" \
                    "scripts/test.sh windows installs)"
            fi
            ;;
    esac
}

# Installs 32-bit Wine (dpkg's i386 architecture, package wine32) where the kernel executes
# 32-bit programs; elsewhere installs nothing. Needs scripts/lib.sh.
wine32_ensure() {
    wine_kernel_probe
    [ "$WINE_KERNEL_RUNS_32BIT" = yes ] || return 0
    if ! dpkg --print-foreign-architectures | grep -qx i386; then
        echo "Adding dpkg's i386 architecture, for 32-bit Wine"
        as_root dpkg --add-architecture i386
    fi
    # Multiarch wants the same version of a library for both architectures: installing it may
    # upgrade some 64-bit ones too.
    ensure_packages wine32:i386
}
