#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the three programs into build-package/ (or the folder in $BUILD_DIR;
# the build-package configuration of CMakePresets.json) and makes the Debian
# package there with CPack; the last line of the output is the package's path.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${BUILD_DIR:-build-package}"
PRESET=build-package BUILD_DIR="$build_dir" scripts/build.sh
rm -f "$build_dir"/*.deb
(cd "$build_dir" && cpack -G DEB >/dev/null)
debs=("$PWD/$build_dir"/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "package: cpack made no single .deb" >&2; exit 1; }
echo "${debs[0]}"
