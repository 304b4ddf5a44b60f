#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets up, builds and starts one of the programs: eulerlim, quadsum or divergo;
# or, with "web", builds the web site and serves it on http://127.0.0.1:8080/.
# Installs only what building and running need, and builds only that
# program (into build/; a fresh build/ is configured without the tests).
set -euo pipefail
cd "$(dirname "$0")/.."
program="${1:-eulerlim}"
case "$program" in
  eulerlim|quadsum|divergo) ;;
  web)
    scripts/web.sh
    port="${PORT:-8080}"
    echo "The web site: http://127.0.0.1:$port/  (Ctrl+C ends the server)"
    exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build-web/site
    ;;
  *) echo "usage: $0 [eulerlim|quadsum|divergo|web]" >&2; exit 2 ;;
esac
scripts/setup.sh
if [ ! -f build/CMakeCache.txt ]; then
  cmake --preset build -DNL_BUILD_TESTS=OFF >/dev/null
fi
cmake --build build --target "$program" -j "$(nproc)"
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}${QT_QPA_PLATFORM:-}" ]; then
  echo "$0: built build/$program/$program, but there is no graphical session to show" >&2
  echo "its window (neither DISPLAY nor WAYLAND_DISPLAY is set): start it from a desktop." >&2
  exit 1
fi
exec "build/$program/$program"
