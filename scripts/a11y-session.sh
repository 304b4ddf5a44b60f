# shellcheck shell=bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What scripts/test-a11y.sh and scripts/test-orca.sh share, sourced by both
# (not run): the tools and the locale they need, a virtual X display, and a
# D-Bus session for the test, its chatter left out of the error output.
# The sourcing script sets `a11y_name` (its name in messages) first.

nl_name=${a11y_name:-a11y}
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

# Installs the packages given (what the caller found missing) and the tools
# every accessibility test needs: Xvfb, D-Bus, at-spi2-core and the locale
# cs_CZ.UTF-8 (for the decimal comma and the Czech texts).
a11y_install() {
    nl_install "$@" xvfb dbus dbus-x11 at-spi2-core
    nl_test_locales
}

# Starts Xvfb on a free display: sets a11y_display (":N"); the server is
# stopped when the script exits, or before by a11y_stop_display.
a11y_start_display() {
    nl_start_xvfb 1280x1024x24
    a11y_display=$nl_display
}

a11y_stop_display() {
    nl_stop_xvfb
}

# Runs COMMAND in a D-Bus session of its own, stopped after SECONDS (0: no
# limit). The session bus starts the accessibility bus and its registry on
# the first request; what the buses say about starting is left out.
a11y_dbus_session() {
    local seconds=$1 limit=()
    shift
    if ((seconds > 0)); then limit=(timeout "$seconds"); fi
    "${limit[@]}" dbus-run-session -- "$@" 2> >(grep -v -e 'Failed to set fd limit' \
        -e 'Activating service' -e 'Successfully activated' -e 'XDG_RUNTIME_DIR' \
        -e 'SpiRegistry daemon' -e 'dconf' >&2)
}
