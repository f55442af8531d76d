#!/bin/sh
# SPDX-FileCopyrightText: 2026 The person authors
# SPDX-License-Identifier: MIT

# The uninstall against what a hostile user, a packager's staging or a slip
# of the hand does between an install and its uninstall, or during them.
# Each CASE installs the build BUILD under SCRATCH, with the install log
# that PERSON_INSTALL_LOG names, puts decoys where a fault would hit (copies
# of the installed tree under the names a split, a glob, a link or another
# DESTDIR would reach, and a file of the user's in one of the install's
# folders), does what the case does, and then checks that the installed
# files are gone and every decoy is as it was, or that the uninstall
# refused, said why, removed nothing and kept the log. The uninstall is
# the target's script, run with PYTHON as the target runs it.
#   hostile.sh BUILD_DIR CONFIG SCRATCH CASE LIBDIR PYTHON OTHER_BUILD
# LIBDIR is the build's library folder, relative to the prefix; OTHER_BUILD
# a build of this one's kind in another configuration, which the case
# other-build makes for the cases that install two builds.
set -eu
build=$1 config=$2 scratch=$3 case=$4 libdir=$5 python=$6
# A folder whose name CMake's syntax and lists would misread.
other_build="$7/b]==]x [y"
# The folder of the prefix that the library folder lies in: lib for
# lib/<multiarch>, lib64 for lib64.
lib=${libdir%%/*}
log=$PERSON_INSTALL_LOG
source=$(cd "$(dirname "$0")/../.." && pwd)
uninstall="$source/cmake/install_log.py"
nl=$(printf '\nx')
nl=${nl%x}

rm -f "$log" "$log.lock"
rm -rf "$scratch"
mkdir -p "$scratch"
out=$scratch/out

fail() {
    echo "FAIL ($case): $*"
    echo "--- what the last install and uninstall said:"
    cat "$out" 2>/dev/null || true
    exit 1
}
# The DESTDIR of the next install or uninstall, if not empty.
destdir=
with_destdir() {
    if [ -n "$destdir" ]; then DESTDIR=$destdir "$@"; else env -u DESTDIR "$@"; fi
}
run_install() { # PREFIX
    with_destdir env PERSON_INSTALL_LOG="$log" cmake --install "$build" --config "$config" \
        --prefix "$1" >"$out" 2>&1
}
run_uninstall() {
    with_destdir env PERSON_INSTALL_LOG="$log" \
        "$python" -I -S "$uninstall" uninstall "$build/person_install_log" "$build" >"$out" 2>&1
}
# Runs COMMAND with the log, the build and the configuration given.
using() { # LOG BUILD CONFIG COMMAND...
    using_log=$log using_build=$build using_config=$config
    log=$1 build=$2 config=$3
    shift 3
    "$@" && status=0 || status=$?
    log=$using_log build=$using_build config=$using_config
    return "$status"
}
other_config=Debug
[ "$config" != Debug ] || other_config=Release
# The uninstall, with the program HOOK run with the kind (file or folder)
# and the path of each entry once its last check is made, before it is
# removed: the window a swap of the tree would have to hit.
run_uninstall_hooked() { # HOOK
    with_destdir env PERSON_INSTALL_LOG="$log" "$python" -I -S -B -c 'import subprocess, sys
sys.path.insert(0, sys.argv[1])
import install_log
install_log.Uninstall.window = lambda self, entry, path: subprocess.run(
    [sys.argv[2], entry.kind, path], check=True)
sys.exit(install_log.main(sys.argv[2:]))' "$source/cmake" "$1" uninstall \
        "$build/person_install_log" "$build" >"$out" 2>&1
}
# Runs the uninstall as a user bound by the files' modes: root, without its
# capabilities to override them.
run_uninstall_bound() {
    if [ "$(id -u)" = 0 ]; then
        with_destdir env PERSON_INSTALL_LOG="$log" \
            setpriv --bounding-set=-dac_override,-dac_read_search -- \
            "$python" -I -S "$uninstall" uninstall "$build/person_install_log" "$build" >"$out" 2>&1
    else
        run_uninstall
    fi
}
# CMake wraps its messages: they are read as one line.
said() {
    tr -s ' \n' '  ' <"$out" | grep -F -q -- "$1" || fail "the output does not say '$1'"
}
# What a folder holds: every path and every file's bytes, in an order that
# does not depend on the order the file system lists them in (reprotest's
# disorderfs shuffles it).
snapshot() {
    (cd "$1" && find . | LC_ALL=C sort && find . -type f -exec cksum {} + | LC_ALL=C sort)
}
# Installs into PREFIX and lists, relative to it, what the install wrote.
install_listed() {
    run_install "$1" || fail "the install into the prefix failed"
    (cd "$destdir$1" && find . ! -type d | LC_ALL=C sort) >"$scratch/installed"
    [ -s "$scratch/installed" ] || fail "the install wrote nothing"
}
# Fails unless nothing of what install_listed listed is left under PREFIX.
all_gone() {
    while IFS= read -r rel; do
        if [ -e "$1/$rel" ] || [ -L "$1/$rel" ]; then
            fail "left after the uninstall: $rel"
        fi
    done <"$scratch/installed"
}
# A decoy: a copy of the installed tree, and its snapshot to hold it to.
decoy() { # FROM TO
    mkdir -p "$(dirname "$2")"
    cp -a "$1" "$2"
    snapshot "$2" >"$2.snapshot"
}
intact() { # DECOY
    snapshot "$1" | cmp -s - "$1.snapshot" || fail "the uninstall changed $1"
}
mine() { # PREFIX: a file of the user's in a folder the install made
    echo "the user's own" >"$1/include/person/mine.h"
}

# Runs the Python code on standard input with the log read as the
# uninstall reads it, into `destdir`, `prefix` and `entries`, and
# install_log.py as `install_log`; the words after it are sys.argv[3:].
with_log() {
    "$python" -B -c 'import sys
sys.path.insert(0, sys.argv[1])
import os, install_log
with open(sys.argv[2], "rb") as f:
    destdir, prefix, entries = install_log.parse(f.read())
exec(sys.stdin.read())' "$source/cmake" "$log" "$@"
}
# Fails unless the log names the file or folder (KIND) PATH, or with
# PATH "-", each one whose path is a line of standard input.
logged() { # KIND PATH
    with_log "$1" "$2" 3<&0 <<'EOF' || fail "the log does not name the $1 $2"
kind, path = sys.argv[3], os.fsencode(sys.argv[4])
paths = os.fdopen(3, "rb").read().splitlines() if path == b"-" else [path]
named = {e.path for e in entries if e.kind == kind}
sys.exit(not all(p in named for p in paths))
EOF
}
# Fails unless the log gives each file, as the real folder it lies in,
# the folder's own path, and each folder its own, to the byte: no link is
# on the way here.
reals_exact() {
    with_log >"$out" 2>&1 <<'EOF' || fail "the log's real folders are not the folders' paths"
for e in entries:
    path = destdir + e.path
    want = os.path.realpath(os.path.dirname(path) if e.kind == "file" else path)
    if e.real != want:
        sys.exit("the log's real path for %r is %r, not %r" % (e.path, e.real, want))
EOF
}

# A prefix holding bytes that CMake reads as syntax, a shell splits, or a
# log in lines would break, and the decoy a fault would reach.
prefix_case() { # PREFIX [DECOY]
    prefix=$1
    install_listed "$prefix"
    reals_exact
    [ $# -lt 2 ] || decoy "$prefix" "$2"
    mine "$prefix"
    run_uninstall || fail "the uninstall failed"
    [ $# -lt 2 ] || intact "$2"
    [ -f "$prefix/include/person/mine.h" ] || fail "the user's file was removed"
    all_gone "$prefix"
    [ ! -e "$prefix/bin" ] || fail "the empty folder bin is left"
    said "it holds files that the install did not write"
    # The folders that hold the user's file wait in the log until it goes.
    run_uninstall || fail "a second uninstall failed"
    [ -d "$prefix/include/person" ] || fail "a second uninstall removed include/person"
    rm "$prefix/include/person/mine.h"
    run_uninstall || fail "the uninstall after the user's file went failed"
    [ ! -e "$prefix" ] || fail "left after the last uninstall: $(find "$prefix")"
    [ ! -e "$log" ] || fail "the log is left after a complete uninstall"
    beside_log_gone
    ! run_uninstall || fail "an uninstall with nothing installed did not fail"
    said "Nothing to uninstall"
    beside_log_gone
}
# Fails if a lock or a temporary file of the log is left.
beside_log_gone() {
    for file in "$log".*; do
        [ ! -e "$file" ] || fail "left beside the log: $file"
    done
}

# After an uninstall refused through a link put in place of the prefix's
# parent, u, to a decoy, copy: the decoy is intact, and once the link is
# gone, the uninstall removes the install and leaves the decoy.
refused_above() {
    said "through a link that was not there at the install"
    intact "$scratch/copy"
    rm "$scratch/u"
    mv "$scratch/u.real" "$scratch/u"
    run_uninstall || fail "the uninstall after the link went failed"
    all_gone "$prefix"
    intact "$scratch/copy"
}

case $case in
brackets) prefix_case "$scratch/g/[x]" ;;
open-bracket) prefix_case "$scratch/b/a[b" ;;
star) prefix_case "$scratch/st/*" "$scratch/st/other" ;;
space) prefix_case "$scratch/sp/my prefix" "$scratch/sp/my" ;;
utf-8) prefix_case "$scratch/u/zoë/.local" "$scratch/u/zo" ;;
latin-1) prefix_case "$scratch/l/$(printf 'caf\351')" "$scratch/l/caf" ;;
line-break) prefix_case "$scratch/n/a${nl}b$(printf '\r\tc')" "$scratch/n/a" ;;
cmake-syntax) prefix_case "$scratch/c/\${x} \"#\$(y)" ;;
bracket-close) prefix_case "$scratch/q/x]=]]==]y" "$scratch/q/x" ;;
crlf) prefix_case "$scratch/r/a$(printf '\r')${nl}b%0D%25" "$scratch/r/a${nl}b%0D%25" ;;
trailing-line-break) prefix_case "$scratch/t/p${nl}" "$scratch/t/p" ;;
semicolon)
    # CMake's own list of installed files splits at ';': refused.
    mkdir -p "$scratch/s/x"
    echo "the user's own" >"$scratch/s/data"
    ! run_install "$scratch/s/data;x" || fail "the install into a prefix with ';' went on"
    said "holds a ';'"
    [ ! -e "$scratch/s/data;x" ] || fail "the refused install wrote into the prefix"
    [ -z "$(ls -A "$scratch/s/x")" ] || fail "the refused install wrote into s/x"
    grep -q "the user's own" "$scratch/s/data" || fail "s/data was changed"
    ;;
backslash)
    # CMake reads a '\' in a path as a '/': refused, in a prefix or a DESTDIR.
    mkdir -p "$scratch/bs/a"
    ! run_install "$scratch/bs/a\\b" || fail "the install into a prefix with '\\' went on"
    said "Cannot install into the PREFIX"
    destdir=$scratch/bs/a\\b
    ! run_install /usr || fail "the install with a DESTDIR holding '\\' went on"
    said "Cannot install into the DESTDIR"
    [ -z "$(ls -A "$scratch/bs/a")" ] || fail "a refused install wrote into bs/a"
    [ "$(ls -A "$scratch/bs")" = a ] || fail "a refused install wrote into bs"
    ;;
umask)
    prefix=$scratch/umask/prefix
    (umask 000 && install_listed "$prefix")
    [ -f "$log" ] || fail "the install wrote no log"
    writable=$(find "$scratch/umask" "$log" -perm /022 ! -type l)
    [ -z "$writable" ] || fail "writable by others after an install under umask 000: $writable"
    run_uninstall || fail "the uninstall failed"
    [ ! -e "$scratch/umask/prefix" ] || fail "the prefix the install made is left"
    ;;
destdir-install-only)
    # Staged, then uninstalled without DESTDIR: the staged files go, and
    # the live prefix of the same name, with files of the same names, stays.
    live=$scratch/live/usr/local
    stage=$scratch/stage
    destdir=$stage
    install_listed "$live"
    decoy "$stage$live" "$live"
    destdir=
    run_uninstall || fail "the uninstall failed"
    intact "$live"
    all_gone "$stage$live"
    said "under the install's DESTDIR"
    [ ! -e "$stage" ] || fail "left of the DESTDIR the install made: $(find "$stage")"
    ;;
destdir-uninstall-only)
    prefix=$scratch/real/usr/local
    stage=$scratch/stage
    install_listed "$prefix"
    decoy "$prefix" "$stage$prefix"
    snapshot "$prefix" >"$scratch/before"
    destdir=$stage
    ! run_uninstall || fail "an uninstall with another DESTDIR went on"
    said "Not uninstalling: DESTDIR is"
    intact "$stage$prefix"
    snapshot "$prefix" | cmp -s - "$scratch/before" || fail "the refused uninstall removed files"
    destdir=
    run_uninstall || fail "the uninstall without DESTDIR failed"
    all_gone "$prefix"
    intact "$stage$prefix"
    ;;
destdir-differs)
    prefix=/usr/local
    destdir=$scratch/a
    install_listed "$prefix"
    decoy "$scratch/a$prefix" "$scratch/b$prefix"
    destdir=$scratch/b
    ! run_uninstall || fail "an uninstall with another DESTDIR went on"
    said "Not uninstalling: DESTDIR is"
    destdir=$scratch/a/
    run_uninstall || fail "the uninstall with the install's DESTDIR failed"
    all_gone "$scratch/a$prefix"
    intact "$scratch/b$prefix"
    ;;
root-prefix)
    # The prefix / under a DESTDIR: the DESTDIR folder the install made goes.
    destdir=$scratch/root
    install_listed /
    run_uninstall || fail "the uninstall failed"
    [ ! -e "$scratch/root" ] || fail "left after the uninstall: $(find "$scratch/root")"
    ;;
links-before)
    # Links that were there at install time (a prefix that is a link, a
    # share folder on another disk) are followed as the install followed them.
    mkdir -p "$scratch/disk/share" "$scratch/real"
    ln -s real "$scratch/prefix"
    ln -s ../disk/share "$scratch/real/share"
    install_listed "$scratch/prefix"
    [ -f "$scratch/disk/share/man/man1/person.1" ] || fail "the manual page is not on the disk"
    run_uninstall || fail "the uninstall failed"
    [ -z "$(ls -A "$scratch/disk/share")" ] || fail "left in the linked share folder"
    [ "$(ls -A "$scratch/real")" = share ] || fail "left in the prefix: $(ls -A "$scratch/real")"
    [ -L "$scratch/real/share" ] || fail "the link that was there before is gone"
    ;;
link-dangling)
    # The share folder's link, there at the install, now leads nowhere (its
    # disk is not mounted): its files cannot be told gone, so they stay in
    # the log, and go once the disk is back.
    mkdir -p "$scratch/disk/share" "$scratch/prefix"
    ln -s ../disk/share "$scratch/prefix/share"
    install_listed "$scratch/prefix"
    mv "$scratch/disk" "$scratch/unmounted"
    ! run_uninstall || fail "the uninstall through a link that leads nowhere passed"
    said "share/man/man1/person.1': a link above it leads nowhere this user can reach now"
    logged file "$scratch/prefix/share/man/man1/person.1"
    mv "$scratch/unmounted" "$scratch/disk"
    run_uninstall || fail "the uninstall with the disk back failed"
    [ -z "$(ls -A "$scratch/disk/share")" ] || fail "left on the disk: $(ls -A "$scratch/disk/share")"
    ;;
swap-above)
    # The prefix's parent swapped for a link to a tree of empty folders of
    # the same names just before the uninstall's second removal of a
    # folder, after its last check (run_uninstall_hooked does it): no
    # folder of that tree goes, neither by that removal nor by a later one,
    # and the uninstall fails until the link is gone.
    prefix=$scratch/u/p
    install_listed "$prefix"
    (cd "$scratch/u" && find . -type d -exec mkdir -p "$scratch/copy/{}" \;)
    snapshot "$scratch/copy" >"$scratch/copy.snapshot"
    cat >"$scratch/hook" <<'HOOK'
#!/bin/sh
[ "$1" = folder ] || exit 0
if [ -e "$SWAPPED.first" ] && [ ! -e "$SWAPPED" ]; then
    : >"$SWAPPED"
    mv "$ABOVE" "$ABOVE.real" && ln -s copy "$ABOVE"
fi
: >"$SWAPPED.first"
HOOK
    chmod +x "$scratch/hook"
    ! SWAPPED=$scratch/swapped ABOVE=$scratch/u run_uninstall_hooked "$scratch/hook" ||
        fail "the uninstall through a link swapped in above the prefix passed"
    [ -e "$scratch/swapped" ] || fail "the uninstall removed fewer than two folders"
    refused_above
    [ ! -e "$prefix" ] || fail "left of the prefix: $(find "$prefix")"
    ;;
link-moved)
    # The prefix is a link at the install, later pointed at a copy of the
    # tree it led to: the uninstall refuses, removing from neither, and
    # removes the install once the link leads back.
    mkdir "$scratch/real"
    ln -s real "$scratch/prefix"
    install_listed "$scratch/prefix"
    decoy "$scratch/real" "$scratch/copy"
    snapshot "$scratch/real" >"$scratch/real.snapshot"
    ln -sfn copy "$scratch/prefix"
    ! run_uninstall || fail "the uninstall through the prefix pointed elsewhere passed"
    said "through a link that was not there at the install"
    intact "$scratch/copy"
    intact "$scratch/real"
    ln -sfn real "$scratch/prefix"
    run_uninstall || fail "the uninstall once the prefix led back failed"
    all_gone "$scratch/real"
    intact "$scratch/copy"
    ;;
link-above)
    # The prefix's parent replaced by a link to a copy of it: nothing of the
    # copy goes, and the real install goes once the link does.
    prefix=$scratch/u/p
    install_listed "$prefix"
    decoy "$scratch/u" "$scratch/copy"
    mv "$scratch/u" "$scratch/u.real"
    ln -s copy "$scratch/u"
    ! run_uninstall || fail "the uninstall through a link above the prefix passed"
    refused_above
    ;;
dotdot)
    # '..' in the prefix or the DESTDIR, which a link put there later would
    # send elsewhere: refused before anything is written, as the log could
    # not say where the files are; the folder it leads to is taken.
    mkdir -p "$scratch/a"
    ! run_install "$scratch/a/../b" || fail "the install into a/../b went on"
    said "Cannot install into the PREFIX"
    said "it goes through '..'"
    destdir=$scratch/a/../stage
    ! run_install /usr/local || fail "the install under the DESTDIR a/../stage went on"
    said "Cannot install into the DESTDIR"
    destdir=
    [ ! -e "$scratch/b" ] || fail "the refused install wrote into b"
    [ ! -e "$scratch/stage" ] || fail "the refused install wrote into the stage"
    [ ! -e "$log" ] || fail "a refused install wrote a log"
    install_listed "$scratch/b"
    run_uninstall || fail "the uninstall of the prefix that a/../b leads to failed"
    all_gone "$scratch/b"
    ;;
link-retargeted)
    # A link of the install that another install pointed elsewhere stays.
    prefix=$scratch/prefix
    install_listed "$prefix"
    link=$(cd "$prefix" && find . -type l | head -n 1)
    if [ -z "$link" ]; then
        run_uninstall || fail "the uninstall failed"
        echo "this build installs no link (a static library): skipped"
        exit 77
    fi
    echo "another version" >"$prefix/$link.other"
    ln -sfn "$(basename "$link").other" "$prefix/$link"
    run_uninstall || fail "the uninstall failed"
    [ -L "$prefix/$link" ] || fail "the link another install pointed elsewhere was removed"
    said "changed since the install (it points elsewhere)"
    ;;
special-file)
    # A FIFO in place of a file of the install: not read (which would wait
    # for a writer), and left.
    prefix=$scratch/prefix
    install_listed "$prefix"
    rm "$prefix/include/person/person.h"
    mkfifo "$prefix/include/person/person.h"
    timeout 60 env PERSON_INSTALL_LOG="$log" \
        "$python" -I -S "$uninstall" uninstall "$build/person_install_log" "$build" >"$out" 2>&1 ||
        fail "the uninstall failed, or waited on the FIFO"
    [ -p "$prefix/include/person/person.h" ] || fail "the FIFO was removed"
    said "a special now"
    ;;
unsearchable)
    # A folder above the files that the uninstall's user cannot search: it
    # cannot tell whether they are there, so it fails and keeps them.
    prefix=$scratch/prefix
    install_listed "$prefix"
    chmod 0 "$prefix/$lib"
    ! run_uninstall_bound || fail "the uninstall that could not search lib passed"
    chmod 755 "$prefix/$lib"
    said "a folder above it cannot be searched"
    [ -n "$(find "$prefix/$lib" -name person.pc)" ] || fail "person.pc was removed"
    logged file "$prefix/$libdir/pkgconfig/person.pc"
    run_uninstall || fail "the second uninstall failed"
    all_gone "$prefix"
    ;;
link-to-empty)
    # A folder of the install replaced by a link to an empty one: its files
    # look gone, but they are kept in the log, and go once it is back.
    prefix=$scratch/prefix
    install_listed "$prefix"
    mkdir "$scratch/empty"
    mv "$prefix/include/person" "$scratch/saved"
    ln -s ../../empty "$prefix/include/person"
    ! run_uninstall || fail "the uninstall through a link to an empty folder passed"
    rm "$prefix/include/person"
    mv "$scratch/saved" "$prefix/include/person"
    logged file "$prefix/include/person/person.h"
    run_uninstall || fail "the uninstall after the folder came back failed"
    all_gone "$prefix"
    ;;
link-folders)
    # Folders of the install replaced by links to folders holding files of
    # the same names: those are not followed; the rest goes, and the
    # uninstall fails, keeping the log, until the links are gone.
    prefix=$scratch/prefix
    install_listed "$prefix"
    decoy "$prefix/include/person" "$scratch/other/person"
    decoy "$prefix/$lib" "$scratch/other/lib"
    rm -r "${prefix:?}/include/person" "${prefix:?}/$lib"
    ln -s "$scratch/other/person" "$prefix/include/person"
    ln -s ../other/lib "$prefix/$lib"
    ! run_uninstall || fail "the uninstall through links passed"
    said "include/person/person.h': through a link that was not there at the install"
    said "/libperson."
    said "include/person': a link now, which is not followed"
    said "/$lib': a link now, which is not followed"
    intact "$scratch/other/person"
    intact "$scratch/other/lib"
    [ ! -e "$prefix/bin/person" ] || fail "bin/person is left"
    logged file "$prefix/include/person/person.h"
    rm "$prefix/include/person" "$prefix/$lib"
    run_uninstall || fail "the uninstall after the links went failed"
    [ ! -e "$prefix" ] || fail "the prefix is left"
    intact "$scratch/other/person"
    intact "$scratch/other/lib"
    ;;
link-file)
    # A file of the install replaced by a link: the link goes, not what it
    # points to.
    prefix=$scratch/prefix
    install_listed "$prefix"
    echo "the user's own" >"$scratch/target"
    rm "$prefix/bin/person"
    ln -s ../../target "$prefix/bin/person"
    run_uninstall || fail "the uninstall failed"
    all_gone "$prefix"
    grep -q "the user's own" "$scratch/target" || fail "the link's target was removed"
    ;;
changed-file)
    # A file that another build's install wrote over: left, and named.
    prefix=$scratch/prefix
    install_listed "$prefix"
    echo "another build's program" >"$prefix/bin/person"
    run_uninstall || fail "the uninstall failed"
    grep -q "another build's" "$prefix/bin/person" || fail "the changed file was removed"
    said "bin/person': changed since the install"
    rm "$prefix/bin/person"
    all_gone "$prefix"
    ;;
components)
    # Installs of one component at a time add to one log, a DESTDIR
    # written with a trailing slash naming the same one.
    prefix=/usr/local
    destdir=$scratch/stage
    with_destdir cmake --install "$build" --config "$config" --prefix "$prefix" \
        --component program >"$out" 2>&1
    destdir=$scratch/stage//
    with_destdir cmake --install "$build" --config "$config" --prefix "$prefix" \
        --component development >"$out" 2>&1
    (cd "$scratch/stage$prefix" && find . ! -type d | LC_ALL=C sort) >"$scratch/installed"
    grep -q bin/person "$scratch/installed" || fail "the program component installed nothing"
    grep -q person.h "$scratch/installed" || fail "the development component installed nothing"
    run_uninstall || fail "the uninstall failed"
    [ ! -e "$scratch/stage" ] || fail "left after the uninstall: $(find "$scratch/stage")"
    ;;
another-prefix)
    # A second prefix, or the same one under a DESTDIR, with the log of an
    # install that is still there: refused, writing nothing, saying how to
    # go on, so that no installed file is left without a log that names it.
    # With a log of its own, each install is uninstalled alone.
    install_listed "$scratch/first"
    snapshot "$scratch/first" >"$scratch/first.snapshot"
    cp "$log" "$scratch/first.log"
    ! run_install "$scratch/second" || fail "the install into a second prefix went on"
    said "names what its install into '$scratch/first' wrote"
    said "setting PERSON_INSTALL_LOG to another file"
    destdir=$scratch/stage
    ! run_install "$scratch/first" || fail "the install under a DESTDIR went on"
    destdir=
    [ ! -e "$scratch/second" ] || fail "the refused install wrote into the second prefix"
    [ ! -e "$scratch/stage" ] || fail "the refused install wrote into the stage"
    cmp -s "$log" "$scratch/first.log" || fail "a refused install changed the log"
    intact "$scratch/first"
    using "$scratch/second.log" "$build" "$config" run_install "$scratch/second" ||
        fail "the install into the second prefix with a log of its own failed"
    run_uninstall || fail "the uninstall of the first prefix failed"
    [ ! -e "$scratch/first" ] || fail "the first prefix is left"
    [ -f "$scratch/second/bin/person" ] || fail "the uninstall of the first removed the second"
    using "$scratch/second.log" "$build" "$config" run_uninstall ||
        fail "the uninstall of the second prefix failed"
    [ ! -e "$scratch/second" ] || fail "the second prefix is left"
    ;;
cannot-remove)
    # Removals that fail (the uninstall's user may write neither bin nor
    # include): the uninstall fails, names what is left, bin/person and the
    # emptied include/person, with rmdir's reason, and keeps them in the
    # log, and a second run, with the rights, ends the job.
    prefix=$scratch/prefix
    install_listed "$prefix"
    chmod a-w "$prefix/bin" "$prefix/include"
    ! run_uninstall_bound || fail "the uninstall that could not remove bin/person passed"
    chmod u+w "$prefix/bin" "$prefix/include"
    said "bin/person': could not be removed"
    said "include/person': could not be removed (Permission denied)"
    said "The uninstall is not complete"
    [ -f "$prefix/bin/person" ] || fail "bin/person was removed"
    [ ! -e "$prefix/include/person/person.h" ] || fail "the header was not removed"
    [ -d "$prefix/include/person" ] || fail "include/person was removed"
    logged file "$prefix/bin/person"
    logged folder "$prefix/include/person"
    ! (logged file "$prefix/include/person/person.h") >/dev/null ||
        fail "the log still lists the removed header"
    run_uninstall || fail "the second uninstall failed"
    all_gone "$prefix"
    [ ! -e "$prefix" ] || fail "the prefix is left"
    ;;
damaged-log)
    # A log that is not whole, or holds more than entries, is refused
    # and kept as it is, and nothing is removed; the whole one still works.
    prefix=$scratch/prefix
    install_listed "$prefix"
    cp "$log" "$scratch/whole"
    snapshot "$prefix" >"$scratch/before"
    entries=$(($(wc -l <"$log") - 2))
    for damage in cut dropped appended; do
        case $damage in
        cut) head -n "$entries" "$scratch/whole" >"$log" ;; # at an entry's end
        dropped) sed 5d "$scratch/whole" >"$log" ;; # the first file
        appended) { cat "$scratch/whole"; echo 'file(REMOVE_RECURSE /)'; } >"$log" ;;
        esac
        cp "$log" "$scratch/damaged"
        ! run_uninstall || fail "the uninstall of a log $damage passed"
        said "cannot be trusted, as it is damaged"
        cmp -s "$log" "$scratch/damaged" || fail "the log $damage was changed"
        snapshot "$prefix" | cmp -s - "$scratch/before" || fail "a log $damage removed files"
        ! run_install "$prefix" || fail "an install over a log $damage passed"
        said "Not installing: the install log"
        said "cannot be trusted, as it is damaged"
        cmp -s "$log" "$scratch/damaged" || fail "an install changed the log $damage"
    done
    cp "$scratch/whole" "$log"
    run_uninstall || fail "the uninstall of the whole log failed"
    all_gone "$prefix"
    ;;
forged-entry)
    # An entry that reaches out of its root through '..' after a link in
    # the prefix, its folder field forged to match, is refused with the
    # whole log; a log that another user could have written is too.
    prefix=$scratch/prefix
    install_listed "$prefix"
    mkdir "$scratch/outside"
    echo "the user's own" >"$scratch/passwd"
    ln -s ../../outside "$prefix/bin/lnk"
    cp "$log" "$scratch/whole"
    with_log "$prefix/bin/lnk/../passwd" "$scratch" <<'EOF' || fail "the log cannot be forged"
import hashlib
path, folder = os.fsencode(sys.argv[3]), os.fsencode(sys.argv[4])
with open(folder + b"/passwd", "rb") as f:
    digest = hashlib.sha256(f.read()).hexdigest()
forged = install_log.Entry("file", "done", path, sha256=digest, real=folder)
install_log.Log(os.fsencode(sys.argv[2]), b"/").write(destdir, prefix, entries + [forged])
EOF
    ! run_uninstall || fail "the uninstall of a forged entry passed"
    said "not an entry the install writes"
    grep -q "the user's own" "$scratch/passwd" || fail "the file outside the prefix was removed"
    rm "$prefix/bin/lnk"
    [ -f "$prefix/bin/person" ] || fail "the refused log's files were removed"
    cp "$scratch/whole" "$log"
    run_uninstall || fail "the uninstall without the forged entry failed"
    all_gone "$prefix"
    ;;
foreign-log)
    # A log that another user could have written, who could have put
    # anything in it: one in a folder everyone may write (not sticky) is
    # refused by the install; one another user owns, by root's install and
    # uninstall, which remove nothing.
    prefix=$scratch/prefix
    mkdir -m 0777 "$scratch/open"
    chmod 0777 "$scratch/open"
    ! using "$scratch/open/log" "$build" "$config" run_install "$prefix" ||
        fail "an install with its log in a folder everyone may write passed"
    said "others may write its folder, which is not sticky"
    [ ! -e "$prefix" ] || fail "the refused install wrote into the prefix"
    install_listed "$prefix"
    if [ "$(id -u)" != 0 ] || ! chown 65534 "$log" 2>"$scratch/chown"; then
        run_uninstall || fail "the uninstall failed"
        echo "a log of another user's needs root, and uid 65534 here: $(cat "$scratch/chown" \
            2>/dev/null || echo "not root") (a user namespace maps no such uid): skipped"
        exit 77
    fi
    snapshot "$prefix" >"$scratch/before"
    cp -p "$log" "$scratch/foreign"
    ! run_uninstall || fail "root's uninstall of a log another user owns passed"
    said "belongs to user 65534"
    ! run_install "$prefix" || fail "root's install over a log another user owns passed"
    said "Not installing: the install log"
    said "belongs to user 65534"
    cmp -s "$log" "$scratch/foreign" || fail "the refused runs changed the log"
    snapshot "$prefix" | cmp -s - "$scratch/before" || fail "the refused runs removed files"
    chown 0 "$log"
    run_uninstall || fail "the uninstall of root's log failed"
    all_gone "$prefix"
    ;;
swap-folder)
    # include/person swapped for a link to a folder holding a header of the
    # same bytes, between the header's last check and its removal: the
    # installed header goes from the folder it lies in, held open, the other
    # stays, and so does the folder, now a link, until it is back.
    prefix=$scratch/prefix
    install_listed "$prefix"
    decoy "$prefix/include/person" "$scratch/other/person"
    cat >"$scratch/hook" <<'HOOK'
#!/bin/sh
case $2 in
*/include/person/person.h) mv "$FOLDER" "$FOLDER.real" && ln -s "$OTHER" "$FOLDER" ;;
esac
HOOK
    chmod +x "$scratch/hook"
    ! FOLDER=$prefix/include/person OTHER=$scratch/other/person \
        run_uninstall_hooked "$scratch/hook" ||
        fail "the uninstall through a folder swapped for a link passed"
    said "include/person': a link now, which is not followed"
    intact "$scratch/other/person"
    [ ! -e "$prefix/include/person.real/person.h" ] || fail "the installed header was not removed"
    ! (logged file "$prefix/include/person/person.h") >/dev/null ||
        fail "the log still names the removed header"
    logged folder "$prefix/include/person"
    rm "$prefix/include/person"
    mv "$prefix/include/person.real" "$prefix/include/person"
    run_uninstall || fail "the uninstall after the folder came back failed"
    all_gone "$prefix"
    intact "$scratch/other/person"
    ;;
