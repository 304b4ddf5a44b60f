#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages that are missing. Runs apt-get as root
# (directly, or through sudo).
#   scripts/setup.sh            what building and running the programs needs
#   scripts/setup.sh --test     that, and the test, fuzzing and packaging tools
#   scripts/setup.sh --aarch64  the aarch64 cross toolchain, the arm64 libraries
#                               the programs and tests link (Qt, GoogleTest,
#                               MPFR) and the user-mode emulator
set -euo pipefail

test_tools=0
aarch64=0
for option in "$@"; do
  case "$option" in
    --test) test_tools=1 ;;
    --aarch64) aarch64=1 ;;
    *) echo "usage: $0 [--test] [--aarch64]" >&2; exit 2 ;;
  esac
done

source "$(dirname "$0")/lib.sh"

packages=(
  build-essential g++ cmake ninja-build pkg-config
  qt6-base-dev libgl-dev libmpfr-dev
  # the fonts built into the programs (platform/CMakeLists.txt)
  fonts-dejavu-core fonts-dejavu-extra
)
if [ "$test_tools" = 1 ]; then
  packages+=(
    libgtest-dev libbenchmark-dev
    clang libclang-rt-14-dev
    xvfb xauth imagemagick xdotool x11-utils
    # fonts a desktop often has, which must not change the pictures
    fonts-urw-base35 fonts-liberation2 fonts-noto-core
    desktop-file-utils appstream librsvg2-bin lintian
    python3-pyatspi gir1.2-atspi-2.0 at-spi2-core dbus dbus-x11 locales
    orca
    # the browsers the web site is tested in (WebKitGTK's through its
    # WebDriver, on Xvfb)
    chromium firefox-esr webkit2gtk-driver
  )
fi
if [ "$aarch64" = 1 ]; then
  packages+=(
    g++-aarch64-linux-gnu qemu-user
    qt6-base-dev:arm64 libgtest-dev:arm64 libmpfr-dev:arm64
  )
  if ! dpkg --print-foreign-architectures | grep -qx arm64; then
    nl_as_root dpkg --add-architecture arm64
  fi
fi

nl_install "${packages[@]}"
if [ "$test_tools" = 1 ]; then nl_test_locales; fi
