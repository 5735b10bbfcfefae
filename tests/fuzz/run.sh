#!/usr/bin/env bash
# Builds the fuzz targets with clang into build-fuzz/ and runs them.
#   tests/fuzz/run.sh [seconds]   runs each target that long (default 30); the corpus grows in
#                                 build-fuzz/tests/fuzz/corpus-<name> from one run to the next
#   tests/fuzz/run.sh --ctest     the short CTest runs from the seeds alone, as CI does
# Whatever a target finds is saved as build-fuzz/tests/fuzz/crash-* (or leak-, timeout-);
# run the target with that file as its argument to see it again.
set -euo pipefail
cd "$(dirname "$0")/../.."
dir=${ORVANTA_FUZZ_BUILD:-build-fuzz}
cmake -S . -B "$dir" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DORVANTA_FUZZ=ON -DORVANTA_TESTS=OFF -DORVANTA_BENCH=OFF >/dev/null
ninja -C "$dir" fuzzers

if [ "${1:-}" = "--ctest" ]; then
  exec ctest --test-dir "$dir" -L fuzz --output-on-failure
fi

seconds=${1:-30}
out="$dir/tests/fuzz"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp" UBSAN_OPTIONS=print_stacktrace=1
# A rebuilt seed pair has a new build id: inputs kept from an older pair no longer match the
# file they are opened with, so that corpus starts again from the seeds.
pair_sum=$(cat "$out/seeds/pair/data.EDB" "$out/seeds/pair/data.EDT" | md5sum | cut -d' ' -f1)
if [ "$(cat "$out/corpus-database.pair" 2>/dev/null)" != "$pair_sum" ]; then
  rm -rf "$out/corpus-database"
  echo "$pair_sum" > "$out/corpus-database.pair"
fi
failed=()
for name in ini database flag; do
  mkdir -p "$out/corpus-$name"
  echo "== fuzz_$name for ${seconds}s"
  "$out/fuzz_$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
    -print_final_stats=1 -artifact_prefix="$out/" "$out/corpus-$name" "$out/seeds/corpus/$name" \
    || failed+=("fuzz_$name")
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "== failed: ${failed[*]}; see $out/crash-* (or leak-, timeout-, oom-)"
  exit 1
fi
echo "== no findings"
