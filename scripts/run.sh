#!/usr/bin/env bash
# Builds the viewer and shows IMAGE (default: the bundled sample picture) in
# four grey levels. Installs what is missing first. Without a display the
# viewer runs headless and writes what it would show to a PNG snapshot
# (LUMAGRID_SNAPSHOT, default build/run/snapshot.png), whose path is printed.
#   scripts/run.sh [IMAGE]
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=${LUMAGRID_JOBS:-2}
build="$root/build/run"
image=${1:-"$root/data/flower.png"}

if [[ ! -f "$image" ]]; then
  echo "run.sh: no such file: $image" >&2
  exit 1
fi

"$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release \
  -DLUMAGRID_TESTS=OFF -DLUMAGRID_BENCH=OFF >/dev/null

cmake --build "$build" --target lumagrid -j "$jobs"
viewer="$build/app/lumagrid"
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" || "${LUMAGRID_HEADLESS:-}" == 1 ]]; then
  snapshot=${LUMAGRID_SNAPSHOT:-"$build/snapshot.png"}
  rm -f "$snapshot"
  LUMAGRID_HEADLESS=1 LUMAGRID_SNAPSHOT="$snapshot" "$viewer" "$image"
  echo "$snapshot"
  exit 0
fi
exec "$viewer" "$image"
