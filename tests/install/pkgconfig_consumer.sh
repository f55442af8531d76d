#!/bin/sh
# Builds the consumer the way a Make, Meson or autotools user would, with the
# compiler and pkg-config alone, against the installed prefix, then runs it.
#   pkgconfig_consumer.sh CXX PCDIR SOURCE PROGRAM [FLAGS]
# PCDIR is the prefix's pkgconfig folder, the only one searched; FLAGS are
# added to the compile (the sanitizer builds pass their runtimes).
set -eu
cxx=$1 pcdir=$2 source=$3 program=$4 flags=${5:-}
command -v pkg-config >/dev/null || { echo "pkg-config is not installed: skipped"; exit 77; }
export PKG_CONFIG_LIBDIR="$pcdir"
# pkg-config escapes spaces in paths with a backslash; eval keeps them whole.
eval "libdir=$(pkg-config --variable=libdir person)"
eval "set -- $(pkg-config --cflags --libs person)"
# shellcheck disable=SC2086 # FLAGS is a list of options
mkdir -p "$(dirname "$program")"
"$cxx" $flags -o "$program" "$source" "$@" "-Wl,-rpath,$libdir"
out=$("$program")
[ "$out" = "Alexandri 81" ] || { echo "consumer printed '$out', expected 'Alexandri 81'"; exit 1; }
