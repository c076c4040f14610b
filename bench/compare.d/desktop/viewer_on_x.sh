#!/usr/bin/env bash
# The viewer on a real X server (Xvfb, 1920 x 1080): start to first frame and
# start to exit (closed by the window manager's request at the first frame),
# for a 6000 x 4000 photo-like JPEG and a 3840 x 2160 photo-like PNG, both
# larger than the screen and so fitted to it, beside the headless run of the
# same file at full size (start to exit) and headless fitted to the same
# screen. Mean and standard deviation of ten runs each, in milliseconds. Run
# through bench/compare.sh viewer.
set -euo pipefail

: "${LUMAGRID_BUILD:?run through bench/compare.sh}"
source "$(dirname "${BASH_SOURCE[0]}")/../common/common.sh"
install_missing xvfb libx11-dev

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
work=$(mktemp -d)
xvfb_pid=""
trap '[[ -n "$xvfb_pid" ]] && kill "$xvfb_pid"; rm -rf "$work"' EXIT
viewer="$LUMAGRID_BUILD/app/lumagrid"
runs=10

cc -O2 -o "$work/first_frame" "$here/first_frame.c" -lX11
cc -O2 -o "$work/measure" "$here/../common/measure.c"

# Photo-like inputs, the headless comparison's: gradients, hard edges,
# texture and noise.
cc -O2 -o "$work/photo_like" "$here/../common/photo_like.c" -ljpeg -lpng
"$work/photo_like" 6000 4000 "$work/photo.jpg"
"$work/photo_like" 3840 2160 "$work/photo.png"

Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 100); do [[ -s "$work/display" ]] && break; sleep 0.1; done
display=":$(cat "$work/display")"

# Mean and standard deviation of each column of the lines read.
stats() {
  awk '{ for (i = 1; i <= NF; ++i) { s[i] += $i; q[i] += $i * $i } n = NF }
       END { for (i = 1; i <= n; ++i) {
               m = s[i] / NR; v = q[i] / NR - m * m
               printf "%s%.0f +- %.0f", (i > 1 ? "   " : ""), m, sqrt(v > 0 ? v : 0) }
             printf "\n" }'
}

# One run of each kind per round, so the load of a shared machine falls on
# all three alike.
headless_exit() {
  LUMAGRID_HEADLESS=1 "$work/measure" "$viewer" "$1" 2>&1 >/dev/null | awk '{ print $2 }'
}

printf '%-10s %-40s %s\n' "file" "run" "ms (mean +- sd of $runs)"
for input in photo.jpg photo.png; do
  file="$work/$input"
  : >"$work/desktop" >"$work/full" >"$work/fitted"
  for _ in $(seq $runs); do
    DISPLAY=$display LUMAGRID_HEADLESS= "$work/first_frame" "$viewer" "$file" >>"$work/desktop"
    headless_exit "$file" >>"$work/full"
    LUMAGRID_SCREEN=1920x1080 headless_exit "$file" >>"$work/fitted"
  done
  printf '%-10s %-40s %s\n' "$input" "Xvfb, fitted: first frame   exit" "$(stats <"$work/desktop")"
  printf '%-10s %-40s %s\n' "$input" "headless, full size: exit" "$(stats <"$work/full")"
  printf '%-10s %-40s %s\n' "$input" "headless, fitted (LUMAGRID_SCREEN): exit" "$(stats <"$work/fitted")"
done
