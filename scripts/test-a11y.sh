#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Reads the three programs through the accessibility interface (AT-SPI), as a
# screen reader does: starts a virtual X display, a D-Bus session with its
# accessibility bus, and runs tests/a11y/atspi_test.py against the programs
# built in build/ (or the folder given). Then listens to them through the
# screen reader Orca (scripts/test-orca.sh).
#
# Usage: scripts/test-a11y.sh [build-dir]
# Needs Xvfb, D-Bus, at-spi2-core, Debian's python3-pyatspi, xdotool (the keys
# that open a context menu) and the locale cs_CZ.UTF-8 (for the decimal
# comma); the script installs what is missing (as root or through sudo) and
# generates the locale.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
python=/usr/bin/python3  # Debian's, which has pyatspi

for target in eulerlim/eulerlim quadsum/quadsum divergo/divergo tests/a11y/a11y_expected_tables \
        tests/a11y/a11y_expected_history; do
    [[ -x $build/$target ]] || { echo "test-a11y: $build/$target not built" >&2; exit 1; }
done

# --- tools, locale and the virtual display -----------------------------------

a11y_name=test-a11y
source "$root/scripts/a11y-session.sh"
a11y_install python3-pyatspi gir1.2-atspi-2.0 xdotool
a11y_start_display

# --- the test, inside its own D-Bus session ----------------------------------

# The session bus starts the accessibility bus (at-spi-bus-launcher) and its
# registry on the first request; Qt's bridge is switched on without asking
# the desktop's settings. Only the programs get the display (the test hands
# it on), so nothing of the buses holds on to it when it goes.
unset DISPLAY
export A11Y_TEST_DISPLAY=$a11y_display
export QT_QPA_PLATFORM=xcb
export QT_ACCESSIBILITY=1
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
export NO_AT_BRIDGE=0
status=0
a11y_dbus_session 0 "$python" "$root/tests/a11y/atspi_test.py" "$build" || status=1
a11y_stop_display
((status == 0)) || echo "test-a11y: the AT-SPI checks failed" >&2

# --- what the screen reader Orca says, on a display and buses of its own ----

if ! "$root/scripts/test-orca.sh" "$build"; then
    echo "test-a11y: the Orca checks failed (scripts/test-orca.sh; ORCA_TEST_LOG=FILE keeps Orca's log)" >&2
    status=1
fi
exit "$status"
