#!/usr/bin/env bash
# Installs the Debian packages Lumagrid builds, tests, packages and runs with,
# when missing. One line per step; apt's own output goes to build/setup.log and
# is shown (its last lines) only when a step fails.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
log="$root/build/setup.log"

packages=(build-essential cmake pkg-config clang libclang-rt-14-dev
  libsdl2-dev libjpeg-dev libpng-dev zlib1g-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  xvfb libx11-dev xdotool
  file dpkg-dev groff-base man-db desktop-file-utils)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" \
    || missing+=("$package")
done
((${#missing[@]})) || exit 0

sudo_cmd=()
[[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
mkdir -p "$(dirname "$log")"
: >"$log"

# Runs one apt-get step with its output in the log; on failure prints the
# log's tail and apt-get's exit status, and ends the script with that status.
step() {
  local what=$1
  shift
  echo "$what"
  local status=0
  "${sudo_cmd[@]}" apt-get "$@" >>"$log" 2>&1 || status=$?
  if ((status != 0)); then
    echo "setup.sh: apt-get $1 failed with exit status $status; the end of $log:" >&2
    tail -n 20 "$log" >&2
    exit "$status"
  fi
}

step "updating the package lists" update
step "installing: ${missing[*]}" install -y --no-install-recommends "${missing[@]}"
