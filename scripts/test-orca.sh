#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Listens to the three programs through the screen reader Orca: starts a
# virtual X display and a D-Bus session with its accessibility bus, and runs
# tests/a11y/orca_test.py, which starts Orca (speaking to no synthesiser, its
# debug log kept), uses the programs built in build/ (or the folder given)
# from the keyboard with xdotool and reads what Orca said from the log.
#
# Usage: scripts/test-orca.sh [build-dir]
# ORCA_TEST_LOG=FILE keeps Orca's debug log in FILE.
# Needs Xvfb, D-Bus, at-spi2-core, orca, xdotool and the locale cs_CZ.UTF-8;
# the script installs what is missing (as root or through sudo) and
# generates the locale.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
python=/usr/bin/python3  # Debian's, which Orca runs on

for target in eulerlim/eulerlim quadsum/quadsum divergo/divergo; do
    [[ -x $build/$target ]] || { echo "test-orca: $build/$target not built" >&2; exit 1; }
done

# --- tools, locale and the virtual display -----------------------------------

a11y_name=test-orca
source "$root/scripts/a11y-session.sh"
a11y_install orca xdotool
a11y_start_display

# --- the test, inside its own D-Bus session ----------------------------------

# Orca, the accessibility registry (which hands Orca the key presses) and
# the programs all need the display; the session bus starts the
# accessibility bus on the first request.
export DISPLAY=$a11y_display
export NO_AT_BRIDGE=0
export GSETTINGS_BACKEND=memory  # Orca switches the desktop's accessibility on: not the user's
unset XDG_RUNTIME_DIR
a11y_dbus_session 300 "$python" "$root/tests/a11y/orca_test.py" "$build"
