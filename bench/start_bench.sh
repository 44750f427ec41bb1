#!/usr/bin/env bash
# Times the program's start, from launch to the welcome dialog on screen,
# on a clean local directory and on one with a hostile picture in a
# background folder, runs alternating. Prints each run, the medians and
# their ratio (hostile / clean). Needs a display: run it as
#   tests/with-display.sh bench/start_bench.sh build/Corvale.app/Contents/MacOS/Corvale \
#       build/Corvale.app/Contents/Resources [runs] [picture]
# The picture defaults to the fuzz corpus's PNG whose chunk runs past the
# end of the file.
set -euo pipefail
exe=$(realpath "$1")
data=$(realpath "$2")
runs="${3:-5}"
here=$(cd "$(dirname "$0")" && pwd)
picture=$(realpath "${4:-$here/../tests/fuzz/corpus/image/repro_png_chunk_past_end.png}")
work=$(mktemp -d)
# The preview's helper processes may still be writing for a moment after
# the program ends.
remove() { rm -rf "$@" 2>/dev/null || { sleep 1; rm -rf "$@"; }; }
trap 'remove "$work"' EXIT

# The dialog's caption is the program's title, alone.
caption='"Corvale - Beta 8":'

one_start() { # $1: clean | hostile; prints the seconds to the welcome dialog
    remove "$work/Resources" "$work/home"
    cp -r "$data" "$work/Resources"
    mkdir "$work/home"
    if [ "$1" = hostile ]; then
        mkdir -p "$work/Resources/common/backgrounds/uploaded"
        cp "$picture" "$work/Resources/common/backgrounds/uploaded/hostile.png"
    fi
    local start end
    start=$(date +%s.%N)
    HOME="$work/home" CORVALE_LOCAL_DIR="$work/Resources" \
        CORVALE_FEED_URL="http://127.0.0.1:9/corvale_notifications.xml" \
        "$exe" >"$work/run.log" 2>&1 &
    local pid=$!
    local deadline=$((SECONDS + 300))
    until xwininfo -root -tree 2>/dev/null | grep -qF "$caption"; do
        if ! kill -0 "$pid" 2>/dev/null || [ $SECONDS -gt $deadline ]; then
            echo "no welcome dialog" >&2
            cat "$work/run.log" >&2
            exit 1
        fi
        sleep 0.02
    done
    end=$(date +%s.%N)
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    awk -v a="$start" -v b="$end" 'BEGIN {print b - a}'
}

median() { sort -g | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }

: >"$work/clean"
: >"$work/hostile"
for i in $(seq "$runs"); do
    for kind in clean hostile; do
        t=$(one_start "$kind")
        printf '%s run %d: %.2f s\n' "$kind" "$i" "$t"
        echo "$t" >>"$work/$kind"
    done
done
clean=$(median <"$work/clean")
hostile=$(median <"$work/hostile")
awk -v c="$clean" -v h="$hostile" \
    'BEGIN {printf "median clean %.2f s, hostile %.2f s, ratio %.2f\n", c, h, h / c}'
