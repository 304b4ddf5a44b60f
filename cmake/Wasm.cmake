# SPDX-License-Identifier: GPL-3.0-or-later
# The options of every WebAssembly build with emscripten: the core of the web
# site (the top-level CMakeLists.txt, web/core/) and the fast sums' benchmark
# (bench/wasm/run.sh, which reads them with
#   cmake -DNL_PRINT=NL_WASM_COMPILE_OPTIONS -P cmake/Wasm.cmake
# one option a line).

# Exceptions carry the floating-point errors; WebAssembly needs them asked
# for. (clang notes that WebAssembly has no floating-point exception flags;
# the layer raises its errors from the results, never from the flags.)
set(NL_WASM_COMPILE_OPTIONS -fexceptions -Wno-unsupported-floating-point-opt)
# SIMD128 (f64x2) for the fast sums' Dekker kernel; every browser that runs
# the site's modules and workers has it.
set(NL_WASM_SIMD_OPTIONS -msimd128)
set(NL_WASM_LINK_OPTIONS -fexceptions -sALLOW_MEMORY_GROWTH=1)
# A module for node: compiled as it loads, for the tests and benchmarks.
set(NL_WASM_NODE_LINK_OPTIONS -sENVIRONMENT=node -sWASM_ASYNC_COMPILATION=0)

if(NL_PRINT)
  foreach(option IN LISTS ${NL_PRINT})
    execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${option}")
  endforeach()
endif()
