#!/usr/bin/env bash
# Configures and builds everything, the tests and benchmarks included, into
# build/ (or the folder in $BUILD_DIR). Extra arguments go to the CMake
# configure step.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${BUILD_DIR:-build}"
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNL_BUILD_TESTS=ON "$@" >/dev/null
cmake --build "$build_dir" -j "$(nproc)"
