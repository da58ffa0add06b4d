#!/bin/bash
# The waiting game's processor cost of an older commit beside this tree's,
# in turn on one core: bench/VSyncIdleBench.cpp cannot hold two builds in
# one process, so the two programs run alternately, round after round, and
# a change in the machine's load reaches both. Each build runs on its own
# demo install (the data of its own commit).
#
#   make bench
#   bench/compare-idle.sh OLD_COMMIT [rounds] [seconds] [mode] [places]
#
# mode: "offscreen" (SDL's offscreen driver), "full" or "window" (the X
# server in DISPLAY, bench/xserver.sh starts one). places: as
# ORVEX_IDLE_PLACES (menu by default). The older build goes under
# build/compare/<commit> and is kept for later runs. ORVEX_COMPARE_CORE
# picks the core (3 by default).
set -euo pipefail
old=${1:?"usage: bench/compare-idle.sh OLD_COMMIT [rounds] [seconds] [mode] [places]"}
rounds=${2:-4}
seconds=${3:-8}
mode=${4:-offscreen}
places=${5:-menu}
core=${ORVEX_COMPARE_CORE:-3}
root=$(git rev-parse --show-toplevel)
commit=$(git -C "$root" rev-parse --short "$old")
new_install=$root/build/bench/install
old_tree=$root/build/compare/$commit

if [ ! -x "$root/build/bench/bench/bench_VSyncIdleBench" ]; then
    echo "build this tree's benchmarks first: make bench" >&2
    exit 1
fi
if [ ! -d "$old_tree" ]; then
    git -C "$root" worktree add --detach "$old_tree" "$commit" > /dev/null
fi
if [ ! -x "$old_tree/build/bench/bench/bench_VSyncIdleBench" ]; then
    cmake -S "$old_tree" -B "$old_tree/build/bench" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVEX_TESTS=OFF \
        -DORVEX_BENCH=ON > /dev/null
    cmake --build "$old_tree/build/bench" > /dev/null
fi
# The benchmark finds the packages beside the program.
cp "$old_tree/build/bench/bench/bench_VSyncIdleBench" "$old_tree/build/bench/install/"
cp "$root/build/bench/bench/bench_VSyncIdleBench" "$new_install/"

case $mode in
offscreen) unset DISPLAY ORVEX_IDLE_MODE ;;
full | window)
    if [ -z "${DISPLAY:-}" ]; then
        echo "mode $mode needs an X server in DISPLAY (bench/xserver.sh start)" >&2
        exit 1
    fi
    export ORVEX_IDLE_MODE=$mode
    ;;
*)
    echo "mode: offscreen, full or window" >&2
    exit 1
    ;;
esac

pin=()
command -v taskset > /dev/null && pin=(taskset -c "$core")
run() {
    (cd "$1" && ORVEX_DEMO_INSTALL=. ORVEX_IDLE_PLACES=$places ORVEX_IDLE_SECONDS=$seconds ORVEX_IDLE_REUSE=on \
        "${pin[@]}" ./bench_VSyncIdleBench 2>&1 | grep -E '^[a-z-]+ +on +[0-9]+x[0-9]+')
}

rows=$(mktemp)
trap 'rm -f "$rows"' EXIT
echo "build     round  place      reuse  window      frames     fps  drawn partial skipped  process%   main%  others% busiest%"
for round in $(seq "$rounds"); do
    run "$old_tree/build/bench/install" | sed "s/^/$commit  $round      /" | tee -a "$rows"
    run "$new_install" | sed "s/^/tree      $round      /" | tee -a "$rows"
done
# The medians of each build's process figure per place, and their ratio.
echo
awk -v old="$commit" '
    { place = $3; cost = $(NF - 3); key = $1 SUBSEP place; n[key]++; v[key, n[key]] = cost; places[place] = 1 }
    function median(key,   i, j, t, m) {
        m = n[key]
        for (i = 1; i <= m; i++) a[i] = v[key, i]
        for (i = 1; i <= m; i++) for (j = i + 1; j <= m; j++) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
        return m % 2 ? a[(m + 1) / 2] : (a[m / 2] + a[m / 2 + 1]) / 2
    }
    END {
        for (place in places) {
            o = median(old SUBSEP place); t = median("tree" SUBSEP place)
            printf "%-10s median process%%: %s %.1f, tree %.1f, tree/old %.2f\n", place, old, o, t, (o > 0 ? t / o : 0)
        }
    }' "$rows"
