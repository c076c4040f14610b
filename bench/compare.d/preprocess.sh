#!/usr/bin/env bash
# Preprocessing: ours against GNU "cpp -P" on the same generated shader source
# (1 MB with includes, macros and conditionals), and our growth from 1 MB to 2 MB.
# Times are processor time (user + system), best of several runs, so that other
# work on the machine does not distort them.
set -euo pipefail

bench="$LUMAGRID_BUILD/bench/bench_shader_preprocess"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if ! command -v cpp >/dev/null; then
  sudo apt-get install -y cpp >/dev/null 2>&1 || apt-get install -y cpp >/dev/null
fi

mkdir -p "$work/src"
"$bench" --write-source "$work/src" 1

# cpp: whole process, best of 7 runs, in milliseconds.
TIMEFORMAT='%U %S'
cpp_best=""
for _ in 1 2 3 4 5 6 7; do
  t=$( { time (cd "$work/src" && cpp -P main.vsh >/dev/null); } 2>&1 )
  ms=$(awk '{printf "%.2f", ($1 + $2) * 1000}' <<<"$t")
  if [[ -z "$cpp_best" ]] || awk -v a="$ms" -v b="$cpp_best" 'BEGIN{exit !(a < b)}'; then
    cpp_best=$ms
  fi
done

# Ours: processor time per run from the benchmark, best of its repetitions.
"$bench" --benchmark_repetitions=5 --benchmark_format=csv 2>/dev/null >"$work/ours.csv"
ours() {
  grep "^\"BM_Preprocess/$1\"," "$work/ours.csv" | cut -d, -f4 | sort -g | head -1
}
ours1=$(ours 1)
ours2=$(ours 2)

printf 'cpp -P, 1 MB:        %8.2f ms\n' "$cpp_best"
printf 'lumagrid, 1 MB:      %8.2f ms\n' "$ours1"
printf 'lumagrid, 2 MB:      %8.2f ms\n' "$ours2"
awk -v c="$cpp_best" -v o="$ours1" 'BEGIN{printf "cpp / lumagrid:      %8.2f (above 1: we are faster)\n", c / o}'
awk -v a="$ours1" -v b="$ours2" 'BEGIN{printf "2 MB / 1 MB time:    %8.2f (linear: 2.0, limit 2.2)\n", b / a}'
