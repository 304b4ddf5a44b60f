#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the Debian package with CPack; the last line of the output is the
# package's path.
#   scripts/package.sh        builds the three programs into build-package/
#                             (or the folder in $BUILD_DIR; the build-package
#                             configuration of CMakePresets.json) first
#   scripts/package.sh DIR    packages the build already configured in DIR
#                             (scripts/test.sh uses the tests' build/, whose
#                             programs are built with the same settings)
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -gt 0 ]; then
  build_dir=$1
  [ -f "$build_dir/CMakeCache.txt" ] || { echo "package: $build_dir is not a configured build" >&2; exit 1; }
  cmake --build "$build_dir" --target eulerlim quadsum divergo >/dev/null
else
  build_dir="${BUILD_DIR:-build-package}"
  PRESET=build-package BUILD_DIR="$build_dir" scripts/build.sh
fi
build_dir=$(cd "$build_dir" && pwd)
rm -f "$build_dir"/*.deb
(cd "$build_dir" && cpack -G DEB >/dev/null)
debs=("$build_dir"/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "package: cpack made no single .deb" >&2; exit 1; }
echo "${debs[0]}"
