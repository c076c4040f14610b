#!/usr/bin/env bash
# Builds the viewer and shows IMAGE (default: the bundled sample picture) in
# four grey levels. Installs what is missing first.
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

if ! cmake --build "$build" --target help | grep -qE '^\.\.\. lumagrid$'; then
  cmake --build "$build" -j "$jobs"
  echo "run.sh: the libraries are built, but the viewer (lumagrid) is not part of the build yet."
  exit 0
fi

cmake --build "$build" --target lumagrid -j "$jobs"
viewer=$(find "$build" -type f -name lumagrid -perm -u+x | head -n 1)
exec "$viewer" "$image"
