#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The histories of quadsum's series sums and divergo's order of summation
# against their commands at k, N = 10^6 and 10^8: in WebAssembly under node
# (the core's compilation: the web build's GMP, MPFR and options), then
# natively (history_benchmarks, Release), each with its table of the ratios
# history/command.
#
#   bench/wasm/history.sh [repetitions]
#
# CPU runs the native benchmarks under `taskset -c $CPU` (default 5).
set -euo pipefail
cd "$(dirname "$0")/../.."
repetitions="${1:-3}"
cpu="${CPU:-5}"
source scripts/lib.sh
nl_web_env

echo "building (em++, the web core's configuration; native Release)..." >&2
scripts/web-deps.sh build-web/deps
emcmake cmake -S . -B build-web/core -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DNL_WEB_DEPS="$PWD/build-web/deps/prefix" >/dev/null
cmake --build build-web/core --target nlhistory-bench -j3 >/dev/null
cmake --preset build -B build-release -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-release --target history_benchmarks -j3 >/dev/null

echo "== WebAssembly (node $(node --version))"
taskset -c "$cpu" node build-web/core/tests/web/nlhistory-bench.js "$repetitions"
echo "== this processor, native"
taskset -c "$cpu" build-release/bench/history_benchmarks \
  --benchmark_filter='^(quadsum|order)/' --benchmark_repetitions="$repetitions"
