#!/usr/bin/env bash
# Start-up benchmark: the release program against the floor (a static C
# program that only writes "Tev") and against the same program linked
# dynamically. Prints one table of absolute figures and ratios to the floor.
# Asserts nothing about speed; fails only if something cannot be built or run.
set -euo pipefail
cd "$(dirname "$0")/.."

runs=${BENCH_RUNS:-2000}

need=()
command -v valgrind >/dev/null || need+=(valgrind)
command -v hyperfine >/dev/null || need+=(hyperfine)
[ -x /usr/bin/time ] || need+=(time)
command -v cc >/dev/null || need+=(gcc)
if ((${#need[@]})); then
    if [ "$(id -u)" != 0 ]; then
        echo "bench: missing ${need[*]}; install them (apt-get install ${need[*]})" >&2
        exit 1
    fi
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${need[@]}" >/dev/null
fi

{
    cmake --preset release && cmake --build --preset release
    cmake --preset bench-dynamic && cmake --build --preset bench-dynamic
} >/dev/null
mkdir -p build/bench
cc -O2 -static -o build/bench/floor bench/floor.c

programs=(build/bench/floor build/release/person build/bench-dynamic/person)
labels=("floor: static C write(2)" "person, release (static)" "person, dynamic libstdc++")

for p in "${programs[@]}"; do
    out=$("$p")
    [ "$out" = Tev ] || { echo "bench: $p printed '$out', not 'Tev'" >&2; exit 1; }
done

# Every measurement runs in one fixed, empty environment: the C runtime's
# start-up walks every variable it is given, so the caller's environment
# would otherwise change the counts from shell to shell and machine to machine.
clean=(env -i)

# Instructions per run: callgrind counts them exactly, whatever the load.
instructions=() rss=() wall=()
for i in "${!programs[@]}"; do
    n=$("${clean[@]}" "$(command -v valgrind)" --tool=callgrind --callgrind-out-file=/dev/null \
        "${programs[$i]}" 2>&1 >/dev/null |
        sed -n 's/.*Collected : \([0-9]*\).*/\1/p')
    [ -n "$n" ] || { echo "bench: callgrind gave no count for ${programs[$i]}" >&2; exit 1; }
    instructions[i]=$n
done

# Peak resident set size: the largest of a few runs, in KB.
for i in "${!programs[@]}"; do
    peak=0
    for _ in 1 2 3 4 5; do
        kb=$("${clean[@]}" /usr/bin/time -f %M "${programs[$i]}" 2>&1 >/dev/null)
        ((kb > peak)) && peak=$kb
    done
    rss[i]=$peak
done

# Wall time: all three in one hyperfine run, without a shell in between, and
# pinned to one CPU, which keeps the medians steady from run to run.
csv=build/bench/wall.csv
cpu=$(($(nproc) - 1))
if ! "${clean[@]}" "$(command -v taskset)" -c "$cpu" "$(command -v hyperfine)" --shell=none --style none --warmup 300 --runs "$runs" \
    --export-csv "$csv" "${programs[@]}" >build/bench/hyperfine.log 2>&1; then
    cat build/bench/hyperfine.log >&2
    exit 1
fi
while IFS=, read -r command _ _ median _; do
    for i in "${!programs[@]}"; do
        [ "$command" = "${programs[$i]}" ] && wall[i]=$median
    done
done < <(tail -n +2 "$csv")

echo "Start-up per run, in an empty environment; $runs timed runs each on CPU $cpu;"
echo "ratios are to the floor."
echo
awk -v OFS=' | ' '
    BEGIN {
        print "| program", "instructions", "x", "median wall time", "x", "peak RSS", "x |"
        print "|---", "---:", "---:", "---:", "---:", "---:", "---: |"
    }
    {
        label = $1; ins = $2; ms = $3 * 1000; kb = $4
        if (NR == 1) { fi = ins; fm = ms; fk = kb }
        printf "| %s | %d | %.2f | %.3f ms | %.2f | %d KB | %.2f |\n",
            label, ins, ins / fi, ms, ms / fm, kb, kb / fk
    }' FS='\t' < <(for i in "${!programs[@]}"; do
        printf '%s\t%s\t%s\t%s\n' "${labels[$i]}" "${instructions[$i]}" "${wall[$i]}" "${rss[$i]}"
    done)
