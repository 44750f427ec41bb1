# Sourced by the start benchmarks: one start of the program and the seconds
# it took to its first dialog, and the median of a column of figures.

# Both first dialogs' caption (a notification's, the welcome dialog's) is
# the program's title, alone.
caption='"Corvale - Beta 8":'

# The preview's helper processes may still be writing for a moment after
# the program ends: removes until nothing is left, the deadline only
# stopping a hang.
remove() {
    local deadline=$((SECONDS + 60))
    until rm -rf "$@" 2>/dev/null; do
        if [ $SECONDS -ge $deadline ]; then
            rm -rf "$@"
            return
        fi
        sleep 0.05
    done
}

# Starts the program $1 on the local directory $2 with HOME $3, its output
# in $4, and prints the seconds until its first dialog is on screen; then
# ends it. Fails when no dialog came.
time_to_dialog() {
    local start end
    start=$(date +%s.%N)
    HOME="$3" CORVALE_LOCAL_DIR="$2" \
        CORVALE_FEED_URL="http://127.0.0.1:9/corvale_notifications.xml" \
        "$1" >"$4" 2>&1 &
    local pid=$!
    local deadline=$((SECONDS + 600))
    until xwininfo -root -tree 2>/dev/null | grep -qF "$caption"; do
        if ! kill -0 "$pid" 2>/dev/null || [ $SECONDS -gt $deadline ]; then
            echo "no dialog" >&2
            cat "$4" >&2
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
