#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Configures and builds one of the configurations of CMakePresets.json:
# `build` (the default: the default arithmetic, tests and benchmarks included,
# into build/), or the one named in $PRESET (build-soft, build-asan,
# build-aarch64, build-package). $BUILD_DIR puts it into another folder.
# Extra arguments go to the CMake configure step, e.g.
#   PRESET=build-soft scripts/build.sh
#   BUILD_DIR=build-x scripts/build.sh -DNL_SANITIZE=ON
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${PRESET:-build}"
build_dir="${BUILD_DIR:-}"
cmake --preset "$preset" ${build_dir:+-B "$build_dir"} "$@" >/dev/null
if [ -n "$build_dir" ]; then
  cmake --build "$build_dir" -j "$(nproc)"
else
  cmake --build --preset "$preset" -j "$(nproc)"
fi