swap-file)
    # bin/person replaced by a file of the user's between its last check and
    # its removal, by a rename or by a new file that takes the inode number
    # the old one freed: the user's file stays, and so does the entry.
    prefix=$scratch/prefix
    cat >"$scratch/hook" <<'HOOK'
#!/bin/sh
case $2 in
*/bin/person)
    if [ "$WAY" = rename ]; then
        echo "the user's own" >"$2.new" && mv "$2.new" "$2"
    else
        rm "$2" && echo "the user's own" >"$2"
    fi
    ;;
esac
HOOK
    chmod +x "$scratch/hook"
    for way in rename new-file; do
        install_listed "$prefix"
        WAY=$way run_uninstall_hooked "$scratch/hook" || fail "the uninstall failed ($way)"
        said "bin/person': it was replaced while the uninstall ran"
        grep -q "the user's own" "$prefix/bin/person" || fail "the user's file was removed ($way)"
        logged file "$prefix/bin/person"
        rm "$prefix/bin/person"
        run_uninstall || fail "the uninstall once the user's file went failed ($way)"
        [ ! -e "$prefix" ] || fail "left of the prefix: $(find "$prefix")"
    done
    ;;
swap-empty-folder)
    # The manual page's folder, emptied, swapped for another empty folder
    # (another user's) between its last check and its removal: that one
    # stays, and so does the entry, until the folder is back.
    prefix=$scratch/prefix
    install_listed "$prefix"
    cat >"$scratch/hook" <<'HOOK'
