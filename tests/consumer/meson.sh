#!/bin/sh
# SPDX-FileCopyrightText: 2026 The person authors
# SPDX-License-Identifier: MIT

# Builds the Meson form of the consumer beside this script, with the
# compiler CXX and FLAGS, and runs it. ROUTE pkgconfig takes the installed
# person.pc in PCDIR, the only folder searched; ROUTE subproject takes the
# source tree SOURCE as a CMake subproject; ROUTE default, static,
# cmake-static and cmake-shared are README's ways with both kinds
# installed (the CMake package found through CMAKE_PREFIX_PATH). With
# PERSON_EXPECTED_KIND set to static or shared, the consumer must need
# libperson.so.1, or not.
#   meson.sh ROUTE CXX SCRATCH SOURCE PCDIR [FLAGS]
set -eu
route=$1 cxx=$2 scratch=$3 source=$4 pcdir=$5 flags=${6:-}
here=$(cd "$(dirname "$0")" && pwd)
if [ "$route" != subproject ]; then
    export PKG_CONFIG_LIBDIR="$pcdir"
    unset PKG_CONFIG_PATH PKG_CONFIG_SYSROOT_DIR
fi

# A source tree of its own, with the record where Meson looks for subprojects.
rm -rf "$scratch"
mkdir -p "$scratch/src/subprojects"
cp "$here/meson.build" "$here/meson_options.txt" "$here/main.cpp" "$scratch/src/"
ln -s "$source" "$scratch/src/subprojects/person"
log=$scratch/meson.log
# The consumer runs as a user's would, with no library path set: Meson
# gives it a RUNPATH to a library that pkg-config found, and, through the
# CMake package, Meson 1.0 gives it none, so it takes README's LDFLAGS
# (quoted for Meson, which splits LDFLAGS as a shell would).
ldflags=$flags
case $route in
cmake-*)
    # pkg-config escapes spaces with a backslash, as xargs reads them.
    libdir=$(pkg-config --variable=libdir person | xargs printf '%s')
    ldflags="$flags '-Wl,-rpath,$libdir'"
    ;;
esac
CXX=$cxx CXXFLAGS=$flags LDFLAGS=$ldflags meson setup -Droute="$route" "$scratch/build" \
    "$scratch/src" >"$log" 2>&1 || { cat "$log"; exit 1; }
meson compile -C "$scratch/build" >>"$log" 2>&1 || { cat "$log"; exit 1; }
if [ -n "${PERSON_EXPECTED_KIND-}" ]; then
    needed=static
    if readelf -d "$scratch/build/consumer" | grep -q 'NEEDED.*\[libperson\.so\.1\]'; then
        needed=shared
    fi
    [ "$needed" = "$PERSON_EXPECTED_KIND" ] ||
        { echo "the Meson consumer ($route) links the $needed libperson"; exit 1; }
fi
out=$("$scratch/build/consumer")
expected=$(cat "$here/expected_output")
[ "$out" = "$expected" ] || { echo "consumer printed '$out', expected '$expected'"; exit 1; }
# Embedded, the record's own program, tests and install rules stay out.
if [ "$route" = subproject ]; then
    meson introspect --installed "$scratch/build" | grep -q '^{}$' \
        || { echo "the subproject installs files:"; meson introspect --installed "$scratch/build"; exit 1; }
fi
echo "the Meson consumer ($route) printed $out${PERSON_EXPECTED_KIND:+, linked to the $PERSON_EXPECTED_KIND libperson}"
