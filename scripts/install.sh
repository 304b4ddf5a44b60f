#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the three programs with their menu entries and icons: builds the
# Debian package (scripts/package.sh) and installs it with apt-get, as root
# or through sudo. Remove them again with: apt-get remove numlessons
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
deb=$(scripts/package.sh | tail -n 1)
source scripts/lib.sh
nl_install_deb "$deb"