#!/bin/sh
case "$1 $2" in
"folder "*/share/man/man1) mv "$2" "$SAVED" && mkdir "$2" && : >"$SAVED.swapped" ;;
esac
HOOK
    chmod +x "$scratch/hook"
    SAVED=$scratch/man1 run_uninstall_hooked "$scratch/hook" || fail "the uninstall failed"
    [ -e "$scratch/man1.swapped" ] || fail "the hook did not run"
    said "man1': it was replaced while the uninstall ran"
    [ -d "$prefix/share/man/man1" ] || fail "the folder swapped in was removed"
    logged folder "$prefix/share/man/man1"
    rmdir "$prefix/share/man/man1"
    mv "$scratch/man1" "$prefix/share/man/man1"
    run_uninstall || fail "the uninstall once the folder was back failed"
    [ ! -e "$prefix" ] || fail "left of the prefix: $(find "$prefix")"
    ;;
needed-meanwhile)
    # Another install of the package there by the time the header is to be
    # removed, after its last check: the header stays, named, and goes once
    # the other install does.
    prefix=$scratch/prefix
    install_listed "$prefix"
    cat >"$scratch/hook" <<'HOOK'
#!/bin/sh
case $2 in
*/include/person/person.h) : >"$OTHER" ;;
esac
HOOK
    chmod +x "$scratch/hook"
    other=$prefix/$libdir/cmake/person/personTargets-other-debug.cmake
    OTHER=$other run_uninstall_hooked "$scratch/hook" || fail "the uninstall failed"
    said "person.h': still needed by another install of this package"
    [ -f "$prefix/include/person/person.h" ] || fail "the header another install needs was removed"
    rm "$other"
    run_uninstall || fail "the uninstall once the other install went failed"
    [ ! -e "$prefix" ] || fail "left of the prefix: $(find "$prefix")"
    ;;
