#!/usr/bin/env bash
# Builds every libFuzzer target with the `fuzz` preset (clang) and runs each on its seeds for a few seconds:
# a target that no longer builds, or any crash, fails. Only the targets and what they link are built.
#
#   scripts/fuzz-ci.sh [seconds per target] [target...]
#
# Without targets, every one with seeds under fuzz/corpus/ runs in turn. The corpus each run grows is kept
# in build/fuzz/corpus/<target>/ (outside the tree), so a long session picks up where the last one ended;
# a crash leaves its input in build/fuzz/findings/.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-5}"
shift $(( $# > 0 ? 1 : 0 ))
targets=("$@")
if (( ${#targets[@]} == 0 )); then
  for seeds in fuzz/corpus/*/; do targets+=("$(basename "$seeds")"); done
fi

start=$SECONDS
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target pdv_fuzzers
echo "fuzz: targets built in $(( SECONDS - start )) s"

mkdir -p build/fuzz/findings
failed=()
for target in "${targets[@]}"; do
  grown="build/fuzz/corpus/$target"
  mkdir -p "$grown"
  echo "fuzz: $target for ${seconds} s"
  if ! "build/fuzz/fuzz/$target" -max_total_time="$seconds" -print_final_stats=1 \
       -artifact_prefix="build/fuzz/findings/$target-" "$grown" "fuzz/corpus/$target" \
       >"build/fuzz/findings/$target.log" 2>&1; then
    tail -n 60 "build/fuzz/findings/$target.log"
    failed+=("$target")
  else
    grep -E '^stat::number_of_executed_units' "build/fuzz/findings/$target.log" | sed "s/^/fuzz: $target /" || true
  fi
done

echo "fuzz: done in $(( SECONDS - start )) s"
if (( ${#failed[@]} > 0 )); then
  echo "fuzz: crashed: ${failed[*]} (inputs in build/fuzz/findings/)" >&2
  exit 1
fi
