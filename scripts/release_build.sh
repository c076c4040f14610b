#!/usr/bin/env bash
# Configures and builds build/release, the one build folder of the release
# programs that scripts/run.sh and scripts/test.sh share (optimised, with
# assertions). Arguments of the form -DNAME=VALUE go to the configuration,
# the others name the targets to build (all of them when none is named).
#   scripts/release_build.sh [-DNAME=VALUE]... [TARGET]...
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build/release"
definitions=()
targets=()
for argument in "$@"; do
  if [[ $argument == -D* ]]; then definitions+=("$argument"); else targets+=(--target "$argument"); fi
done

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_FLAGS_RELEASE="-O3" -DCMAKE_C_FLAGS_RELEASE="-O3" "${definitions[@]}" >/dev/null
cmake --build "$build" -j "${LUMAGRID_JOBS:-2}" "${targets[@]}"
