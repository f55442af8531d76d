#!/bin/sh
# SPDX-FileCopyrightText: 2026 The person authors
# SPDX-License-Identifier: MIT

# distcheck, after GNU's `make distcheck`: the release tarball's signature,
# when there is one, is checked with gpgv against the exported public key
# file that PERSON_PUBLIC_KEY names, before anything is unpacked. Then the
# tarball is unpacked outside any git checkout and its tree made read-only;
# it is configured and built out of the tree with the shared preset (its
# tests read every file a static build's do, and the ABI baseline besides)
# and with plain cmake (no preset), the whole suite is run in each, and the
# plain build is installed into a DESTDIR and uninstalled as README says,
# which must leave nothing. The release preset's build, whose sources are
# the same, is CI's from the checkout.
#   distcheck.sh TARBALL NAME SIGNATURE
# NAME is the folder the tarball unpacks into, SIGNATURE the tarball's
# detached signature; a named key file without it fails.
set -eu

if [ "${1-}" = --in-tree ]; then
    src=$2 work=$3
    if touch "$src/.distcheck" 2>/dev/null; then
        echo "distcheck: $src is writable"
        exit 1
    fi
    jobs=$(nproc 2>/dev/null || echo 2)
    # No git command below finds a repository above the unpacked tree.
    export GIT_CEILING_DIRECTORIES="$work"
    cd "$work"
    cmake -S "$src" -B "$work/shared" --preset shared
    cmake --build "$work/shared"
    ctest --test-dir "$work/shared" --output-on-failure --no-tests=error -j "$jobs"
    cmake -S "$src" -B "$work/plain"
    cmake --build "$work/plain" --parallel "$jobs"
    ctest --test-dir "$work/plain" --output-on-failure --no-tests=error -j "$jobs"
    root=$work/root
    DESTDIR="$root" cmake --install "$work/plain" --prefix /usr/local >/dev/null
    [ -x "$root/usr/local/bin/person" ] || { echo "distcheck: nothing was installed"; exit 1; }
    # README's uninstall, then GNU's check of it: nothing is left behind,
    # not even the DESTDIR folder the install made.
    DESTDIR="$root" cmake --build "$work/plain" --target uninstall >/dev/null
    if [ -e "$root" ]; then
        printf 'distcheck: left after the uninstall:\n%s\n' "$(find "$root")"
        exit 1
    fi
    echo "distcheck: $(basename "$src") builds, passes its tests, installs and uninstalls"
    exit 0
fi

tarball=$1 name=$2 signature=$3 key=${PERSON_PUBLIC_KEY-}
work=$(mktemp -d "${TMPDIR:-/tmp}/person-distcheck.XXXXXX")
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
if [ -e "$signature" ]; then
    if [ -z "$key" ]; then
        echo "distcheck: $signature is there, and no public key file is named (PERSON_PUBLIC_KEY) to check it with"
        exit 1
    fi
    # gpgv reads no ASCII armour; gpg --dearmor passes an unarmoured key through.
    gpg --batch --dearmor --output "$work/key.gpg" <"$key"
    if ! gpgv --keyring "$work/key.gpg" "$signature" "$tarball"; then
        echo "distcheck: $signature is no good signature of $tarball by the key in $key (gpgv says why, above)"
        exit 1
    fi
    echo "distcheck: $(basename "$signature"): a good signature by the key in $key"
elif [ -n "$key" ]; then
    echo "distcheck: PERSON_PUBLIC_KEY names $key, but $tarball has no signature $signature"
    exit 1
fi
tar -xzf "$tarball" -C "$work"
src=$work/$name
if [ ! -f "$src/CMakeLists.txt" ]; then
    echo "distcheck: $tarball does not unpack into $name/"
    exit 1
fi
chmod -R a-w "$src"
if [ "$(id -u)" = 0 ]; then
    # Root writes whatever the modes say: the tree is mounted read-only
    # instead, in a mount namespace of its own.
    # shellcheck disable=SC2016 # expanded by the inner shell
    unshare -m sh -ec 'mount --bind "$1" "$1"; mount -o remount,bind,ro "$1" "$1"
        exec "$2" --in-tree "$1" "$3"' - "$src" "$0" "$work"
else
    "$0" --in-tree "$src" "$work"
fi
