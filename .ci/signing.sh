# shellcheck shell=bash
# SPDX-FileCopyrightText: 2026 The person authors
# SPDX-License-Identifier: MIT

# What the gates that check a release's signature share (.ci/tarball,
# .ci/distribution), sourced by each: throwaway keys, a tarball with a byte
# changed, and a command that must fail for its reason. $gate names the
# gate in what they say.
# shellcheck disable=SC2154 # $gate is the sourcing gate's

# Two keys without a passphrase, "person release" and "person other", in
# the gpg home that GNUPGHOME names, gpg run through PREFIX... (nothing, or
# a command that runs it as another user); $release and $other are their
# fingerprints.
throwaway_keys() {
    local who
    for who in release other; do
        "$@" gpg --batch --quiet --passphrase '' --quick-gen-key \
            "person $who <$who@person.invalid>" ed25519 sign never
    done
    # (awk reads to the end: gpg, cut off mid-line, would fail the pipe.)
    # shellcheck disable=SC2034 # for the sourcing gate
    release=$("$@" gpg --with-colons --list-secret-keys "<release@person.invalid>" |
        awk -F: '$1 == "fpr" && !n++ { print $10 }')
    # shellcheck disable=SC2034 # for the sourcing gate
    other=$("$@" gpg --with-colons --list-secret-keys "<other@person.invalid>" |
        awk -F: '$1 == "fpr" && !n++ { print $10 }')
}

# COPY, an existing copy of FILE, with FILE's middle byte changed (its
# lowest bit flipped), and no other.
change_a_byte() {
    local file=$1 copy=$2 offset byte
    offset=$(($(stat -c %s "$file") / 2))
    byte=$(od -An -tu1 -j "$offset" -N1 "$file")
    printf '%b' "\\x$(printf %02x $((byte ^ 1)))" |
        dd of="$copy" bs=1 seek="$offset" conv=notrunc status=none
    if [ "$(cmp -l "$file" "$copy" | wc -l)" != 1 ]; then
        echo "$gate: $copy does not differ from $file by one byte"
        exit 1
    fi
}

# Runs the command, which must fail and say CAUSE (CMake may break its lines
# anywhere); shows what it said.
fails() {
    local case=$1 cause=$2 out
    shift 2
    if out=$("$@" 2>&1); then
        printf '%s\n%s: %s passed\n' "$out" "$gate" "$case"
        exit 1
    fi
    printf '%s\n' "$out" | sed 's/^/  | /'
    if ! tr -s '[:space:]' ' ' <<<"$out" | grep -F -- "$cause" >/dev/null; then
        echo "$gate: $case failed without saying \"$cause\""
        exit 1
    fi
    echo "$gate: $case fails, saying \"$cause\""
}
