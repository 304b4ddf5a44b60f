#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets up, builds and runs every test:
#   1. the unit and window tests (windows offscreen), with the x87 arithmetic
#      on x86 (the software arithmetic elsewhere), under a font configuration
#      that sees none of the machine's fonts, only those the programs bring;
#      then the tests of the windows and pictures again under the machine's
#      fonts,
#   2. the programs read through the accessibility interface, on a virtual
#      display (scripts/test-a11y.sh),
#   3. the web site: the WebAssembly core against the native build, the pages
#      in Chromium, Firefox and WebKit (scripts/test-web.sh),
#   4. on x86: the same suite with the software extended arithmetic
#      (-DNL_EXTENDED=soft), which must give the same digits; built before
#      the web site, its tests run beside the web tests,
#   5. the same suite built with AddressSanitizer and UndefinedBehaviorSanitizer,
#   6. on x86: the suite cross-built for aarch64 and run under emulation
#      (scripts/test-aarch64.sh),
#   7. the Debian package: made from the programs of step 1, validated,
#      installed, its programs started, removed (scripts/test-package.sh;
#      needs root or sudo),
#   8. beside step 7, a short run of each fuzz target (FUZZ_SECONDS, default
#      60), as many side by side as there are processors.
# QUICK=1 runs only the first step. Each configuration is built once, and
# the steps after its tests use that build.
# The web site's GMP and MPFR build in the background from the start, beside
# the native builds and tests (their configure scripts run one process at a
# time and would leave a processor idle on their own).
# Every step prints its time, and the end a table of them.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh
nl_on_exit nl_steps_done

nl_step "set-up"
scripts/setup.sh --test
export QT_QPA_PLATFORM=offscreen
x86=0
case "$(uname -m)" in x86_64|i?86) x86=1 ;; esac

# The test suites run under a font configuration that sees only the fonts the
# programs bring; the windows and pictures are also tested under the
# machine's own fonts, where they must come out the same.
bundled_fonts=(env FONTCONFIG_FILE="$PWD/tests/pictures/bundled-fonts-only.conf")

# ctest starts the tests that took longest first, as its record of the
# last run in a build folder says; the other configurations have the same
# tests, so the first build's record orders theirs too (the longest test
# then runs beside the others rather than alone at the end).
test_order_from_build() {  # DIR
  local record=Testing/Temporary/CTestCostData.txt
  if [ -f "build/$record" ] && [ ! -f "$1/$record" ]; then
    mkdir -p "$1/Testing/Temporary"
    cp "build/$record" "$1/$record"
  fi
}

if [ "${QUICK:-0}" != 1 ]; then
  # GMP and MPFR for WebAssembly: mostly their configure scripts, one
  # process at a time, so they run beside the native builds and tests, at
  # the same priority, and no processor waits while only they run. The web
  # step waits for them. (A process group of its own, to be ended as a
  # whole.)
  mkdir -p build-web
  nl_background build-web/deps.log scripts/web.sh --deps-only
  web_deps_pid=$nl_background_pid
fi

nl_step "build (x87 arithmetic on x86)"
scripts/build.sh
nl_step "tests"
"${bundled_fonts[@]}" ctest --test-dir build --output-on-failure -j "$(nproc)"
nl_step "the windows and pictures under the machine's fonts"
ctest --test-dir build --output-on-failure -j "$(nproc)" \
  -R '^(platform\.|eulerlim\.(windows|Canvas|AxisDetails)|quadsum_window_tests|divergo_window_tests|pictures)'

if [ "${QUICK:-0}" != 1 ]; then
  nl_step "accessibility"
  scripts/test-a11y.sh build

  # The software arithmetic is built while GMP and MPFR still build; its
  # tests (their longest, quadsum's reference loops at the largest k, takes
  # some minutes with the software arithmetic) then run beside the web
  # tests, which wait for the browsers much of their time. Their output is
  # shown when they end (in a process group of their own, to be ended as a
  # whole).
  soft_tests_pid=""
  if [ "$x86" = 1 ]; then
    nl_step "build (software extended arithmetic)"
    PRESET=build-soft scripts/build.sh
    test_order_from_build build-soft
    nl_background build-soft/tests.log \
      "${bundled_fonts[@]}" ctest --test-dir build-soft --output-on-failure -j "$(nproc)"
    soft_tests_pid=$nl_background_pid
  fi

  nl_step "web site: GMP and MPFR (started in the background)"
  wait "$web_deps_pid" || { cat build-web/deps.log >&2; echo "test: the WebAssembly GMP and MPFR failed" >&2; exit 1; }
  if [ -n "$soft_tests_pid" ]; then
    nl_step "web site: build and tests, the tests of the software arithmetic beside them"
  else
    nl_step "web site: build and tests"
  fi
  scripts/test-web.sh

  if [ -n "$soft_tests_pid" ]; then
    nl_step "tests (software extended arithmetic): the rest of their time"
    soft_status=0
    wait "$soft_tests_pid" || soft_status=$?
    cat build-soft/tests.log
    [ "$soft_status" = 0 ] || { echo "test: the tests of the software arithmetic failed" >&2; exit 1; }
  fi

  nl_step "build (sanitizers)"
  PRESET=build-asan scripts/build.sh
  nl_step "tests (sanitizers)"
  test_order_from_build build-asan
  ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}" \
  LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0" \
  UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
    "${bundled_fonts[@]}" ctest --test-dir build-asan --output-on-failure -j "$(nproc)"

  if [ "$x86" = 1 ]; then
    nl_step "aarch64: cross build, tests under emulation"
    test_order_from_build build-aarch64
    "${bundled_fonts[@]}" scripts/test-aarch64.sh
  fi

  # The fuzz targets run for a fixed time each, beside the package check,
  # which waits for apt-get and for its windows much of its time. Their
  # packages are installed first, so that apt-get never runs twice at once.
  nl_step "fuzzing: its packages"
  scripts/fuzz.sh --install-only
  nl_step "installation and package (from build/), the fuzz targets beside it"
  mkdir -p build-fuzz
  nl_background build-fuzz/fuzz.log scripts/fuzz.sh
  fuzz_pid=$nl_background_pid
  scripts/test-package.sh build

  nl_step "fuzzing: the rest of its time"
  fuzz_status=0
  wait "$fuzz_pid" || fuzz_status=$?
  cat build-fuzz/fuzz.log
  [ "$fuzz_status" = 0 ] || { echo "test: fuzzing failed (its output above)" >&2; exit 1; }
fi