edited-file)
    # An installed file edited with its time kept: a second install writes
    # it again, which CMake would skip as up to date, and logs that.
    prefix=$scratch/prefix
    install_listed "$prefix"
    cp -p "$prefix/bin/person" "$scratch/built"
    echo "an edit" >"$prefix/bin/person"
    touch -r "$scratch/built" "$prefix/bin/person"
    run_install "$prefix" || fail "the second install failed"
    cmp -s "$prefix/bin/person" "$scratch/built" || fail "the second install kept the edit"
    run_uninstall || fail "the uninstall failed"
    all_gone "$prefix"
    ;;
failed-install | failed-reinstall | failed-then-other-build)
    # An install that fails half-way (here on a file of the user's where
    # the folder of the manual page, its last file, goes): the log names,
    # as pending, every file it was to write and what each was to hold. The
    # uninstall removes those that hold it, and leaves, named, one that
    # another wrote over since; or, after another build's whole install
    # with the same log, one uninstall removes what either wrote.
    prefix=$scratch/prefix
    man1=$prefix/share/man/man1
    supp=$prefix/share/person/lsan.supp
    if [ "$case" = failed-reinstall ]; then
        install_listed "$prefix"
        rm -r "$man1"
    fi
    mkdir -p "$prefix/share/man"
    echo "the user's own" >"$man1"
    ! run_install "$prefix" || fail "the install onto a file passed"
    (cd "$prefix" && find . ! -type d ! -path ./share/man/man1) >"$scratch/written"
    [ -s "$scratch/written" ] || fail "the failed install wrote nothing"
    sed "s|^\.|$prefix|" "$scratch/written" | logged file -
    if [ "$case" = failed-then-other-build ]; then
        rm "$man1"
        using "$log" "$other_build" "$other_config" install_listed "$prefix"
        cat "$scratch/written" >>"$scratch/installed"
    else
        echo "another build's" >"$supp"
        run_uninstall || fail "the uninstall after a failed install failed"
        said "lsan.supp': changed since the install, which did not confirm it"
        grep -q "another build's" "$supp" || fail "the file another build wrote over was removed"
        grep -q "the user's own" "$man1" || fail "the user's file was removed"
        logged file "$supp"
        grep -v lsan.supp "$scratch/written" >"$scratch/installed"
        all_gone "$prefix"
        rm "$supp" "$man1"
    fi
    run_uninstall || fail "the last uninstall failed"
    all_gone "$prefix"
    if [ "$case" = failed-reinstall ]; then
        [ ! -e "$prefix" ] || fail "left of the prefix: $(find "$prefix")"
    else
        left=$(cd "$prefix" && find . | LC_ALL=C sort | tr '\n' ' ')
        [ "$left" = ". ./share ./share/man " ] ||
            fail "the user's folders are not all that is left: $left"
    fi
    ;;
