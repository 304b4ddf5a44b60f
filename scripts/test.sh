#!/usr/bin/env bash
# Sets up, builds and runs every test:
#   1. the unit and window tests (windows offscreen),
#   2. the programs read through the accessibility interface, on a virtual
#      display (scripts/test-a11y.sh),
#   3. the same suite built with AddressSanitizer and UndefinedBehaviorSanitizer,
#   4. a short run of each fuzz target (FUZZ_SECONDS, default 60).
# QUICK=1 runs only the first step.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
export QT_QPA_PLATFORM=offscreen

scripts/build.sh
ctest --test-dir build --output-on-failure -j "$(nproc)"

if [ "${QUICK:-0}" != 1 ]; then
  echo "== accessibility"
  scripts/test-a11y.sh build

  echo "== sanitizer build"
  BUILD_DIR=build-asan scripts/build.sh -DNL_SANITIZE=ON
  ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}" \
  LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0" \
  UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
    ctest --test-dir build-asan --output-on-failure -j "$(nproc)"

  echo "== fuzzing"
  scripts/fuzz.sh
fi
