# shellcheck shell=bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What scripts/test-a11y.sh and scripts/test-orca.sh share, sourced by both
# (not run): the tools and the locale they need, a virtual X display, and a
# D-Bus session for the test, its chatter left out of the error output.
# The sourcing script sets `a11y_name` (its name in messages) first.

a11y_name=${a11y_name:-a11y}

a11y_as_root() {
    if [[ $(id -u) -eq 0 ]]; then "$@"; else sudo "$@"; fi
}

# Installs, as root, the packages given (what the caller found missing) and
# the tools every accessibility test needs that are missing: Xvfb, D-Bus,
# at-spi2-core and the locales. Generates the locale cs_CZ.UTF-8 (for the
# decimal comma and the Czech texts) when it is missing.
a11y_install() {
    local missing=("$@")
    command -v Xvfb >/dev/null || missing+=(xvfb)
    command -v dbus-run-session >/dev/null || missing+=(dbus dbus-x11)
    [[ -x /usr/libexec/at-spi-bus-launcher ]] || missing+=(at-spi2-core)
    [[ -f /usr/share/i18n/locales/cs_CZ ]] || missing+=(locales)
    if ((${#missing[@]})); then
        echo "$a11y_name: installing ${missing[*]}"
        a11y_as_root apt-get update -qq
        DEBIAN_FRONTEND=noninteractive a11y_as_root apt-get install -y -qq \
            --no-install-recommends "${missing[@]}" >/dev/null
    fi
    if ! locale -a 2>/dev/null | grep -qix 'cs_CZ.utf8'; then
        echo "$a11y_name: generating the locale cs_CZ.UTF-8"
        a11y_as_root localedef -i cs_CZ -f UTF-8 cs_CZ.UTF-8
    fi
}

# Starts Xvfb on the first free display from :FIRST to :LAST and waits for
# its socket. Sets a11y_display (":N") and a11y_xvfb_pid; the server is
# stopped when the script exits, or before by a11y_stop_display.
a11y_start_display() {
    local first=$1 last=$2 n
    a11y_display=""
    for n in $(seq "$first" "$last"); do
        if [[ ! -e /tmp/.X$n-lock ]]; then
            a11y_display=":$n"
            break
        fi
    done
    if [[ -z $a11y_display ]]; then
        echo "$a11y_name: no free display :$first..:$last" >&2
        return 1
    fi
    Xvfb "$a11y_display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    a11y_xvfb_pid=$!
    trap a11y_stop_display EXIT
    for _ in $(seq 50); do
        [[ -e /tmp/.X11-unix/X${a11y_display#:} ]] && break
        sleep 0.1
    done
}

a11y_stop_display() {
    if [[ -n ${a11y_xvfb_pid:-} ]]; then
        kill "$a11y_xvfb_pid" 2>/dev/null || true
        a11y_xvfb_pid=""
    fi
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
