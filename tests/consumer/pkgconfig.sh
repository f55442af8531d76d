#!/bin/sh
# SPDX-FileCopyrightText: 2026 The person authors
# SPDX-License-Identifier: MIT

# Builds the consumer beside this script (main.cpp) the way a Make, Meson or
# autotools user would, with the compiler and pkg-config alone, against the
# installed prefix, then runs it and expects what expected_output holds.
#   pkgconfig.sh CXX PCDIR PROGRAM [FLAGS [EMULATOR...]]
# PCDIR is the prefix's pkgconfig folder, the only one searched; FLAGS, one
# to a line, are added to the compile (the sanitizer builds pass their
# runtimes, the WASI build its sysroot, whose path may hold a space); EMULATOR,
# if given, runs the consumer (a cross build's). The RUNPATH is README's.
# With PERSON_HIDE_PCDIR set (by a test that alone reads PCDIR), the
# consumer runs again with PCDIR moved away, as once the development files
# are removed.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
cxx=$1 pcdir=$2 program=$3 flags=${4:-}
shift 3
[ $# -gt 0 ] && shift
# Only PCDIR: a PKG_CONFIG_PATH of the caller's (a person.pc of another
# install, say) would be searched before it.
export PKG_CONFIG_LIBDIR="$pcdir"
unset PKG_CONFIG_PATH PKG_CONFIG_SYSROOT_DIR

# pkg-config escapes spaces in paths with a backslash; xargs splits its output
# into words the same way, and runs nothing that it says.
words() {
    pkg-config "$@" person | xargs printf '%s\n'
}
# A function of its own, so that its arguments are not the emulator's.
build() {
    libdir=$(realpath "$(words --variable=libdir)")
    set --
    while IFS= read -r word; do
        set -- "$@" "$word"
    done <<EOF
$(words --cflags --libs)
EOF
    mkdir -p "$(dirname "$program")"
    # A shared libperson is found where person.pc says it is; a WASI module
    # links everything in and has no RUNPATH.
    case $program in
    *.wasm) ;;
    *) set -- "$@" "-Wl,-rpath,$libdir" ;;
    esac
    # shellcheck disable=SC2086 # FLAGS is a list of options, split at line breaks alone
    (IFS='
' && set -f && "$cxx" $flags -o "$program" "$here/main.cpp" "$@")
}
build
# A Windows program finds a shared libperson in the prefix's bin folder only
# if it is on the loader's path (WINEPATH, under wine).
case $program in
*.exe)
    prefix=$(words --variable=prefix)
    WINEPATH="Z:$(printf '%s' "$prefix/bin" | tr / '\134')${WINEPATH:+;$WINEPATH}"
    export WINEPATH
    ;;
esac
out=$("$@" "$program")
expected=$(cat "$here/expected_output")
[ "$out" = "$expected" ] || { echo "consumer printed '$out', expected '$expected'"; exit 1; }
if [ -n "${PERSON_HIDE_PCDIR-}" ]; then
    mv "$pcdir" "$pcdir.hidden"
    trap 'mv "$pcdir.hidden" "$pcdir"' EXIT
    if ! out=$("$@" "$program"); then
        echo "the consumer does not run once $pcdir is gone"
        exit 1
    fi
    [ "$out" = "$expected" ] || { echo "consumer printed '$out' once $pcdir is gone"; exit 1; }
fi
