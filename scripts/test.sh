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
#      in headless chromium (scripts/test-web.sh),
#   4. on x86: the same suite with the software extended arithmetic
#      (-DNL_EXTENDED=soft), which must give the same digits,
#   5. the same suite built with AddressSanitizer and UndefinedBehaviorSanitizer,
#   6. on x86: the suite cross-built for aarch64 and run under emulation
#      (scripts/test-aarch64.sh),
#   7. the Debian package: built, validated, installed, its programs started,
#      removed (scripts/test-package.sh; needs root or sudo),
#   8. a short run of each fuzz target (FUZZ_SECONDS, default 60).
# QUICK=1 runs only the first step.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --test
export QT_QPA_PLATFORM=offscreen
x86=0
case "$(uname -m)" in x86_64|i?86) x86=1 ;; esac

# The test suites run under a font configuration that sees only the fonts the
# programs bring; the windows and pictures are also tested under the
# machine's own fonts, where they must come out the same.
bundled_fonts=(env FONTCONFIG_FILE="$PWD/tests/pictures/bundled-fonts-only.conf")

scripts/build.sh
"${bundled_fonts[@]}" ctest --test-dir build --output-on-failure -j "$(nproc)"
echo "== the windows and pictures under the machine's fonts"
ctest --test-dir build --output-on-failure -j "$(nproc)" \
  -R '^(platform\.|eulerlim\.(windows|Canvas|AxisDetails)|quadsum_window_tests|divergo_window_tests|pictures)'

if [ "${QUICK:-0}" != 1 ]; then
  echo "== accessibility"
  scripts/test-a11y.sh build

  echo "== web site"
  scripts/test-web.sh

  if [ "$x86" = 1 ]; then
    echo "== software extended arithmetic"
    PRESET=build-soft scripts/build.sh
    "${bundled_fonts[@]}" ctest --test-dir build-soft --output-on-failure -j "$(nproc)"
  fi

  echo "== sanitizer build"
  PRESET=build-asan scripts/build.sh
  ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}" \
  LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0" \
  UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
    "${bundled_fonts[@]}" ctest --test-dir build-asan --output-on-failure -j "$(nproc)"

  if [ "$x86" = 1 ]; then
    echo "== aarch64 under emulation"
    "${bundled_fonts[@]}" scripts/test-aarch64.sh
  fi

  echo "== installation and package"
  scripts/test-package.sh

  echo "== fuzzing"
  scripts/fuzz.sh
fi
