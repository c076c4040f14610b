#!/usr/bin/env bash
# The one test command: a release build with assertions, then a build with
# AddressSanitizer and UndefinedBehaviorSanitizer (clang, with the fuzz targets
# run briefly over their seeds). Each runs the whole ctest suite.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=${LUMAGRID_JOBS:-2}
"$root/scripts/setup.sh"

werror=OFF
[[ -n "${CI:-}" ]] && werror=ON

echo "== release build (assertions on)"
"$root/scripts/release_build.sh" -DLUMAGRID_WERROR=$werror -DLUMAGRID_TESTS=ON -DLUMAGRID_BENCH=ON
(cd "$root/build/release" && ctest --output-on-failure -j "$jobs") | tee "$root/build/release/ctest.log"

echo "== sanitizer build (ASan + UBSan, clang)"
cmake -S "$root" -B "$root/build/asan" -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" -DCMAKE_C_FLAGS_DEBUG="-O1 -g" \
  -DLUMAGRID_WERROR=$werror -DLUMAGRID_SANITIZE=ON -DLUMAGRID_BENCH=OFF -DLUMAGRID_FUZZ=ON >/dev/null
cmake --build "$root/build/asan" -j "$jobs"
cd "$root/build/asan"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --output-on-failure -j "$jobs" | tee "$root/build/asan/ctest.log"

# Both passes' ctest summaries, the sanitizer pass last.
echo "== summary"
for pass in release asan; do
  grep -E '^[0-9]+% tests passed' "$root/build/$pass/ctest.log" | sed "s/^/$pass: /"
done
