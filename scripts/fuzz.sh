#!/usr/bin/env bash
# Runs the fuzz targets for longer than CI does, from the sanitizer build
# (build/asan, as scripts/test.sh makes it; configured and built here when
# missing), one target at a time.
#   scripts/fuzz.sh [TARGET] [SECONDS]
# TARGET is a fuzz target's name (image_load_fuzz, shader_preprocess_fuzz, ...)
# or "all" (the default); SECONDS is the time per target (default 300).
# Each target works in build/fuzz/TARGET: corpus/ starts as a copy of its seed
# folders (fuzz/TARGET.seeds) and keeps what the runs find, so a later run goes
# on from there; crashes/ holds the reproducer of every crash, timeout (an
# input slower than 10 s) and out-of-memory (above 2 GB) found; log/ the
# fuzzer's output. The summary gives executions, coverage (edges, features) and
# corpus size per target. Exit status 1 when a reproducer was found: rerun it
# with build/asan/fuzz/TARGET FILE, mend the fault, and keep FILE as a seed
# and a regression test.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
target=${1:-all}
seconds=${2:-300}
jobs=${LUMAGRID_JOBS:-2}
build="$root/build/asan"
work="$root/build/fuzz"

if [[ ! "$seconds" =~ ^[0-9]+$ ]]; then
  echo "usage: scripts/fuzz.sh [TARGET|all] [SECONDS]" >&2
  exit 2
fi

all_targets() {
  find "$root/fuzz" -maxdepth 1 -name '*_fuzz.cpp' -printf '%f\n' | sed 's/\.cpp$//' | sort
}

if [[ "$target" == all ]]; then
  mapfile -t targets < <(all_targets)
elif [[ -f "$root/fuzz/$target.cpp" ]]; then
  targets=("$target")
else
  echo "fuzz.sh: no fuzz target '$target'; there are:" $(all_targets) >&2
  exit 2
fi

"$root/scripts/setup.sh"
if [[ ! -f "$build/CMakeCache.txt" ]]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" -DCMAKE_C_FLAGS_DEBUG="-O1 -g" \
    -DLUMAGRID_SANITIZE=ON -DLUMAGRID_BENCH=OFF -DLUMAGRID_FUZZ=ON >/dev/null
fi
cmake --build "$build" -j "$jobs" --target "${targets[@]}"

# Copies every file of the target's seed folders into its corpus, named by
# content so that repeated runs add nothing twice.
seed_corpus() {
  local name=$1 corpus=$2 line folder file
  [[ -f "$root/fuzz/$name.seeds" ]] || return 0
  while IFS= read -r line; do
    [[ -n "$line" ]] || continue
    folder=${line/#corpus\//tests/corpus/}
    [[ "$folder" == /* ]] || folder="$root/$folder"
    while IFS= read -r -d '' file; do
      cp "$file" "$corpus/$(sha1sum <"$file" | cut -c1-40)"
    done < <(find "$folder" -type f -print0)
  done <"$root/fuzz/$name.seeds"
}

summary=()
found=0
for name in "${targets[@]}"; do
  dir="$work/$name"
  mkdir -p "$dir/corpus" "$dir/crashes" "$dir/log"
  seed_corpus "$name" "$dir/corpus"
  before=$(ls "$dir/crashes")
  log="$dir/log/$(date -u +%Y%m%dT%H%M%SZ).log"
  echo "== $name for $seconds s (log: $log)"
  status=0
  LUMAGRID_HEADLESS=1 "$build/fuzz/$name" -max_total_time="$seconds" -timeout=10 \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$dir/crashes/" \
    "$dir/corpus" >"$log" 2>&1 || status=$?
  reproducers=$(comm -13 <(echo "$before") <(ls "$dir/crashes") | sed '/^$/d')
  new=$(grep -c . <<<"$reproducers" || true)
  [[ $status -eq 0 && $new -eq 0 ]] || found=1
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  progress=$(grep -E '^#[0-9]+' "$log" | tail -1 || true)
  cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$progress")
  ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$progress")
  corp=$(sed -n 's/.* corp: \([0-9]*\).*/\1/p' <<<"$progress")
  summary+=("$(printf '%-26s %12s %8s %8s %8s %8s' "$name" "${execs:-?}" "${cov:-?}" \
    "${ft:-?}" "${corp:-?}" "$new")")
  for file in $reproducers; do echo "   found: $dir/crashes/$file"; done
  [[ $status -eq 0 || $new -gt 0 ]] || echo "   the fuzzer failed (status $status): see $log"
done

echo "== summary ($seconds s per target)"
printf '%-26s %12s %8s %8s %8s %8s\n' target executions cov ft corpus found
printf '%s\n' "${summary[@]}"
exit $found
