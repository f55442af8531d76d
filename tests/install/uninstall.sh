#!/bin/sh
# README's uninstall, run over an install into a copy of a fresh Debian
# /usr/local: the install's files and the folders it made are gone, and the
# folders that were there before are left, empty or not.
#   uninstall.sh BUILD_DIR CONFIG PREFIX
set -eu
build=$1 config=$2 prefix=$3
rm -rf "$prefix"
mkdir -p "$prefix"
cd "$prefix"
mkdir -p bin etc games include lib sbin share/man src
ln -s share/man man
before=$(find . | sort)
cmake --install "$build" --config "$config" --prefix "$prefix" >/dev/null
# README's two lines, in the build folder and in the prefix.
xargs -d '\n' rm -f <"$build/install_manifest.txt"
rmdir --ignore-fail-on-non-empty include/person lib/cmake/person lib/cmake lib/pkgconfig \
    share/man/man1
after=$(find . | sort)
if [ "$before" != "$after" ]; then
    echo "left after the uninstall, or removed by it:"
    printf '%s\n' "$before" >"$prefix.before"
    printf '%s\n' "$after" | diff "$prefix.before" - || true
    exit 1
fi
