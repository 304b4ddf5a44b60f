#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the web site: installs what it needs (Debian's emscripten, dpkg-dev,
# nodejs), builds GMP and MPFR for WebAssembly from Debian's sources (once;
# cached in build-web/deps), builds the core module into build-web/core, its
# test build into build-web/test-core, and assembles the site into DIR
# (default build-web/site): the web/ tree
# without its tests, the core's sources and the test tools, the module files
# in core/, and what scripts/web-site-extras.sh adds.
#   scripts/web.sh [DIR]
#   scripts/web.sh --deps-only    the packages and GMP and MPFR alone
set -euo pipefail
cd "$(dirname "$0")/.."
deps_only=0
[ "${1:-}" = --deps-only ] && { deps_only=1; shift; }
site="$(realpath -m "${1:-build-web/site}")"

source scripts/lib.sh
nl_install emscripten dpkg-dev nodejs cmake ninja-build xz-utils fonts-dejavu-extra
nl_web_env

scripts/web-deps.sh build-web/deps
[ "$deps_only" = 0 ] || exit 0

emcmake cmake -S . -B build-web/core -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DNL_WEB_DEPS="$PWD/build-web/deps/prefix" >/dev/null
cmake --build build-web/core --target nlcore nlcore-test nlcore-test-node -j "$(nproc)"

# The test build of the core, for the tests only (not part of the site).
mkdir -p build-web/test-core
cp build-web/core/tests/web/nlcore-test{,-node}.{mjs,wasm} build-web/test-core/

# The site: the pages as they are, the module beside them.
rm -rf "$site"
mkdir -p "$site"
tar -C web --exclude=./tests --exclude=./core --exclude=./node_modules --exclude='./package*.json' \
  -cf - . | tar -C "$site" -xf -
mkdir -p "$site/core"
cp build-web/core/web/core/nlcore.mjs build-web/core/web/core/nlcore.wasm "$site/core/"
# Icons, licence texts, the formulas' font and the source archive.
scripts/web-site-extras.sh "$site"
echo "Site in $site"
