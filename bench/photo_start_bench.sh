#!/usr/bin/env bash
# Times the program's starts, from launch to the welcome dialog on screen,
# with a folder of camera photos in the upload folder beside starts with
# that folder empty, runs alternating. Each kind keeps its own local
# directory from one start to the next, as a user's does: the photos'
# starts are the first one after the photos arrived and the ones after it.
# Prints each run, the empty folder's median and every photo start's ratio
# to it, the largest last. Needs a display: run it as
#   tests/with-display.sh bench/photo_start_bench.sh build/Corvale.app/Contents/MacOS/Corvale \
#       build/Corvale.app/Contents/Resources build/tests/make_photos [starts] [photos] \
#       [width height [quality [noise]]]
# Defaults: 5 starts of each kind, 100 photos of 4000 x 3000 (some 6.5 MB
# each); with CORVALE_BENCH_SMOKE set, 2 starts and 6 photos. The photos'
# width and the rest go to make_photos: "4000 4000 100 127" makes photos
# of some 30 MB.
set -euo pipefail
exe=$(realpath "$1")
data=$(realpath "$2")
make_photos=$(realpath "$3")
if [ -n "${CORVALE_BENCH_SMOKE:-}" ]; then
    starts="${4:-2}"
    count="${5:-6}"
else
    starts="${4:-5}"
    count="${5:-100}"
fi
work=$(mktemp -d)
source "$(dirname "$0")/common/time_start.sh"
trap 'remove "$work"' EXIT

for kind in empty photos; do
    cp -r "$data" "$work/$kind"
    mkdir -p "$work/$kind/common/backgrounds/uploaded" "$work/home-$kind"
done
"$make_photos" "$work/photos/common/backgrounds/uploaded" "$count" "${@:6}"
du -sh "$work/photos/common/backgrounds/uploaded" | awk -v n="$count" '{print n " photos, " $1}'

one_start() { # $1: empty | photos; prints the seconds to the welcome dialog
    time_to_dialog "$exe" "$work/$1" "$work/home-$1" "$work/run.log"
}

one_start empty >/dev/null # the first start of the session warms the system's caches
: >"$work/empty.times"
: >"$work/photos.times"
for i in $(seq "$starts"); do
    for kind in empty photos; do
        t=$(one_start "$kind")
        printf '%s start %d: %.2f s\n' "$kind" "$i" "$t"
        echo "$t" >>"$work/$kind.times"
    done
done
empty=$(median <"$work/empty.times")
awk -v e="$empty" '{printf "photos start %d: %.2f x the empty folder\n", NR, $1 / e
                   if ($1 / e > worst) worst = $1 / e}
                   END {printf "median empty %.2f s, largest ratio %.2f\n", e, worst}' \
    "$work/photos.times"
