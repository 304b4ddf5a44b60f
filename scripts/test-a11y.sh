#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Reads the three programs through the accessibility interface (AT-SPI), as a
# screen reader does: starts a virtual X display, a D-Bus session with its
# accessibility bus, and runs tests/a11y/atspi_test.py against the programs
# built in build/ (or the folder given). Then listens to them through the
# screen reader Orca (scripts/test-orca.sh).
#
# Usage: scripts/test-a11y.sh [build-dir]
# Needs Xvfb, D-Bus, at-spi2-core, Debian's python3-pyatspi and the locale
# cs_CZ.UTF-8 (for the decimal comma); as root the script installs what is
# missing and generates the locale.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
python=/usr/bin/python3  # Debian's, which has pyatspi

for target in eulerlim/eulerlim quadsum/quadsum divergo/divergo tests/a11y/a11y_expected_tables; do
    [[ -x $build/$target ]] || { echo "test-a11y: $build/$target not built" >&2; exit 1; }
done

# --- tools and locale ------------------------------------------------------

as_root() {
    if [[ $(id -u) -eq 0 ]]; then "$@"; else sudo "$@"; fi
}

missing=()
command -v Xvfb >/dev/null || missing+=(xvfb)
command -v dbus-run-session >/dev/null || missing+=(dbus dbus-x11)
[[ -x /usr/libexec/at-spi-bus-launcher ]] || missing+=(at-spi2-core)
"$python" -c 'import pyatspi' 2>/dev/null || missing+=(python3-pyatspi gir1.2-atspi-2.0)
[[ -f /usr/share/i18n/locales/cs_CZ ]] || missing+=(locales)
if ((${#missing[@]})); then
    echo "test-a11y: installing ${missing[*]}"
    as_root apt-get update -qq
    DEBIAN_FRONTEND=noninteractive as_root apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
if ! locale -a 2>/dev/null | grep -qix 'cs_CZ.utf8'; then
    echo "test-a11y: generating the locale cs_CZ.UTF-8"
    as_root localedef -i cs_CZ -f UTF-8 cs_CZ.UTF-8
fi

# --- the virtual display ---------------------------------------------------

display=""
for n in $(seq 81 89); do
    if [[ ! -e /tmp/.X$n-lock ]]; then
        display=":$n"
        break
    fi
done
[[ -n $display ]] || { echo "test-a11y: no free display :81..:89" >&2; exit 1; }

Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2>/dev/null || true' EXIT
for _ in $(seq 50); do
    [[ -e /tmp/.X11-unix/X${display#:} ]] && break
    sleep 0.1
done

# --- the test, inside its own D-Bus session ----------------------------------

# The session bus starts the accessibility bus (at-spi-bus-launcher) and its
# registry on the first request; Qt's bridge is switched on without asking
# the desktop's settings. Only the programs get the display (the test hands
# it on), so nothing of the buses holds on to it when it goes.
unset DISPLAY
export A11Y_TEST_DISPLAY=$display
export QT_QPA_PLATFORM=xcb
export QT_ACCESSIBILITY=1
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
export NO_AT_BRIDGE=0
status=0
dbus-run-session -- "$python" "$root/tests/a11y/atspi_test.py" "$build" 2> >(grep -v -e 'Failed to set fd limit' -e 'Activating service' -e 'Successfully activated' -e 'XDG_RUNTIME_DIR' -e 'SpiRegistry daemon' >&2) || status=1
kill "$xvfb_pid" 2>/dev/null || true
((status == 0)) || echo "test-a11y: the AT-SPI checks failed" >&2

# --- what the screen reader Orca says, on a display and buses of its own ----

if ! "$root/scripts/test-orca.sh" "$build"; then
    echo "test-a11y: the Orca checks failed (scripts/test-orca.sh; ORCA_TEST_LOG=FILE keeps Orca's log)" >&2
    status=1
fi
exit "$status"