stray-other-kind)
    # A stray, empty targets file of the other kind: what both kinds need
    # is left beside it and stays in the log, and goes once it is gone.
    prefix=$scratch/prefix
    install_listed "$prefix"
    other=shared
    [ -e "$prefix/$libdir/cmake/person/personTargets-static.cmake" ] || other=static
    : >"$prefix/$libdir/cmake/person/personTargets-$other.cmake"
    run_uninstall || fail "the uninstall beside the other kind failed"
    said "still needed by another install of this package"
    [ -f "$prefix/include/person/person.h" ] || fail "the header was removed"
    logged file "$prefix/include/person/person.h"
    rm "$prefix/$libdir/cmake/person/personTargets-$other.cmake"
    run_uninstall || fail "the uninstall once the other kind went failed"
    [ ! -e "$prefix" ] || fail "left of the prefix: $(find "$prefix")"
    ;;
at-once)
    # Installs and uninstalls of one log never interleave: while the
    # log's lock is held, each waits, having written and removed
    # nothing; and after runs started together, the log names all that
    # is installed, or there is neither.
    prefix=$scratch/prefix
    hold() { # SECONDS: holds the lock, as an install or uninstall does, from when it says so
        rm -f "$scratch/held"
        "$python" -c 'import fcntl, os, sys, time
fd = os.open(sys.argv[1], os.O_RDWR | os.O_CREAT)
fcntl.lockf(fd, fcntl.LOCK_EX)
open(sys.argv[2], "w").close()
time.sleep(float(sys.argv[3]))' "$log.lock" "$scratch/held" "$1" &
        while [ ! -e "$scratch/held" ]; do sleep 0.1; done
    }
    # begin, if the lock its CMake was to hold is gone (an uninstall that
    # ended removed it), asks for it to be taken again, writing nothing.
    rm -f "$log.lock"
    status=0
    env PERSON_INSTALL_LOG="$log" "$python" -I -S "$uninstall" begin "$build/person_install_log" \
        "$build" cmake -- -DCMAKE_INSTALL_PREFIX="$prefix" -P "$build/cmake_install.cmake" \
        >"$out" 2>&1 || status=$?
    [ "$status" = 75 ] || fail "begin without its lock ended $status, not 75"
    [ ! -e "$log" ] || fail "begin without its lock wrote the log"
    [ ! -e "$prefix" ] || fail "begin without its lock wrote into the prefix"
    hold 1
    run_install "$prefix" &
    sleep 0.5
    [ ! -e "$prefix" ] || fail "an install went on while the log was locked"
    wait
    [ -f "$prefix/bin/person" ] || fail "the install did not go on once the lock was free"
    hold 1
    run_uninstall &
    sleep 0.5
    [ -f "$prefix/bin/person" ] || fail "an uninstall went on while the log was locked"
    wait
    [ ! -e "$prefix" ] || fail "the uninstall did not go on once the lock was free"
    for pair in install,uninstall uninstall,uninstall install,install uninstall,install; do
        [ "${pair%,*}" = install ] || install_listed "$prefix"
        for run in "${pair%,*}" "${pair#*,}"; do
            if [ "$run" = install ]; then
                run_install "$prefix" &
            else
                run_uninstall &
            fi
        done 2>/dev/null
        wait || true
        if [ -e "$log" ]; then
            run_uninstall || fail "the uninstall after $pair failed"
        fi
        [ ! -e "$prefix" ] || fail "left after $pair at once: $(find "$prefix")"
        [ ! -e "$log" ] || fail "the log is left after $pair at once"
    done
    ;;
