#!/bin/sh
# SPDX-FileCopyrightText: 2026 The person authors
# SPDX-License-Identifier: MIT

# distcheck, after GNU's `make distcheck`: the release tarball's signature
# and its bill of materials' (NAME.spdx.json beside it), when there are any,
# are checked with gpgv against the exported public key file that
# PERSON_PUBLIC_KEY names, before anything is unpacked. Then the tarball is
# unpacked outside any git checkout; the bill must name the tarball by its
# name and sums, and every file in it with its SHA-1 and SHA-256, and no file
# that is not. The tree is made read-only, configured and built out of the
# tree with the shared preset (its tests read every file a static build's
# do, and the ABI baseline besides) and with plain cmake (no preset), the
# whole suite is run in each, and the plain build is installed into a
# DESTDIR and uninstalled as README says, which must leave nothing. The
# release preset's build, whose sources are the same, is CI's from the
# checkout.
#   distcheck.sh TARBALL NAME SIGNATURE
# NAME is the folder the tarball unpacks into, SIGNATURE the tarball's
# detached signature; a named key file without it, or without the bill's,
# fails.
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
# The folder by parameter expansion: $(dirname) would drop a trailing line
# break, and name another folder.
case $tarball in
*/*) folder=${tarball%/*} ;;
*) folder=. ;;
esac
bill=$folder/$name.spdx.json
work=$(mktemp -d "${TMPDIR:-/tmp}/person-distcheck.XXXXXX")
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
if [ ! -f "$bill" ]; then
    echo "distcheck: $tarball has no bill of materials $bill"
    exit 1
fi
if [ -e "$signature" ] || [ -e "$bill.asc" ]; then
    if [ -z "$key" ]; then
        echo "distcheck: $signature or $bill.asc is there, and no public key file is named (PERSON_PUBLIC_KEY) to check it with"
        exit 1
    fi
    # gpgv reads no ASCII armour; gpg --dearmor passes an unarmoured key through.
    gpg --batch --dearmor --output "$work/key.gpg" <"$key"
    for signed in "$tarball" "$bill"; do
        sig=$signed.asc
        [ "$signed" != "$tarball" ] || sig=$signature
        if [ ! -e "$sig" ]; then
            echo "distcheck: the release is signed, and $signed has no signature $sig"
            exit 1
        fi
        if ! gpgv --keyring "$work/key.gpg" "$sig" "$signed"; then
            echo "distcheck: $sig is no good signature of $signed by the key in $key (gpgv says why, above)"
            exit 1
        fi
        echo "distcheck: $(basename "$sig"): a good signature by the key in $key"
    done
elif [ -n "$key" ]; then
    echo "distcheck: PERSON_PUBLIC_KEY names $key, but $tarball has no signature $signature"
    exit 1
fi
# Unpacked into a folder of its own, away from this script's files: what
# the tarball holds cannot name them.
mkdir "$work/unpacked"
twice=$(tar -tzf "$tarball" | LC_ALL=C sort | uniq -d)
if [ -n "$twice" ]; then
    printf 'distcheck: %s holds these twice, of which the last would hide the first:\n%s\n' "$tarball" "$twice"
    exit 1
fi
tar -xzf "$tarball" -C "$work/unpacked"
src=$work/unpacked/$name
if [ "$(ls -A "$work/unpacked")" != "$name" ] || [ ! -f "$src/CMakeLists.txt" ]; then
    echo "distcheck: $tarball does not unpack into $name/ alone"
    exit 1
fi
# A release holds files and folders, as the bill lists them: a link or any
# other kind would be neither listed nor checked.
others=$(find "$src" ! -type f ! -type d)
if [ -n "$others" ]; then
    printf 'distcheck: %s holds what is neither a file nor a folder:\n%s\n' "$tarball" "$others"
    exit 1
fi
# The bill against the tarball and its tree, in the lines that sha1sum and
# sha256sum write: its one package's sums are the tarball's, by its name,
# and the files it lists, each with its own sums, are the tree's, no more
# and no fewer, as is the package's verification code, the SHA-1 of their
# SHA-1s, sorted and joined. A sum that is not one, or is given twice, and a
# name that sha1sum would write otherwise (with a line break or a
# backslash), would not make one line each: they are refused.
python3 - "$bill" "$work/bill" <<'END'
import json, re, sys
bill = json.load(open(sys.argv[1], encoding="utf-8"))
if len(bill["packages"]) != 1:
    sys.exit("distcheck: %s describes %d packages, not one" % (sys.argv[1], len(bill["packages"])))
package = bill["packages"][0]
with open(sys.argv[2] + ".package", "w", encoding="utf-8") as lines:
    for algorithm, digits in ("SHA1", 40), ("SHA256", 64):
        with open(sys.argv[2] + "." + algorithm, "w", encoding="utf-8") as out:
            for element in [package] + bill["files"]:
                sums = {c["algorithm"]: c["checksumValue"] for c in element["checksums"]}
                name = element.get("fileName", element.get("packageFileName"))
                if len(sums) != len(element["checksums"]) \
                        or not re.fullmatch("[0-9a-f]{%d}" % digits, sums.get(algorithm, "")) \
                        or not isinstance(name, str) or re.search(r"[\n\r\\]", name):
                    sys.exit("distcheck: %s: no %s sum, or a name no sum line can hold: %r"
                             % (sys.argv[1], algorithm, name))
                line = "%s  %s\n" % (sums[algorithm], name)
                (lines if element is package else out).write(line)
    code = package["packageVerificationCode"]["packageVerificationCodeValue"]
    lines.write("verification code %s\n" % code)
END
for algorithm in SHA1:sha1sum SHA256:sha256sum; do
    sum=${algorithm#*:} algorithm=${algorithm%:*}
    # A file that cannot be read fails the run here, not in a pipe.
    (cd "$src" && find . -type f -exec "$sum" {} +) >"$work/tree.unsorted"
    LC_ALL=C sort -k 2 "$work/tree.unsorted" >"$work/tree.$algorithm"
    if ! LC_ALL=C sort -k 2 "$work/bill.$algorithm" | diff -u "$work/tree.$algorithm" -; then
        echo "distcheck: $bill does not list the files of $tarball with their $algorithm sums (above: - the tarball's, + the bill's)"
        exit 1
    fi
    (cd "$folder" && "$sum" "${tarball##*/}") >>"$work/tarball"
done
code=$(cut -d ' ' -f 1 "$work/tree.SHA1" | LC_ALL=C sort | tr -d '\n' | sha1sum | cut -d ' ' -f 1)
echo "verification code $code" >>"$work/tarball"
if ! diff -u "$work/tarball" "$work/bill.package"; then
    echo "distcheck: $bill describes another tarball than $tarball (above: - this one, + the bill's)"
    exit 1
fi
echo "distcheck: $(basename "$bill") names every file in $(basename "$tarball") with its sums, and no other"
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
