#!/bin/sh
# A second start under the same user says so and ends; the first one keeps
# running, and ends cleanly when its welcome dialog is closed.
# Usage: single_instance.sh <executable> <data folder> <send_escape tool>
set -u
exe="$1"; data="$2"; escape="$3"
work=$(mktemp -d)
first=
trap '[ -n "$first" ] && kill $first 2>/dev/null; rm -rf "$work"' EXIT
cp -r "$data" "$work/Resources"
mkdir "$work/home"
export HOME="$work/home" CORVALE_LOCAL_DIR="$work/Resources"
# The notifications fetch stays on this machine: a closed local port.
export CORVALE_FEED_URL="http://127.0.0.1:9/corvale_notifications.xml"

"$exe" >"$work/first.log" 2>&1 &
first=$!
# The first instance takes its lock first thing: a file in HOME that holds
# its process number. Waiting for that file, not for a while, keeps a busy
# machine from starting the second one before the first holds the lock.
deadline=$(($(date +%s) + 60))
until grep -qsx "$first" "$HOME"/Corvale-*; do
  kill -0 $first || { echo "first instance did not stay up"; cat "$work/first.log"; exit 1; }
  [ "$(date +%s)" -lt $deadline ] || { echo "first instance took no lock in a minute"; exit 1; }
  sleep 0.1
done

timeout 30 "$exe" >"$work/second.log" 2>&1
status=$?
grep -q "This program is already running." "$work/second.log" || { echo "no message:"; cat "$work/second.log"; exit 1; }
[ $status -ne 0 ] && [ $status -ne 124 ] || { echo "second instance exit status $status"; exit 1; }
kill -0 $first || { echo "first instance ended"; exit 1; }

# Escape closes the splash screen, then the welcome dialog, which ends the
# program; it must end by itself, with status 0 (a crash on the way out
# would show here). Each Escape goes to the window the program shows then
# (none yet: the tool says so and the next round tries again), until the
# program has ended; the deadline only stops a hang.
deadline=$(($(date +%s) + 60))
while kill -0 $first 2>/dev/null; do
  if [ "$(date +%s)" -ge $deadline ]; then
    echo "first instance still runs after Escape on its welcome dialog"
    exit 1
  fi
  "$escape" $first 2>/dev/null || true
  sleep 0.2
done
wait $first
status=$?
first=
[ $status -eq 0 ] || { echo "first instance ended with status $status"; cat "$work/first.log"; exit 1; }
echo "1 passed, 0 failed"