other-build)
    # The build that the cases of two builds install beside this one: of
    # this build's kind, prefix and install folders, in the other of Debug
    # and Release. (Installs whose targets files differ, as they do for
    # another prefix, are CMake's to sort out: each removes the others'.)
    set -- -DCMAKE_BUILD_TYPE="$other_config" -DBUILD_TESTING=OFF
    while IFS= read -r setting; do
        [ -z "$setting" ] || set -- "$@" "-D$setting"
    done <<EOF
$(sed -n 's/^\(BUILD_SHARED_LIBS\|CMAKE_INSTALL_PREFIX\|CMAKE_INSTALL_[A-Z]*DIR\):[A-Z]*=/\1=/p' \
        "$build/CMakeCache.txt")
EOF
    rm -rf "$other_build"
    cmake -S "$source" -B "$other_build" "$@" >"$out" 2>&1 ||
        fail "the other build's configure failed"
    cmake --build "$other_build" >"$out" 2>&1 || fail "the other build failed"
    ;;
other-configuration)
    # This build and one of another configuration in one prefix, each with
    # a log of its own: this one's uninstall leaves all that the other
    # needs (the header, the package's files, the library, the program, the
    # manual page), but for its own configuration's targets file; then the
    # other's, and this one's again, leave nothing.
    prefix=$scratch/prefix
    ! using "$other_build/install_manifest.txt" "$other_build" "$other_config" \
        run_install "$prefix" || fail "an install with CMake's list of what it installed as its log passed"
    said "is CMake's own list of what it installed"
    rm -f "$other_build/install_manifest.txt.lock"
    install_listed "$prefix"
    using "$scratch/other.log" "$other_build" "$other_config" install_listed "$prefix"
    own=$(echo "$config" | tr '[:upper:]' '[:lower:]')
    grep -v "/personTargets-[a-z]*-$own\.cmake\$" "$scratch/installed" >"$scratch/needed"
    [ "$(wc -l <"$scratch/needed")" -lt "$(wc -l <"$scratch/installed")" ] ||
        fail "this build installed no targets file of its configuration"
    run_uninstall || fail "this build's uninstall failed"
    said "still needed by another install of this package"
    while IFS= read -r rel; do
        [ -e "$prefix/$rel" ] || fail "the other configuration's $rel was removed"
    done <"$scratch/needed"
    [ -z "$(find "$prefix" -name "personTargets-*-$own.cmake")" ] ||
        fail "this configuration's targets file is left"
    using "$scratch/other.log" "$other_build" "$other_config" run_uninstall ||
        fail "the other build's uninstall failed"
    run_uninstall || fail "this build's second uninstall failed"
    [ ! -e "$prefix" ] || fail "left after both uninstalls: $(find "$prefix")"
    [ ! -e "$log" ] || fail "this build's log is left"
    [ ! -e "$scratch/other.log" ] || fail "the other build's log is left"
    ;;
