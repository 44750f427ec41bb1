#!/bin/sh
# Runs a command on an X display of its own: Xvfb picks a free display
# number itself (-displayfd), so parallel test processes never collide.
# -noreset: by default the server resets when its last client leaves and
# refuses whoever connects meanwhile, so one program started after another
# (a benchmark's starts, a web process after the window) could find no
# display.
set -u
fifo_dir=$(mktemp -d)
mkfifo "$fifo_dir/fd"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$fifo_dir/fd" 2>/dev/null &
xvfb=$!
read -r number < "$fifo_dir/fd"
rm -rf "$fifo_dir"
export DISPLAY=":$number"
export WEBKIT_DISABLE_COMPOSITING_MODE=1
export NO_AT_BRIDGE=1
"$@"
status=$?
kill "$xvfb" 2>/dev/null
wait "$xvfb" 2>/dev/null
exit $status
