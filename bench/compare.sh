#!/usr/bin/env bash
# Runs every side-by-side comparison in bench/compare.d/ in one go: each script
# measures ours and the peers on the same inputs and prints the ratios.
# Usage: bench/compare.sh [NAME...]   (NAME: a script's name without .sh)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build/bench"
"$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O3 -DNDEBUG" \
  -DLUMAGRID_TESTS=OFF -DLUMAGRID_BENCH=ON >/dev/null
cmake --build "$build" -j "${LUMAGRID_JOBS:-2}" >/dev/null

export LUMAGRID_ROOT="$root" LUMAGRID_BUILD="$build" LUMAGRID_HEADLESS=1
shopt -s nullglob
if (($#)); then
  scripts=()
  for name in "$@"; do scripts+=("$root/bench/compare.d/$name.sh"); done
else
  scripts=("$root"/bench/compare.d/*.sh)
fi
for script in "${scripts[@]}"; do
  echo "== $(basename "$script" .sh)"
  bash "$script"
done