planted)
    # The lock planted as a link to a file of the user's, as another user
    # could in a sticky folder, as a hard link to it or as a FIFO, and the
    # log as a folder or as a file that the install writes: neither install
    # nor uninstall follows, empties or waits on them; each refuses,
    # changing nothing.
    prefix=$scratch/prefix
    echo "the user's own" >"$scratch/sentinel"
    cp "$scratch/sentinel" "$scratch/sentinel.before"
    plant() { # KIND
        rm -f "$log.lock"
        case $1 in
        link) ln -s "$scratch/sentinel" "$log.lock" ;;
        hard-link) ln "$scratch/sentinel" "$log.lock" ;;
        fifo) mkfifo "$log.lock" ;;
        esac
    }
    for kind in link hard-link fifo; do
        plant $kind
        ! run_install "$prefix" || fail "an install with its lock a $kind passed"
        said "the install log's lock"
        [ ! -e "$prefix" ] || fail "an install with its lock a $kind wrote into the prefix"
    done
    rm "$log.lock"
    echo "the user's own" >"$log.lock"
    ! run_install "$prefix" || fail "an install beside a file of the lock's name passed"
    said "holds what no lock does"
    grep -q "the user's own" "$log.lock" || fail "a file of the lock's name was emptied"
    rm "$log.lock"
    mkdir "$log"
    ! run_install "$prefix" || fail "an install with its log a folder passed"
    said "it is not a file"
    rmdir "$log"
    mkdir -p "$prefix"
    ! using "$prefix/share" "$build" "$config" run_install "$prefix" ||
        fail "an install with its log where it makes a folder passed"
    said "or a folder it writes into"
    mkdir -p "$prefix/share/person"
    ln -s prefix "$scratch/link"
    for way in prefix link; do
        ! using "$prefix/share/person/lsan.supp" "$build" "$config" run_install "$scratch/$way" ||
            fail "an install with its log where it writes a file passed ($way)"
        said "is a file that the install writes"
        [ -z "$(find "$prefix" ! -type d)" ] || fail "an install with its log where it writes wrote"
    done
    rm -r "$prefix" "$scratch/link"
    # One component's log where another's install writes a file.
    mkdir -p "$prefix/bin"
    env PERSON_INSTALL_LOG="$prefix/bin/person" cmake --install "$build" --config "$config" \
        --prefix "$prefix" --component development >"$out" 2>&1 ||
        fail "the development component's install failed"
    ! run_install "$prefix" || fail "an install over another install's log passed"
    said "bin/person', which the install writes, is an install log"
    head -c 20 "$prefix/bin/person" | grep -q person-install-log || fail "the other log was written over"
    env PERSON_INSTALL_LOG="$prefix/bin/person" "$python" -I -S "$uninstall" uninstall \
        "$build/person_install_log" "$build" >"$out" 2>&1 || fail "the development uninstall failed"
    rmdir "$prefix/bin" "$prefix" || fail "left of the development component: $(find "$prefix")"
    install_listed "$prefix"
    snapshot "$prefix" >"$scratch/before"
    for kind in link hard-link fifo; do
        plant $kind
        ! run_uninstall || fail "an uninstall with its lock a $kind passed"
        said "the install log's lock"
        snapshot "$prefix" | cmp -s - "$scratch/before" || fail "a refused uninstall removed files"
    done
    cmp -s "$scratch/sentinel" "$scratch/sentinel.before" || fail "the lock's link target changed"
    rm "$log.lock"
    run_uninstall || fail "the uninstall once the lock was a file again failed"
    all_gone "$prefix"
    ;;
lock-busy)
    # The lock held longer than a run waits: the install and the uninstall
    # give up after the wait, naming the process that holds it, and change
    # nothing.
    prefix=$scratch/prefix
    install_listed "$prefix"
    snapshot "$prefix" >"$scratch/before"
    "$python" -c 'import fcntl, os, sys, time
fd = os.open(sys.argv[1], os.O_RDWR)
fcntl.lockf(fd, fcntl.LOCK_EX)
open(sys.argv[2], "w").close()
time.sleep(60)' "$log.lock" "$scratch/held" &
    holder=$!
    while [ ! -e "$scratch/held" ]; do sleep 0.1; done
    export PERSON_INSTALL_LOG_WAIT=0.1
    ! run_install "$prefix" || fail "an install went on while another held the lock"
    said "is busy: process $holder"
    ! run_uninstall || fail "an uninstall went on while another held the lock"
    said "is busy: process $holder"
    unset PERSON_INSTALL_LOG_WAIT
    kill "$holder"
    wait "$holder" || true
    snapshot "$prefix" | cmp -s - "$scratch/before" || fail "the runs that gave up changed files"
    run_uninstall || fail "the uninstall once the lock was free failed"
    all_gone "$prefix"
    ;;
