#!/usr/bin/env bash
# Times the program's start, from launch to its first dialog on screen, on
# a clean local directory and on a hostile one, runs alternating. The
# hostile one holds hostile pictures in a background folder and a kept
# notifications copy whose message shows /dev/ptmx; its first dialog is
# that notification's (the welcome dialog follows it), and a clean start's
# the welcome dialog. Prints each run, the medians and their ratio
# (hostile / clean). Needs a display: run it as
#   tests/with-display.sh bench/start_bench.sh build/Corvale.app/Contents/MacOS/Corvale \
#       build/Corvale.app/Contents/Resources [runs] [picture]
# The pictures default to two PNGs made here: one of 1,000 compressed text
# chunks that inflate to 7 MB each, and one of 64 x 64 pixels whose 31 MB
# of image data inflate to 31 GB. A picture given stands in for both.
set -euo pipefail
exe=$(realpath "$1")
data=$(realpath "$2")
runs="${3:-5}"
work=$(mktemp -d)
if [ -n "${4:-}" ]; then
    pictures=("$(realpath "$4")")
else
    pictures=("$work/text_chunks.png" "$work/inflating.png")
    python3 - "${pictures[@]}" <<'PY'
import struct, sys, zlib
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
def png(width, height, depth, idat, extra=b""):
    return (b"\x89PNG\r\n\x1a\n" +
            chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, depth, 0, 0, 0, 0)) + extra +
            chunk(b"IDAT", idat) + chunk(b"IEND", b""))
text = chunk(b"zTXt", b"Comment\0\0" + zlib.compress(b"a" * (7 * 1024 * 1024), 9))
with open(sys.argv[1], "wb") as f:
    f.write(png(64, 40, 1, zlib.compress(b"\0" * (1 + 8) * 40, 9), text * 1000))
# Zeros: after a flush, deflate writes the same bytes for each further MiB
# of them, so one piece is repeated; the checksum is the zeros' own.
packer = zlib.compressobj(9)
mib = b"\0" * (1 << 20)
first = packer.compress(mib) + packer.flush(zlib.Z_SYNC_FLUSH)
piece = packer.compress(mib) + packer.flush(zlib.Z_SYNC_FLUSH)
end = packer.flush(zlib.Z_FINISH)[:-4]
count = 30000
inflated = (count + 1) << 20
with open(sys.argv[2], "wb") as f:
    f.write(png(64, 64, 8, first + piece * count + end +
                struct.pack(">I", ((inflated % 65521) << 16) | 1)))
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
        for picture in "${pictures[@]}"; do
            cp "$picture" "$work/Resources/common/backgrounds/uploaded/hostile_$(basename "$picture")"
        done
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
