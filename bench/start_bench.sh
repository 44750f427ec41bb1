#!/usr/bin/env bash
# Times the program's start, from launch to its first dialog on screen, on
# a clean local directory and on a hostile one, runs alternating. The
# hostile one holds a hostile picture in a background folder and a kept
# notifications copy whose message shows /dev/ptmx; its first dialog is
# that notification's (the welcome dialog follows it), and a clean start's
# the welcome dialog. Prints each run, the medians and their ratio
# (hostile / clean). Needs a display: run it as
#   tests/with-display.sh bench/start_bench.sh build/Corvale.app/Contents/MacOS/Corvale \
#       build/Corvale.app/Contents/Resources [runs] [picture]
# The picture defaults to a PNG of 1,000 compressed text chunks that
# inflate to 7 MB each, made here.
set -euo pipefail
exe=$(realpath "$1")
data=$(realpath "$2")
runs="${3:-5}"
work=$(mktemp -d)
if [ -n "${4:-}" ]; then
    picture=$(realpath "$4")
else
    picture="$work/text_chunks.png"
    python3 - "$picture" <<'PY'
import struct, sys, zlib
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
text = chunk(b"zTXt", b"Comment\0\0" + zlib.compress(b"a" * (7 * 1024 * 1024), 9))
rows = zlib.compress(b"\0" * (1 + 8) * 40, 9)
with open(sys.argv[1], "wb") as f:
    f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 64, 40, 1, 0, 0, 0, 0)) +
            text * 1000 + chunk(b"IDAT", rows) + chunk(b"IEND", b""))
PY
fi
source "$(dirname "$0")/common/time_start.sh"
trap 'remove "$work"' EXIT

one_start() { # $1: clean | hostile; prints the seconds to the first dialog
    remove "$work/Resources" "$work/home"
    cp -r "$data" "$work/Resources"
    mkdir "$work/home"
    if [ "$1" = hostile ]; then
        mkdir -p "$work/Resources/common/backgrounds/uploaded"
        cp "$picture" "$work/Resources/common/backgrounds/uploaded/hostile.png"
        printf '%s\n' '<notifications><notification platform-specific="none" type="message"><title>Device</title><message>&lt;img src="file:///dev/ptmx"&gt;</message></notification></notifications>' \
            >"$work/Resources/notifications.xml"
    fi
    time_to_dialog "$exe" "$work/Resources" "$work/home" "$work/run.log"
}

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
