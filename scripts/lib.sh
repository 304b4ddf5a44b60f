# shellcheck shell=bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What the scripts share, sourced (not run) by each of them:
#   nl_as_root COMMAND...        COMMAND as root, directly or through sudo
#   nl_install PACKAGE...        installs those of the Debian packages that
#                                are missing (apt-get, as root)
#   nl_install_deb FILE          installs a package file with apt-get
#   nl_test_locales              generates the locales the tests run under
#                                (cs_CZ, de_DE, en_GB, en_US) when missing
#   nl_start_xvfb [WxHxD]        a virtual X display on a free number:
#                                sets nl_display (":N") and nl_xvfb_pid
#   nl_stop_xvfb                 ends it (the script's exit does too)
#   nl_on_exit COMMAND           runs COMMAND when the script exits
#   nl_npm_ci                    web/node_modules as web/package-lock.json
#                                pins it, without downloading a browser
#   nl_web_env                   node's and emscripten's environment
#   nl_step NAME / nl_steps_done the steps of a long script with their times
# nl_root is the repository's folder; nl_name (default: the script's name)
# starts the messages.

nl_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
nl_name=${nl_name:-$(basename "$0" .sh)}

nl_as_root() {
    if [[ $(id -u) -eq 0 ]]; then "$@"; else sudo "$@"; fi
}

# --- Debian packages ---------------------------------------------------------

nl_installed() {
    dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"
}

nl_install() {
    local missing=() p
    for p in "$@"; do nl_installed "$p" || missing+=("$p"); done
    ((${#missing[@]})) || return 0
    echo "$nl_name: installing ${missing[*]}"
    nl_as_root apt-get update -qq
    DEBIAN_FRONTEND=noninteractive nl_as_root apt-get install -y -qq \
        --no-install-recommends "${missing[@]}"
}

nl_install_deb() {
    DEBIAN_FRONTEND=noninteractive nl_as_root apt-get install -y -qq "$1"
}

# The programs run under Czech, whose decimal separator is a comma; the
# browsers in the languages the web tests use (WebKitGTK takes
# navigator.language from an installed locale). Each is also listed in
# /etc/locale.gen: a later locale-gen (the locales package's trigger, run
# when apt installs another architecture's libc, as the aarch64 set-up does)
# rebuilds the locales from that list alone and would drop it.
nl_test_locales() {
    local l
    for l in cs_CZ de_DE en_GB en_US; do
        if [ -f /etc/locale.gen ] && ! grep -qx "$l.UTF-8 UTF-8" /etc/locale.gen; then
            echo "$l.UTF-8 UTF-8" | nl_as_root tee -a /etc/locale.gen >/dev/null
        fi
        locale -a 2>/dev/null | grep -qix "$l.utf8" && continue
        nl_install locales
        echo "$nl_name: generating the locale $l.UTF-8"
        nl_as_root localedef -i "$l" -f UTF-8 "$l.UTF-8"
    done
}

# --- at exit -----------------------------------------------------------------

nl_exit_commands=()
nl_on_exit() {
    nl_exit_commands+=("$1")
    trap nl_run_exit_commands EXIT
}
nl_run_exit_commands() {
    local i
    for ((i = ${#nl_exit_commands[@]} - 1; i >= 0; i--)); do
        eval "${nl_exit_commands[i]}" || true
    done
}

# nl_background LOG COMMAND...: starts COMMAND in the background, its output
# into LOG and its input from /dev/null, in a process group of its own that
# is ended as a whole when the calling script exits; its process id is then
# in nl_background_pid, for the caller to wait for.
nl_background() {
    local log=$1
    shift
    set -m
    "$@" >"$log" 2>&1 </dev/null &
    nl_background_pid=$!
    set +m
    nl_on_exit "kill -- -$nl_background_pid 2>/dev/null || true"
}

# --- a virtual X display -----------------------------------------------------

# Xvfb picks the first free display number itself (-displayfd) and writes it
# once it accepts clients, so scripts running side by side never meet.
nl_start_xvfb() {
    local screen=${1:-1280x1024x24} number_file n=""
    nl_install xvfb
    number_file=$(mktemp)
    # -noreset: an X server resets itself when its last client leaves, and
    # a client that connects meanwhile is refused; a check that connects and
    # leaves before the program starts would make that client the program.
    Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$number_file" >/dev/null 2>&1 &
    nl_xvfb_pid=$!
    nl_on_exit nl_stop_xvfb
    for _ in $(seq 100); do
        n=$(tr -dc 0-9 <"$number_file")
        [[ -n $n ]] && break
        kill -0 "$nl_xvfb_pid" 2>/dev/null || break
        sleep 0.1
    done
    rm -f "$number_file"
    if [[ -z $n ]]; then
        echo "$nl_name: Xvfb did not start" >&2
        return 1
    fi
    nl_display=":$n"
}

nl_stop_xvfb() {
    if [[ -n ${nl_xvfb_pid:-} ]]; then
        kill "$nl_xvfb_pid" 2>/dev/null || true
        wait "$nl_xvfb_pid" 2>/dev/null || true
        nl_xvfb_pid=""
    fi
}

# --- node, npm and emscripten ------------------------------------------------

# emcc's link step and the tests' tools run under Debian's node, whose
# JavaScript libraries (acorn for emcc) live in /usr/share/nodejs.
nl_web_env() {
    export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
}

# npm ci empties node_modules and installs it again; a copy of the lock file
# it installed tells a later call that nothing changed. The browsers are
# Debian's: puppeteer downloads none.
nl_npm_ci() {
    local web=$nl_root/web stamp=$nl_root/web/node_modules/.installed-package-lock.json
    nl_install nodejs
    command -v npm >/dev/null || nl_install npm
    if [[ -f $stamp ]] && cmp -s "$stamp" "$web/package-lock.json"; then
        return 0
    fi
    (cd "$web" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --silent)
    cp "$web/package-lock.json" "$stamp"
}

# --- steps and their times ---------------------------------------------------

nl_step_name=""
nl_step_start=0
nl_step_times=()
nl_step() {
    nl_step_end
    nl_step_name=$1
    nl_step_start=$(date +%s)
    echo "== $1"
}
nl_step_end() {
    [[ -n $nl_step_name ]] || return 0
    local seconds=$(($(date +%s) - nl_step_start))
    nl_step_times+=("$(printf '%5d s  %s' "$seconds" "$nl_step_name")")
    echo "== $nl_step_name: ${seconds} s"
    nl_step_name=""
}
nl_steps_done() {
    nl_step_end
    echo "== time per step"
    printf '%s\n' "${nl_step_times[@]}"
}
