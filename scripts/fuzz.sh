#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the libFuzzer targets with clang and runs each for a while.
#   scripts/fuzz.sh            a short run: 60 seconds a target
#   FUZZ_SECONDS=600 scripts/fuzz.sh    the long run
#   scripts/fuzz.sh --install-only      installs what it needs, runs nothing
# Each target starts from its seed corpus in fuzz/corpus/<target>/; what it
# finds new goes to a scratch folder, and a failing input is left in
# build-fuzz/ as crash-*, leak-* or timeout-*.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh
nl_install clang libclang-rt-14-dev cmake ninja-build libmpfr-dev
# --install-only: the packages alone (for a caller that runs the fuzz
# targets beside a step that installs packages itself).
[ "${1:-}" = --install-only ] && exit 0
seconds="${FUZZ_SECONDS:-60}"
build_dir=build-fuzz
CXX=clang++ cmake -S fuzz -B "$build_dir" -G Ninja >/dev/null
cmake --build "$build_dir" -j "$(nproc)"
# The targets run side by side, as many at once as there are processors:
# each runs on one, for its full time.
jobs="${FUZZ_JOBS:-$(nproc)}"
# run TARGET: one target's run; its output is in build-fuzz/TARGET.log.
run() {
  local target=$1 work seeds result=0
  work=$(mktemp -d)
  seeds="$PWD/fuzz/corpus/$target"
  mkdir -p "$seeds"
  (cd "$build_dir" && "./$target" -max_total_time="$seconds" -print_final_stats=1 \
      -timeout=10 -rss_limit_mb=4096 "$work" "$seeds" >"$target.log" 2>&1) || result=$?
  rm -rf "$work"
  return $result
}
targets=()
for target in FuzzParseInt FuzzFormatInteger FuzzFormatGeneral FuzzFormatFixed FuzzReal48 ${FUZZ_EXTRA_TARGETS:-}; do
  [ -x "$build_dir/$target" ] && targets+=("$target")
done
echo "fuzzing ${targets[*]}: ${seconds}s each, $jobs at a time"
status=0
declare -A pids=()
report() {  # TARGET STATUS
  local log="$build_dir/$1.log"
  if [ "$2" = 0 ]; then
    echo "== $1: ${seconds}s"
    grep -E '^#[0-9]+.*DONE|stat::number_of_executed_units|stat::average_exec_per_sec' "$log" || true
  else
    echo "== $1 FAILED:"; tail -n 40 "$log"
    status=1
  fi
}
for target in "${targets[@]}"; do
  while [ "${#pids[@]}" -ge "$jobs" ]; do
    for t in "${!pids[@]}"; do
      if ! kill -0 "${pids[$t]}" 2>/dev/null; then
        result=0; wait "${pids[$t]}" || result=$?
        unset "pids[$t]"
        report "$t" "$result"
      fi
    done
    [ "${#pids[@]}" -ge "$jobs" ] && sleep 1
  done
  run "$target" &
  pids[$target]=$!
done
for t in "${!pids[@]}"; do
  result=0; wait "${pids[$t]}" || result=$?
  report "$t" "$result"
done
exit $status
