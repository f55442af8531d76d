#!/bin/sh
# SPDX-FileCopyrightText: 2026 The person authors
# SPDX-License-Identifier: MIT

# Runs a Windows program under wine for the windows-mingw build:
#   wine-run.sh WINEPREFIX WINE PROGRAM [ARGUMENT...]
# in its own prefix, with no display, no debug output and no crash dialog,
# and with the MinGW runtime DLLs' folders on WINEPATH. The first run makes
# the prefix; a wineserver is kept for a minute after the last program ends,
# so that a test suite does not start one (and wine's services) per test.
set -eu
prefix=$1 wine=$2
shift 2
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="winemenubuilder.exe=d"
unset DISPLAY WAYLAND_DISPLAY
winepath=
for dir in /usr/lib/gcc/x86_64-w64-mingw32/*-posix /usr/x86_64-w64-mingw32/lib; do
    [ -d "$dir" ] && winepath="${winepath:+$winepath;}Z:$(printf '%s' "$dir" | tr / '\134')"
done
export WINEPATH="${WINEPATH:+$WINEPATH;}$winepath"
server=$(dirname "$wine")/wineserver
[ -x "$server" ] || server=wineserver
mkdir -p "$prefix"
# One persistent server, started here before anything else can start a
# short-lived one, and wine's services (wineboot) with it; the first run also
# makes the prefix. Everything they start has its output going nowhere: a
# service that a test's program started would hold that test's stdout open,
# and keep its reader waiting, for as long as the server lingers. The lock
# keeps parallel runs from doing this twice; what it starts must not inherit
# the lock, or it would hold it for as long as it lives.
(
    flock 9
    if "$server" --persistent=60 </dev/null >/dev/null 2>&1 9>&-; then
        if [ ! -f "$prefix/system.reg" ]; then
            "$wine" wineboot --init </dev/null >/dev/null 2>&1 9>&- || true
            # A program that crashes ends with its status instead of waiting
            # in a dialog for a click.
            "$wine" reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD \
                /d 0 /f </dev/null >/dev/null 2>&1 9>&- || true
        else
            "$wine" wineboot </dev/null >/dev/null 2>&1 9>&- || true
        fi
    fi
) 9>"$prefix/.person-wine-lock"
exec "$wine" "$@"
