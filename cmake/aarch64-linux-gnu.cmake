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

# Without binfmt the loader must be named: qemu runs each test program with
# the cross toolchain's C library as its root.
set(CMAKE_CROSSCOMPILING_EMULATOR "qemu-aarch64;-L;/usr/aarch64-linux-gnu")
