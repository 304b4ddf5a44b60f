#!/usr/bin/env bash
# Installs the aarch64 cross toolchain, the arm64 libraries the programs and
# tests link (Qt, GoogleTest, MPFR) and the user-mode emulator, if missing.
# Runs apt-get as root (directly, or through sudo).
set -euo pipefail

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi

packages=(
  g++-aarch64-linux-gnu qemu-user
  qt6-base-dev:arm64 libgtest-dev:arm64 libmpfr-dev:arm64
)

if ! dpkg --print-foreign-architectures | grep -qx arm64; then
  $sudo dpkg --add-architecture arm64
  $sudo apt-get update -qq
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
