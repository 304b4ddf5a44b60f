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
# as root the script installs what is missing and generates the locale.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
python=/usr/bin/python3  # Debian's, which Orca runs on

for target in eulerlim/eulerlim quadsum/quadsum divergo/divergo; do
    [[ -x $build/$target ]] || { echo "test-orca: $build/$target not built" >&2; exit 1; }
done

as_root() {
    if [[ $(id -u) -eq 0 ]]; then "$@"; else sudo "$@"; fi
}

missing=()
command -v Xvfb >/dev/null || missing+=(xvfb)
command -v dbus-run-session >/dev/null || missing+=(dbus dbus-x11)
[[ -x /usr/libexec/at-spi-bus-launcher ]] || missing+=(at-spi2-core)
command -v orca >/dev/null || missing+=(orca)
command -v xdotool >/dev/null || missing+=(xdotool)
[[ -f /usr/share/i18n/locales/cs_CZ ]] || missing+=(locales)
if ((${#missing[@]})); then
    echo "test-orca: installing ${missing[*]}"
    as_root apt-get update -qq
    DEBIAN_FRONTEND=noninteractive as_root apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
if ! locale -a 2>/dev/null | grep -qix 'cs_CZ.utf8'; then
    echo "test-orca: generating the locale cs_CZ.UTF-8"
    as_root localedef -i cs_CZ -f UTF-8 cs_CZ.UTF-8
fi

# --- the virtual display ---------------------------------------------------

display=""
for n in $(seq 91 99); do
    if [[ ! -e /tmp/.X$n-lock ]]; then
        display=":$n"
        break
    fi
done
[[ -n $display ]] || { echo "test-orca: no free display :91..:99" >&2; exit 1; }

Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2>/dev/null || true' EXIT
for _ in $(seq 50); do
    [[ -e /tmp/.X11-unix/X${display#:} ]] && break
    sleep 0.1
done

# --- the test, inside its own D-Bus session ----------------------------------

# Orca, the accessibility registry (which hands Orca the key presses) and
# the programs all need the display; the session bus starts the
# accessibility bus on the first request.
export DISPLAY=$display
export NO_AT_BRIDGE=0
export GSETTINGS_BACKEND=memory  # Orca switches the desktop's accessibility on: not the user's
unset XDG_RUNTIME_DIR
timeout 300 dbus-run-session -- "$python" "$root/tests/a11y/orca_test.py" "$build" 2> >(grep -v -e 'Failed to set fd limit' -e 'Activating service' -e 'Successfully activated' -e 'XDG_RUNTIME_DIR' -e 'SpiRegistry daemon' -e 'dconf' >&2)