killed-run)
    # What a killed install or uninstall left beside the log (a log half
    # written, a rehearsal's staged copy), as it named it in the lock before
    # making it, goes with the next run that holds the lock; what only looks
    # like it (the user's files and folders of names alike, a link, which no
    # run makes) stays, and so does what a link leads to.
    prefix=$scratch/prefix
    install_listed "$prefix"
    cp "$log" "$scratch/before.log"
    name=$(basename "$log")
    folder=$(dirname "$log")
    printf '%s\n' "$name.new.0123456789abcdef" "$name.rehearsal.fedcba9876543210" \
        "$name.rehearsal.aaaaaaaaaaaaaaaa" >>"$log.lock"
    printf 'person-install-log 2\ndestdir' >"$folder/$name.new.0123456789abcdef"
    mkdir -p "$folder/$name.rehearsal.fedcba9876543210/stage/bin"
    echo "staged" >"$folder/$name.rehearsal.fedcba9876543210/stage/bin/person"
    mkdir "$scratch/elsewhere"
    echo "the user's own" >"$scratch/elsewhere/file"
    ln -s "$scratch/elsewhere" "$folder/$name.rehearsal.aaaaaaaaaaaaaaaa"
    echo "the user's own" >"$log.new.draft.txt"
    echo "the user's own" >"$log.new.1111111111111111"
    mkdir -p "$log.rehearsal.2222222222222222/stage"
    echo "the user's own" >"$log.rehearsal.2222222222222222/stage/n.txt"
    cp "$log" "$log.new.backup"
    run_install "$prefix" || fail "the install after a killed run failed"
    [ ! -e "$folder/$name.new.0123456789abcdef" ] || fail "the killed run's half log is left"
    [ ! -e "$folder/$name.rehearsal.fedcba9876543210" ] ||
        fail "the killed run's rehearsal is left"
    [ -L "$folder/$name.rehearsal.aaaaaaaaaaaaaaaa" ] || fail "a link beside the log was removed"
    grep -q "the user's own" "$scratch/elsewhere/file" || fail "what a link led to was changed"
    for file in "$log.new.draft.txt" "$log.new.1111111111111111" \
            "$log.rehearsal.2222222222222222/stage/n.txt"; do
        grep -q "the user's own" "$file" || fail "the user's $file was removed"
    done
    cmp -s "$log.new.backup" "$scratch/before.log" || fail "the user's copy of the log was removed"
    rm -r "$log.new.draft.txt" "$log.new.1111111111111111" "$log.rehearsal.2222222222222222" \
        "$log.new.backup" "$folder/$name.rehearsal.aaaaaaaaaaaaaaaa"
    echo "$name.new.9876543210fedcba" >>"$log.lock"
    : >"$folder/$name.new.9876543210fedcba"
    run_uninstall || fail "the uninstall after a killed run failed"
    all_gone "$prefix"
    beside_log_gone
    ;;
moved-tree)
    # The installed tree moved elsewhere: the uninstall finds none of it
    # where the log says, says so, keeps the log and fails; once the tree is
    # back, it removes it.
    prefix=$scratch/prefix
    install_listed "$prefix"
    mv "$prefix" "$scratch/moved"
    snapshot "$scratch/moved" >"$scratch/moved.snapshot"
    cp "$log" "$scratch/log.before"
    ! run_uninstall || fail "the uninstall of a moved tree passed"
    said "None of what the install log"
    cmp -s "$log" "$scratch/log.before" || fail "the log of a moved tree was changed"
    intact "$scratch/moved"
    mv "$scratch/moved" "$prefix"
    run_uninstall || fail "the uninstall once the tree was back failed"
    all_gone "$prefix"
    ;;
edited-prefix)
    # The log's prefix or DESTDIR line edited to go through '..' after a
    # link in the prefix, so that the entries below it would lead out of
    # it: refused with the whole log, as such an entry is.
    prefix=$scratch/prefix
    install_listed "$prefix"
    mkdir "$scratch/outside"
    ln -s ../../outside "$prefix/bin/lnk"
    cp "$log" "$scratch/whole"
    snapshot "$prefix" >"$scratch/before"
    for head in prefix destdir; do
        with_log "$head" "$prefix/bin/lnk/.." <<'EOF' || fail "the log cannot be edited"
head, path = sys.argv[3], os.fsencode(sys.argv[4])
prefix, destdir = (path, destdir) if head == "prefix" else (prefix, path)
install_log.Log(os.fsencode(sys.argv[2]), b"/").write(destdir, prefix, entries)
EOF
        ! run_uninstall || fail "the uninstall of a log whose $head line was edited passed"
        said "is not an entry the install writes"
        snapshot "$prefix" | cmp -s - "$scratch/before" || fail "an edited log removed files"
        cp "$scratch/whole" "$log"
    done
    rm "$prefix/bin/lnk"
    run_uninstall || fail "the uninstall of the whole log failed"
    all_gone "$prefix"
    ;;
two-logs-at-once)
    # This build installed twice into one prefix, with two logs, and both
    # uninstalled at once, twice over: a file that the other removed
    # first is gone, not an error; each run says what it found, and what
    # one kept the next removes.
    prefix=$scratch/prefix
    second=$scratch/second.log
    for round in 1 2; do
        install_listed "$prefix"
        using "$second" "$build" "$config" run_install "$prefix" || fail "the second install failed"
        for run in first second; do
            each=$log
            [ "$run" = first ] || each=$second
            env PERSON_INSTALL_LOG="$each" "$python" -I -S "$uninstall" uninstall \
                "$build/person_install_log" "$build" >"$scratch/$run.out" 2>&1 &
            eval "pid_$run=\$!"
        done
        for run in first second; do
            eval "wait \$pid_$run" && status=0 || status=$?
            cp "$scratch/$run.out" "$out"
            ! grep -q -e Traceback -e "could not be removed" "$out" ||
                fail "round $round, the $run uninstall"
            [ "$status" = 0 ] || said "None of what the install log"
        done
        for each in "$log" "$second"; do
            if [ -e "$each" ]; then
                using "$each" "$build" "$config" run_uninstall || said "None of what the install log"
            fi
            rm -f "$each"
        done
        [ ! -e "$prefix" ] || fail "left after round $round: $(find "$prefix")"
    done
    ;;
without-python)
    # A build configured where no python3 is: its install works and says
    # it writes no log; its uninstall target says what it needs and how to
    # get it, and removes nothing.
    bare=$scratch/build
    cmake -S "$source" -B "$bare" -DCMAKE_DISABLE_FIND_PACKAGE_Python3=ON -DBUILD_TESTING=OFF \
        -DCMAKE_BUILD_TYPE="$config" -DCMAKE_INSTALL_LIBDIR="$libdir" >"$out" 2>&1 ||
        fail "the configure without python3 failed"
    cmake --build "$bare" >"$out" 2>&1 || fail "the build without python3 failed"
    prefix=$scratch/prefix
    using "$log" "$bare" "$config" install_listed "$prefix"
    said "No install log: it needs Python 3 (Debian's python3)"
    [ ! -e "$log" ] || fail "an install without python3 wrote the log"
    [ ! -e "$bare/person_install_log" ] || fail "an install without python3 wrote a log"
    snapshot "$prefix" >"$scratch/before"
    ! cmake --build "$bare" --target uninstall >"$out" 2>&1 || fail "the uninstall target passed"
    said "The uninstall needs Python 3 (Debian's python3) and the install log that an install"
    said "Install python3, configure this build again, install again, then uninstall."
    snapshot "$prefix" | cmp -s - "$scratch/before" || fail "the uninstall target removed files"
    ;;
*)
    fail "no such case"
    ;;
esac
