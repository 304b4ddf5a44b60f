#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The fast sums against the plain loops in WebAssembly under node, and the
# same program built for this processor: k, N = 10^8 unless given.
#
#   bench/wasm/run.sh [k [repetitions]]
#
# Builds into build-wasm-bench/ with Debian's emscripten (em++, soft extended
# arithmetic, SIMD128; a second wasm without SIMD128 runs the scalar form) and
# the host compiler (the desktop's x87 arithmetic and its own kernel), from
# the sources of the sums alone (the wasm builds need no MPFR).
set -euo pipefail
cd "$(dirname "$0")/../.."
k="${1:-100000000}"
repetitions="${2:-3}"
out="${BUILD_DIR:-build-wasm-bench}"
mkdir -p "$out"

# The kernels' table, as the CMake build makes it; every kernel file builds
# everywhere (those for instruction sets the target lacks as absent entries).
cmake -DOUT="$out/RegisteredKernels.cpp" -P common/fastsum/RegisteredKernels.cmake
sources=(
  bench/wasm/FastSums_wasm.cpp
  common/Extended.cpp common/extended/SoftFloat80.cpp
  common/fastsum/Dispatch.cpp common/fastsum/*Kernel.cpp "$out/RegisteredKernels.cpp"
  quadsum/FastSeries.cpp quadsum/ReferenceSums.cpp
  divergo/FastHarmonic.cpp divergo/HarmonicSums.cpp
)
flags=(-std=c++20 -O2 -I. -ffp-contract=off -fno-fast-math)

# The libc++ of Debian's emscripten lacks std::bit_cast: common/BitCast.h
# supplies it. The rest of the options are those of the web site's core
# (cmake/Wasm.cmake), for node.
source scripts/lib.sh
nl_web_env
wasm_options() { cmake -DNL_PRINT="$1" -P cmake/Wasm.cmake; }
mapfile -t compile_options < <(wasm_options NL_WASM_COMPILE_OPTIONS)
mapfile -t simd_options < <(wasm_options NL_WASM_SIMD_OPTIONS)
mapfile -t link_options < <(wasm_options NL_WASM_LINK_OPTIONS)
mapfile -t node_options < <(wasm_options NL_WASM_NODE_LINK_OPTIONS)
wasm_flags=("${flags[@]}" -include common/BitCast.h -DNL_EXTENDED_SOFT=1 "${compile_options[@]}"
            "${link_options[@]}" "${node_options[@]}")
echo "building (em++ with SIMD128, em++ scalar, host)..." >&2
em++ "${wasm_flags[@]}" "${simd_options[@]}" "${sources[@]}" -o "$out/fastsums-simd.js"
em++ "${wasm_flags[@]}" "${sources[@]}" -o "$out/fastsums-scalar.js"
native=(common/NumberText.cpp common/extended/Transcendental.cpp common/exact/*.cpp)
"${CXX:-c++}" "${flags[@]}" "${sources[@]}" "${native[@]}" -lmpfr -lgmp -o "$out/fastsums-native"

echo "== WebAssembly, SIMD128 (node $(node --version))"
node "$out/fastsums-simd.js" "$k" "$repetitions"
echo "== WebAssembly, scalar form (the fast sums only)"
node "$out/fastsums-scalar.js" "$k" "$repetitions" automatic fast
echo "== this processor, native"
"$out/fastsums-native" "$k" "$repetitions"
