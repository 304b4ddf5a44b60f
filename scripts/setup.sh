#!/usr/bin/env bash
# Installs the Debian packages that are missing. Runs apt-get as root
# (directly, or through sudo).
#   scripts/setup.sh          what building and running the programs needs
#   scripts/setup.sh --test   that, and the test, fuzzing and packaging tools
set -euo pipefail

packages=(
  build-essential g++ cmake ninja-build pkg-config
  qt6-base-dev libgl-dev libmpfr-dev fonts-dejavu-core
)
if [ "${1:-}" = --test ]; then
  packages+=(
    libgtest-dev libbenchmark-dev
    clang libclang-rt-14-dev
    xvfb xauth imagemagick xdotool x11-utils fonts-dejavu-extra
    desktop-file-utils appstream librsvg2-bin
    python3-pyatspi gir1.2-atspi-2.0 at-spi2-core dbus dbus-x11 locales
  )
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The tests also run the programs under a Czech locale, whose decimal
# separator is a comma.
if [ "${1:-}" = --test ] && ! locale -a 2>/dev/null | grep -qix 'cs_CZ.utf8'; then
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  $sudo localedef -i cs_CZ -f UTF-8 cs_CZ.UTF-8
fi
