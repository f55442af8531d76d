#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The person authors
# SPDX-License-Identifier: MIT

# Start-up benchmark: the release program against the floor (a static C
# program that only writes "Tev") and against the same program linked
# dynamically. Prints one table of absolute figures and ratios to the floor.
# Asserts nothing about speed; fails only if something cannot be built or run.
# Set BENCH_RUNS for the timed pairs (2000 by default).
set -euo pipefail
cd "$(dirname "$0")/.."

runs=${BENCH_RUNS:-2000}

need=()
command -v valgrind >/dev/null || need+=(valgrind)
[ -x /usr/bin/time ] || need+=(time)
command -v cc >/dev/null || need+=(gcc)
command -v ld.lld >/dev/null || need+=(lld)
if ((${#need[@]})); then
    echo "bench: missing ${need[*]}; install them (apt-get install ${need[*]})" >&2
    exit 1
fi

{
    cmake --preset release && cmake --build --preset release
    cmake --preset bench-dynamic && cmake --build --preset bench-dynamic
} >/dev/null
mkdir -p build/bench
cc -O2 -static -o build/bench/floor bench/floor.c
cc -O2 -o build/bench/pairs bench/pairs.c
# Every program is measured as a copy in one folder: identical bytes run
# measurably slower as the linker left them than once copied.
cp build/release/person build/bench/person-release
cp build/bench-dynamic/person build/bench/person-dynamic

programs=(build/bench/floor build/bench/person-release build/bench/person-dynamic)
labels=("floor: static C write(2)" "person, release (static, in start-up order)"
    "person, dynamic libstdc++")

for p in "${programs[@]}"; do
    out=$("$p")
    [ "$out" = Tev ] || { echo "bench: $p printed '$out', not 'Tev'" >&2; exit 1; }
done

# Every measurement runs in one fixed, empty environment: the C runtime's
# start-up walks every variable it is given, so the caller's environment
# would otherwise change the counts from shell to shell and machine to machine.
clean=(env -i)

# Instructions per run: callgrind counts them exactly, whatever the load.
instructions=()
for i in "${!programs[@]}"; do
    n=$("${clean[@]}" "$(command -v valgrind)" --tool=callgrind --callgrind-out-file=/dev/null \
        "${programs[$i]}" 2>&1 >/dev/null |
        sed -n 's/.*Collected : \([0-9]*\).*/\1/p')
    [ -n "$n" ] || { echo "bench: callgrind gave no count for ${programs[$i]}" >&2; exit 1; }
    instructions[i]=$n
done

# Page faults (the kernel's count of minor faults, which is all of them for
# files already in the page cache) and peak resident set size, in KB: the
# median of 21 runs each.
faults=() rss=()
for i in "${!programs[@]}"; do
    counts=$(for _ in $(seq 21); do
        "${clean[@]}" /usr/bin/time -f '%R %M' "${programs[$i]}" 2>&1 >/dev/null
    done)
    faults[i]=$(cut -d' ' -f1 <<<"$counts" | sort -n | sed -n 11p)
    rss[i]=$(cut -d' ' -f2 <<<"$counts" | sort -n | sed -n 11p)
done

# Wall time: each program against the floor in alternating pairs, pinned to
# one CPU; the ratio is the median of the pairs' ratios.
cpu=$(($(nproc) - 1))
wall=() ratio=()
for i in 1 2; do
    read -r program floor pair < <(taskset -c "$cpu" build/bench/pairs "$runs" \
        "${programs[$i]}" "${programs[0]}")
    wall[i]=$program wall[0]=$floor ratio[i]=$pair
done
ratio[0]=1

echo "Start-up per run, in an empty environment; wall times from $runs alternating pairs"
echo "with the floor on CPU $cpu; ratios are to the floor."
echo
awk -v OFS=' | ' '
    BEGIN {
        print "| program", "instructions", "x", "median wall time", "x (pairs)", "page faults", "x",
            "peak RSS", "x |"
        print "|---", "---:", "---:", "---:", "---:", "---:", "---:", "---:", "---: |"
    }
    {
        label = $1; ins = $2; ms = $3 * 1000; pair = $4; pf = $5; kb = $6
        if (NR == 1) { fi = ins; ff = pf; fk = kb }
        printf "| %s | %d | %.2f | %.3f ms | %.3f | %d | %.2f | %d KB | %.2f |\n",
            label, ins, ins / fi, ms, pair, pf, pf / ff, kb, kb / fk
    }' FS='\t' < <(for i in "${!programs[@]}"; do
        printf '%s\t%s\t%s\t%s\t%s\t%s\n' "${labels[$i]}" "${instructions[$i]}" "${wall[$i]}" \
            "${ratio[$i]}" "${faults[$i]}" "${rss[$i]}"
    done)
