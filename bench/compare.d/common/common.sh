# Shared by the side-by-side scripts: package installation, the measuring
# wrapper and our own decoder. Source it; it expects $work.

install_missing() {  # Debian packages, installed only when missing
  local missing=() package
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
      missing+=("$package")
  done
  ((${#missing[@]})) || return 0
  local sudo_cmd=()
  [[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends \
    "${missing[@]}" >/dev/null
}

build_common() {
  local here
  here=$(dirname "${BASH_SOURCE[0]}")
  cc -O2 -o "$work/measure" "$here/measure.c"
  c++ -std=c++20 -O2 -I"$LUMAGRID_ROOT" -o "$work/ours" "$here/ours_decode.cpp" \
    "$LUMAGRID_BUILD/image/liblumagrid_image.a" "$LUMAGRID_BUILD/pixel/liblumagrid_pixel.a" \
    "$LUMAGRID_BUILD/include/liblumagrid_common.a" "$LUMAGRID_BUILD/platform/liblumagrid_platform.a" \
    -ljpeg -lpng -lz
}

# Whole processes, one decode each, the best of seven runs: prints
# "cpu_ms wall_ms peak_kb". CPU time (user + system) is the figure compared,
# since the machine is shared; wall time and peak memory are printed beside it.
best_process() {
  local _
  for _ in 1 2 3 4 5 6 7; do
    "$work/measure" "$@" 2>&1 >/dev/null
  done | awk '{ if (NR == 1 || $1 < cpu) cpu = $1
                if (NR == 1 || $2 < wall) wall = $2
                if (NR == 1 || $3 < peak) peak = $3 }
              END { printf "%.1f %.1f %d\n", cpu, wall, peak }'
}
