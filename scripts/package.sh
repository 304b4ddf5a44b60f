#!/usr/bin/env bash
# Builds the three programs into build-package/ (or the folder in $BUILD_DIR)
# and makes the Debian package there with CPack; the last line of the output
# is the package's path.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${BUILD_DIR:-build-package}"
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNL_BUILD_TESTS=OFF >/dev/null
cmake --build "$build_dir" -j "$(nproc)"
rm -f "$build_dir"/*.deb
(cd "$build_dir" && cpack -G DEB >/dev/null)
debs=("$PWD/$build_dir"/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "package: cpack made no single .deb" >&2; exit 1; }
echo "${debs[0]}"
