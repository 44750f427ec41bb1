#!/bin/sh
# Run under with-display.sh: the display stays the same server from one
# client to the next. A mark set on the root window by one client is read by
# the next only if the server did not reset when the first one left (a
# server that resets refuses whoever connects meanwhile), and a row of
# clients started one after another all connect.
set -u
xprop -root -f CORVALE_DISPLAY_MARK 8s -set CORVALE_DISPLAY_MARK kept || { echo "no display"; exit 1; }
mark=$(xprop -root CORVALE_DISPLAY_MARK 2>&1)
case "$mark" in
  *'"kept"'*) ;;
  *) echo "the display reset after its first client left: $mark"; exit 1 ;;
esac
refused=0
for i in $(seq 50); do
  xdpyinfo >/dev/null 2>&1 || refused=$((refused + 1))
done
[ "$refused" -eq 0 ] || { echo "$refused of 50 clients found no display"; exit 1; }
echo "the display outlived its clients"
