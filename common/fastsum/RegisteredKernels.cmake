# SPDX-License-Identifier: GPL-3.0-or-later
# The table of the kernels' entries. The kernel files are found by their
# names, <Name>Kernel.cpp beside this file, each with its entry k<Name>Kernel
# (Kernels.h); the table lists those entries in the order of the names. A
# file for an instruction set that the target lacks defines its entry as
# absent, so every file is built everywhere.
#
# Included by CMakeLists.txt, which sets fastsum_kernel_files and writes the
# table into the build folder; or, for a build without CMake's project (the
# wasm benchmark), run as a script:
#   cmake -DOUT=dir/RegisteredKernels.cpp -P common/fastsum/RegisteredKernels.cmake
if(CMAKE_SCRIPT_MODE_FILE)
  file(GLOB fastsum_kernel_files "${CMAKE_CURRENT_LIST_DIR}/*Kernel.cpp")
  set(registered_kernels_out "${OUT}")
else()
  # A new kernel file makes the next build configure again.
  file(GLOB fastsum_kernel_files CONFIGURE_DEPENDS "${CMAKE_CURRENT_LIST_DIR}/*Kernel.cpp")
  set(registered_kernels_out "${CMAKE_CURRENT_BINARY_DIR}/RegisteredKernels.cpp")
endif()
list(SORT fastsum_kernel_files)
set(kernel_declarations "")
set(kernel_list "")
foreach(file IN LISTS fastsum_kernel_files)
  get_filename_component(stem "${file}" NAME_WE)
  string(APPEND kernel_declarations "extern const KernelEntry k${stem};\n")
  string(APPEND kernel_list "        &k${stem},\n")
endforeach()
configure_file("${CMAKE_CURRENT_LIST_DIR}/RegisteredKernels.cpp.in" "${registered_kernels_out}" @ONLY)
