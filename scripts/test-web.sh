#!/usr/bin/env bash
# The tests of the web site, one step after another:
#   1. the WebAssembly core against the native build, byte for byte
#      (NL_EXACTNESS_LONG=1 adds the longest sum, N = 2147483647).
# Needs the native build in build/ (scripts/build.sh) and the module
# (scripts/web.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --build "${BUILD_DIR:-build}" --target exactness_dump >/dev/null
NL_EXACTNESS_DUMP="${BUILD_DIR:-build}/tests/web/exactness_dump" node --test web/tests/exactness.test.mjs
