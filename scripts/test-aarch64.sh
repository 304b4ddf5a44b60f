#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds everything for 64-bit ARM (aarch64) with the cross toolchain and runs
# the unit and window tests under user-mode emulation (qemu-aarch64), windows
# offscreen. There the extended arithmetic is the software backend.
#
# Emulated code runs 10 to 50 times slower than native, so the long runs stay
# out: the equality runs of NL_LONG_TESTS=1, and the plain reference loops of
# quadsum at k = 2147483647 (6.4e9 software divisions, about 4 minutes even
# natively with the software arithmetic). The benchmarks are not built.
# The random shards of the transcendental steps compare their results with
# the digest of the results that the 256-bit references confirmed on the
# native builds (NL_TRANSCENDENTAL_BY_DIGEST=1): the same bits, for a
# fraction of the emulated time; a different digest runs the full check.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --aarch64
build_dir="${BUILD_DIR:-build-aarch64}"
PRESET=build-aarch64 BUILD_DIR="$build_dir" scripts/build.sh
QT_QPA_PLATFORM=offscreen NL_TRANSCENDENTAL_BY_DIGEST=1 ctest --test-dir "$build_dir" --output-on-failure -j "$(nproc)" --timeout 1500 \
  -E 'ReferenceSums\.LargestKTerminatesWithTrueDenominators'
