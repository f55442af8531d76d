#!/bin/sh
# SPDX-FileCopyrightText: 2026 The person authors
# SPDX-License-Identifier: MIT

# A caller's leak checker over a program that uses the installed record
# (tests/consumer/leaks.cpp): it reports the record's never released name
# buffers, and with the suppression file installed in SUPPRESSIONS, which
# README tells callers to give it, nothing; but a leak of the caller's own,
# in a function named like init, it still reports. TOOL is lsan
# (LeakSanitizer, through AddressSanitizer) or valgrind (memcheck); FLAG...
# are the build's own compile and link flags.
#   leaks.sh TOOL CXX INCLUDEDIR LIBDIR SUPPRESSIONS SOURCE SCRATCH [FLAG...]
set -eu
tool=$1 cxx=$2 includedir=$3 libdir=$4 suppressions=$5 source=$6 scratch=$7
shift 7
rm -rf "$scratch"
mkdir -p "$scratch"
program=$scratch/leaks
case $tool in
lsan) sanitize=-fsanitize=address ;;
valgrind)
    if ! command -v valgrind >/dev/null; then
        echo "valgrind is not installed (Debian's valgrind): skipped"
        exit 77
    fi
    sanitize=
    ;;
*) echo "no such tool: $tool"; exit 1 ;;
esac
compile() { # OUTPUT [FLAG...]
    out=$1
    shift
    # shellcheck disable=SC2086 # $sanitize is one flag or none
    "$cxx" "$@" $sanitize -I"$includedir/person" "$source" -L"$libdir" -Wl,-rpath,"$libdir" \
        -lperson -o "$out" 2>"$scratch/compile.log"
}
if ! compile "$program" "$@" || ! compile "$program-own" "$@" -DPERSON_CALLER_LEAKS; then
    cat "$scratch/compile.log"
    # shellcheck disable=SC2086
    if [ "$tool" = lsan ] && ! echo 'int main() { return 0; }' |
            "$cxx" "$@" $sanitize -x c++ - -o "$scratch/empty" 2>/dev/null; then
        echo "$cxx cannot link a program with AddressSanitizer here: skipped"
        exit 77
    fi
    echo "FAIL: the leak consumer did not build"
    exit 1
fi
# The programs run without a library the build is run with preloaded:
# reprotest's libfaketime stops AddressSanitizer at its start ("The futex
# facility returned an unexpected error code").
run() { # SUPPRESSION-FILE or "" [PROGRAM]
    run_program=${2:-$program}
    if [ "$tool" = lsan ]; then
        options=
        # Quoted for the sanitizers' parser, which ends a value at a space
        # or a ':'.
        [ -z "$1" ] || options="suppressions='$1':print_suppressions=0"
        env -u LD_PRELOAD ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS="$options" "$run_program"
    else
        set -- ${1:+--suppressions="$1"}
        env -u LD_PRELOAD valgrind -q --error-exitcode=99 --leak-check=full \
            --show-leak-kinds=definite,possible --errors-for-leak-kinds=definite,possible \
            "$@" "$run_program"
    fi
}
# What each tool says of a leak it reports.
case $tool in
lsan) reported="detected memory leaks" ;;
valgrind) reported="definitely lost" ;;
esac
if run "" >"$scratch/unsuppressed.log" 2>&1 || ! grep -q "$reported" "$scratch/unsuppressed.log"; then
    cat "$scratch/unsuppressed.log"
    echo "FAIL: $tool reported no leak without the suppressions, so the test proves nothing"
    exit 1
fi
if ! run "$suppressions/$tool.supp" >"$scratch/suppressed.log" 2>&1; then
    cat "$scratch/suppressed.log"
    echo "FAIL: $tool reports the record's buffers with $suppressions/$tool.supp"
    exit 1
fi
if run "$suppressions/$tool.supp" "$program-own" >"$scratch/own.log" 2>&1 ||
        ! grep -q "$reported" "$scratch/own.log"; then
    cat "$scratch/own.log"
    echo "FAIL: $tool.supp hides the caller's own leak in app::Person::init_cache too"
    exit 1
fi
echo "$tool: the record's buffers are reported without $tool.supp and not with it;"
echo "the caller's own leak is reported with it"
