# SPDX-License-Identifier: GPL-3.0-or-later
# Cross build for 64-bit ARM Linux with Debian's aarch64 toolchain and its
# multiarch libraries (qt6-base-dev:arm64, libgtest-dev:arm64,
# libmpfr-dev:arm64). Test programs run through user-mode emulation.
#
#   cmake -S . -B build-aarch64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

# Libraries and headers of the target only; programs (moc, rcc) of the host.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)

# qemu runs each test program with the arm64 system's own loader,
# /lib/ld-linux-aarch64.so.1 from libc6:arm64, the same package as the C
# library the arm64 Qt libraries load. The loader and the C library share
# private data structures and must come from one build: with
# -L /usr/aarch64-linux-gnu qemu took the cross toolchain's older loader
# (libc6-arm64-cross) while libc.so.6 still came from /lib/aarch64-linux-gnu,
# and pthread_create could loop endlessly looking for a cached thread stack
# (seen when Qt's raster engine started its painting threads for a grid with
# scroll bars).
# "-L /" keeps every path as it is, whatever QEMU_LD_PREFIX says.
set(CMAKE_CROSSCOMPILING_EMULATOR "qemu-aarch64;-L;/")
