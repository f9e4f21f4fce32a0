#!/usr/bin/env bash
# Plays roadguard in a real window on the X display, as a person would with a
# mouse: waits for the menu, resizes the window, clicks PLAY where the resized
# menu shows it, drags, hides the window and shows it again, and quits the way closing the window does (SIGTERM,
# which SDL turns into a quit). The game records its play and writes its last
# snapshot and its report into DIR.
# Usage: play-in-window.sh BINARY DIR WIDTH HEIGHT PLAY_X PLAY_Y
set -euo pipefail
bin=$1 dir=$2 width=$3 height=$4 playX=$5 playY=$6
record="$dir/played.jsonl"

"$bin" --save "$dir/played.db" --record "$record" --report "$dir/played-report.json" \
  --dump "$dir/played.json" --dump-at 1000000 >"$dir/played.log" 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT

count() { grep -c -- "$1" "$record" 2>/dev/null || true; }

# Waits until the recording has at least N lines matching PATTERN (frames run at
# the machine's pace, so wait on the game, not on the clock).
wait_for() {
  local pattern=$1 count=$2
  for _ in $(seq 600); do
    [ "$(count "$pattern")" -ge "$count" ] && return 0
    kill -0 "$pid" 2>/dev/null || { echo "the game ended early" >&2; return 1; }
    sleep 0.1
  done
  echo "timed out waiting for $count lines of $pattern" >&2
  return 1
}
# Waits for N more frames.
wait_frames() { wait_for '"frame"' $(($(count '"frame"') + $1)); }

wid=$(timeout 30 xdotool search --sync --name '^Roadguard$' | head -1)
wait_frames 30
xdotool windowsize "$wid" "$width" "$height"
# The game's screen is the part of the window it draws in: wait for its height.
wait_for "\"height\": $height}" 1
wait_frames 30
xdotool mousemove --window "$wid" "$playX" "$playY" click 1
wait_for '"up"' 1
wait_frames 30
xdotool mousemove --window "$wid" $((width / 2)) $((height / 2)) mousedown 1
for i in $(seq 1 12); do
  xdotool mousemove --window "$wid" $((width / 2 - i * 8)) $((height / 2 + i * 3))
  sleep 0.03
done
xdotool mouseup 1
# On past the level's intro, so the drag and the level show in the snapshot.
wait_frames 200
# Hidden (as minimising does without a window manager to ask), the game draws and runs
# no frames at all; shown again, it goes on.
xdotool windowunmap --sync "$wid"
sleep 0.5
before=$(count '"frame"')
sleep 1
after=$(count '"frame"')
if [ "$after" -ne "$before" ]; then
  echo "a hidden window ran $((after - before)) frames in a second" >&2
  exit 1
fi
xdotool windowmap --sync "$wid"
wait_frames 30
kill -TERM "$pid"
wait "$pid"
