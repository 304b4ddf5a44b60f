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

sources=(
  bench/wasm/FastSums_wasm.cpp
  common/Extended.cpp common/extended/SoftFloat80.cpp
  common/fastsum/Dispatch.cpp common/fastsum/PortableKernel.cpp common/fastsum/DekkerKernel.cpp
  quadsum/FastSeries.cpp quadsum/ReferenceSums.cpp
  divergo/FastHarmonic.cpp divergo/HarmonicSums.cpp
)
flags=(-std=c++20 -O2 -I. -ffp-contract=off -fno-fast-math)

# The libc++ of Debian's emscripten lacks std::bit_cast; common/BitCast.h,
# where the tree has it, supplies it, else a copy of the same few lines.
shim="$out/BitCast.h"
if [[ -f common/BitCast.h ]]; then
  shim=common/BitCast.h
else
  cat > "$shim" <<'SHIM'
#pragma once
#include <version>
#include <bit>
#if !defined(__cpp_lib_bit_cast)
#include <type_traits>
namespace std {
template <class To, class From>
    requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> && is_trivially_copyable_v<From>)
constexpr To bit_cast(const From& from) noexcept { return __builtin_bit_cast(To, from); }
}  // namespace std
#endif
SHIM
fi

export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
wasm_flags=("${flags[@]}" -include "$shim" -DNL_EXTENDED_SOFT=1 -fexceptions -sWASM_ASYNC_COMPILATION=0
            -sENVIRONMENT=node -sALLOW_MEMORY_GROWTH=1)
echo "building (em++ with SIMD128, em++ scalar, host)..." >&2
em++ "${wasm_flags[@]}" -msimd128 "${sources[@]}" -o "$out/fastsums-simd.js"
em++ "${wasm_flags[@]}" "${sources[@]}" -o "$out/fastsums-scalar.js"
native=(common/NumberText.cpp common/extended/Transcendental.cpp common/exact/*.cpp)
if [[ "$(uname -m)" == x86_64 ]]; then
  native+=(common/fastsum/Avx2Kernel.cpp common/fastsum/Avx512Kernel.cpp common/fastsum/X86FmaKernel.cpp)
fi
"${CXX:-c++}" "${flags[@]}" "${sources[@]}" "${native[@]}" -lmpfr -lgmp -o "$out/fastsums-native"

echo "== WebAssembly, SIMD128 (node $(node --version))"
node "$out/fastsums-simd.js" "$k" "$repetitions"
echo "== WebAssembly, scalar form (the fast sums only)"
node "$out/fastsums-scalar.js" "$k" "$repetitions" automatic fast
echo "== this processor, native"
"$out/fastsums-native" "$k" "$repetitions"
