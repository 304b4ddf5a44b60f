#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the libFuzzer targets with clang and runs each for a while.
#   scripts/fuzz.sh            a short run: 60 seconds a target
#   FUZZ_SECONDS=600 scripts/fuzz.sh    the long run
# Each target starts from its seed corpus in fuzz/corpus/<target>/; what it
# finds new goes to a scratch folder, and a failing input is left in
# build-fuzz/ as crash-*, leak-* or timeout-*.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${FUZZ_SECONDS:-60}"
build_dir=build-fuzz
CXX=clang++ cmake -S fuzz -B "$build_dir" -G Ninja >/dev/null
cmake --build "$build_dir" -j "$(nproc)"
status=0
for target in FuzzParseInt FuzzFormatInteger FuzzFormatGeneral FuzzFormatFixed FuzzReal48 ${FUZZ_EXTRA_TARGETS:-}; do
  [ -x "$build_dir/$target" ] || continue
  work=$(mktemp -d)
  seeds="$PWD/fuzz/corpus/$target"
  mkdir -p "$seeds"
  log="$build_dir/$target.log"
  echo "== $target: ${seconds}s"
  if (cd "$build_dir" && "./$target" -max_total_time="$seconds" -print_final_stats=1 \
        -timeout=10 -rss_limit_mb=4096 "$work" "$seeds" >"$target.log" 2>&1); then
    grep -E '^#[0-9]+.*DONE|stat::number_of_executed_units|stat::average_exec_per_sec' "$log" || true
  else
    echo "$target FAILED:"; tail -n 40 "$log"
    status=1
  fi
  rm -rf "$work"
done
exit $status
