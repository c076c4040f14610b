#!/usr/bin/env bash
# Builds the three programs and the icons in build/release and shows IMAGE
# (default: the bundled sample picture) in four grey levels. Installs what is
# missing first.
# Without a display the viewer runs headless and writes what it would show to
# a PNG snapshot (LUMAGRID_SNAPSHOT, default build/release/snapshot.png), whose
# path is printed.
#   scripts/run.sh [IMAGE]
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build/release"
image=${1:-"$root/data/flower.png"}

if [[ ! -f "$image" ]]; then
  echo "run.sh: no such file: $image" >&2
  exit 1
fi

"$root/scripts/setup.sh"
"$root/scripts/release_build.sh" lumagrid lumagrid-asm lumagrid-info viewer_icons
viewer="$build/app/lumagrid"
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" || "${LUMAGRID_HEADLESS:-}" == 1 ]]; then
  snapshot=${LUMAGRID_SNAPSHOT:-"$build/snapshot.png"}
  rm -f "$snapshot"
  LUMAGRID_HEADLESS=1 LUMAGRID_SNAPSHOT="$snapshot" "$viewer" -- "$image"
  echo "$snapshot"
  exit 0
fi
exec "$viewer" -- "$image"
