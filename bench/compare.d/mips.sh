#!/usr/bin/env bash
# The copier against stb_image_resize: a box-filtered 4096 x 4096 RGBA8 mip
# chain and a triangle-filtered 4096 -> 1024 reduction, processor time.
set -euo pipefail
root=${LUMAGRID_ROOT:?} build=${LUMAGRID_BUILD:?}
source "$(dirname "${BASH_SOURCE[0]}")/common/common.sh"
install_missing libstb-dev
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cc -O3 -o "$work/stb_resize_peer" "$root/bench/compare.d/peers/stb_resize_peer.c" -lm
"$work/stb_resize_peer" | tee "$work/peer.txt"
"$build/bench/bench_pixel_copy" --benchmark_format=csv 2>/dev/null | tee "$work/ours.csv" | grep -v '^name'
ours() { awk -F, -v n="\"$1\"" '$1 == n { printf "%.1f", $4 }' "$work/ours.csv"; }  # cpu_time, in ms
peer() { awk -v n="$1" '$1 == n { print $2 }' "$work/peer.txt"; }
box=$(ours BM_GenerateMipLevelsBox) plain=$(ours BM_PlainBoxChain) tent=$(ours BM_TentScaleQuarter)
echo "box chain: ours ${box} ms, plain loop ${plain} ms (ratio $(echo "$box / $plain" | bc -l | cut -c1-4)), stb ${peer_box:=$(peer stb_box_chain_ms)} ms (ratio $(echo "$box / $peer_box" | bc -l | cut -c1-4))"
echo "triangle 4096->1024: ours ${tent} ms, stb ${peer_tri:=$(peer stb_triangle_ms)} ms (ratio $(echo "$tent / $peer_tri" | bc -l | cut -c1-4))"
