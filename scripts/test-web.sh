#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The tests of the web site, one step after another:
#   1. the WebAssembly core against the native build, byte for byte, under
#      node (NL_EXACTNESS_LONG=1 adds the longest sum, N = 2147483647);
#   2. the three pages in each engine of NL_ENGINES (default: all three, side
#      by side):
#      Debian's chromium and firefox-esr through puppeteer-core, WebKitGTK's
#      MiniBrowser through WebKitWebDriver on an Xvfb display of its own;
#      with axe-core for accessibility (npm packages pinned by
#      web/package-lock.json; no browser is downloaded).
# Needs the native build in build/ (scripts/build.sh); builds the site
# (scripts/web.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/web.sh
echo "test-web: the site built after ${SECONDS} s"
cmake --build "${BUILD_DIR:-build}" --target exactness_dump >/dev/null
export NL_EXACTNESS_DUMP="$PWD/${BUILD_DIR:-build}/tests/web/exactness_dump"
source scripts/lib.sh
nl_npm_ci
node --test web/tests/exactness.test.mjs
echo "test-web: the core against the native build done after ${SECONDS} s; the engines' own times end their logs (duration_ms)"
browser_tests=()
for file in web/tests/*.test.mjs; do
  [ "$file" = web/tests/exactness.test.mjs ] || browser_tests+=("$file")
done
# The engines side by side, each with its files one after another: a test
# waits for its browser much of its time. Each engine's output is shown
# whole when all have ended.
rm -f build-web/webkit.log
declare -A engine_pids=()
engines=(${NL_ENGINES:-chromium firefox webkit})
for engine in "${engines[@]}"; do
  nl_background "build-web/tests-$engine.log" \
    env NL_ENGINE="$engine" node --test --test-concurrency=1 "${browser_tests[@]}"
  engine_pids[$engine]=$nl_background_pid
done
failed=()
for engine in "${engines[@]}"; do
  status=0
  wait "${engine_pids[$engine]}" || status=$?
  echo "== $engine"
  cat "build-web/tests-$engine.log"
  # A page process that crashed (WebKitWebDriver then says "session deleted
  # because of page crash or hang") is a fault of the browser on this
  # machine, not of a page: it is said in the output with what the browser
  # logged, and the engine runs once more, on its own. Any other failure, or
  # a second crash, fails the tests.
  if [ "$status" != 0 ] && grep -q "page crash or hang" "build-web/tests-$engine.log"; then
    echo "test-web: the page process of $engine crashed; its tests run once more" >&2
    grep -i "crash" build-web/webkit.log >&2 || true
    status=0
    NL_ENGINE="$engine" node --test --test-concurrency=1 "${browser_tests[@]}" || status=$?
  fi
  [ "$status" = 0 ] || failed+=("$engine")
done
if ((${#failed[@]})); then
  echo "test-web: the browser tests failed in ${failed[*]}" >&2
  exit 1
fi
