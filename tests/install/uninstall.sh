#!/bin/sh
# SPDX-FileCopyrightText: 2026 The person authors
# SPDX-License-Identifier: MIT

# The uninstall over an install into PREFIX, a prefix of KIND: usr-local,
# a copy of a fresh Debian /usr/local (its folders there before, the man
# link), by the uninstall target, or home-local, a ~/.local that does not
# exist yet, by the target's script run with PYTHON, as the target runs it.
# The install's files and the folders it made go; what was there before
# stays, and so does nothing beside the install log, the one that
# PERSON_INSTALL_LOG names, or PERSON_INSTALL_RECORD, its old name.
#   uninstall.sh BUILD_DIR CONFIG PREFIX KIND LIBDIR PYTHON OTHER_BUILD
set -eu
build=$1 config=$2 prefix=$3 kind=$4 python=$6
source=$(cd "$(dirname "$0")/../.." && pwd)
log=${PERSON_INSTALL_LOG:-$PERSON_INSTALL_RECORD}
rm -rf "$prefix" "$log" "$log.lock"
case $kind in
usr-local)
    mkdir -p "$prefix"
    (cd "$prefix" && mkdir -p bin etc games include lib sbin share/man src && ln -s share/man man)
    ;;
home-local)
    mkdir -p "$(dirname "$prefix")"
    ;;
esac
contents() {
    if [ -e "$prefix" ]; then (cd "$prefix" && find . | sort); fi
}
before=$(contents)
cmake --install "$build" --config "$config" --prefix "$prefix" >/dev/null
[ -n "$(find "$prefix" -type f)" ] || { echo "the install wrote no file into $prefix"; exit 1; }
if [ "$kind" = usr-local ]; then
    cmake --build "$build" --config "$config" --target uninstall >/dev/null
else
    "$python" -I -S "$source/cmake/install_log.py" uninstall "$build/person_install_log" "$build" \
        >/dev/null
fi
after=$(contents)
if [ "$before" != "$after" ]; then
    echo "left after the uninstall, or removed by it:"
    printf '%s\n' "$before" >"$prefix.before"
    printf '%s\n' "$after" | diff "$prefix.before" - || true
    exit 1
fi
for file in "$log" "$log".*; do
    [ ! -e "$file" ] || { echo "left beside the install log: $file"; exit 1; }
done
