#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# In the browser, quadsum and divergo at k = N = 10^8 with the core's default
# kernel against the plain reference loop, in the same page (through the test
# build of the core, which can change its kernel); and the same
# commands natively with this processor's fastest kernel (the benchmarks of
# the default build), before and after the browser:
#   scripts/web-bench.sh [k_or_N] [repeats]
set -euo pipefail
cd "$(dirname "$0")/.."
[ -f build-web/site/core/nlcore.wasm ] && [ -f build-web/test-core/nlcore-test.wasm ] || scripts/web.sh
source scripts/lib.sh
nl_npm_ci
cmake --preset build >/dev/null
cmake --build build --target benchmarks -j "$(nproc)" >/dev/null
node web/tests/bench.mjs "$@"
