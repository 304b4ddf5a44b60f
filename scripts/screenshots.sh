#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs each program on a virtual X display, works its commands with mouse
# clicks and saves screenshots as PNG files in docs/:
#   eulerlim: at start, and after "Graf" (the main window, the plot window,
#             and the screen with both);
#   quadsum:  after "Výpočet" with k = 10; then the exact value behind EditS3:
#             its tooltip (the screen around it) and its panel, opened from
#             the field's context menu;
#   divergo:  after both commands.
# A program that has not been built is skipped.
#
# Usage: scripts/screenshots.sh [build-dir [program...]]   (default: build, all)
#   SCALE=2 scripts/screenshots.sh ...   the same on a screen scaled by 2
#                                        (QT_SCALE_FACTOR), saved as *-2x.png
# Needs Xvfb, xdotool and ImageMagick's import; the script installs what is
# missing (as root or through sudo).

set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
shift || true
programs=("$@")
out=$root/docs
mkdir -p "$out"

# A whole scale factor: every window, click position and crop grows with it.
scale=${SCALE:-1}
[[ $scale =~ ^[1-9]$ ]] || { echo "screenshots: SCALE must be a whole number 1..9" >&2; exit 2; }
suffix=""
[[ $scale -eq 1 ]] || suffix="-${scale}x"

# wanted NAME: the program is to be shot (all are when none is named).
wanted() {
    ((${#programs[@]} == 0)) && return 0
    local p
    for p in "${programs[@]}"; do [[ $p == "$1" ]] && return 0; done
    return 1
}

# --- tools and the virtual display -----------------------------------------

nl_name=screenshots
source "$root/scripts/lib.sh"
nl_install xvfb xdotool imagemagick
nl_start_xvfb "$((1280 * scale))x$((800 * scale))x24"
display=$nl_display
program_pid=""
nl_on_exit 'if [[ -n $program_pid ]]; then kill "$program_pid" 2>/dev/null || true; fi'

export DISPLAY=$display
export LC_ALL=C.UTF-8
export QT_QPA_PLATFORM=xcb
export QT_SCALE_FACTOR=$scale

# --- helpers ---------------------------------------------------------------

# start EXE: runs the program in the background.
start() {
    "$1" >/dev/null 2>&1 &
    program_pid=$!
}

# stop: ends the program started last.
stop() {
    kill "$program_pid" 2>/dev/null || true
    wait "$program_pid" 2>/dev/null || true
    program_pid=""
}

# windows COUNT: waits until the program shows COUNT windows and prints
# their ids.
windows() {
    local ids=""
    for _ in $(seq 100); do
        ids=$(xdotool search --onlyvisible --pid "$program_pid" 2>/dev/null || true)
        if [[ $(wc -w <<<"$ids") -ge $1 ]]; then
            echo "$ids"
            return
        fi
        sleep 0.1
    done
    echo "screenshots: the program did not show $1 window(s)" >&2
    return 1
}

# width ID: the window's width in pixels.
width() { xdotool getwindowgeometry --shell "$1" | sed -n 's/^WIDTH=//p'; }

# click ID X Y: a left click at X, Y of the window's client area (in the
# layout's pixels).
click() {
    xdotool mousemove --window "$1" "$(($2 * scale))" "$(($3 * scale))" click 1
    sleep 0.5
}

# shot ID NAME: raises the window and saves it as docs/NAME.png.
shot() {
    xdotool windowraise "$1"
    sleep 0.5
    import -window "$1" "$out/$2$suffix.png"
    echo "saved docs/$2$suffix.png"
}

# screen NAME X Y W H: saves a part of the screen (in the layout's pixels).
screen() {
    local geometry="$(($4 * scale))x$(($5 * scale))+$(($2 * scale))+$(($3 * scale))"
    import -window root -crop "$geometry" +repage "$out/$1$suffix.png"
    echo "saved docs/$1$suffix.png"
}

# --- eulerlim --------------------------------------------------------------

if ! wanted eulerlim; then
    :
elif [[ -x $build/eulerlim/eulerlim ]]; then
    start "$build/eulerlim/eulerlim"
    main="" plot=""
    for id in $(windows 2); do
        if [[ $(width "$id") -eq $((1000 * scale)) ]]; then plot=$id; else main=$id; fi
    done
    sleep 1
    screen eulerlim-start 0 100 1010 600
    click "$main" 564 76  # "Graf"
    sleep 1
    screen eulerlim-graf 0 100 1010 600
    shot "$main" eulerlim-main
    shot "$plot" eulerlim-plot
    stop
else
    echo "screenshots: eulerlim not built, skipped"
fi

# --- quadsum ---------------------------------------------------------------

if ! wanted quadsum; then
    :
elif [[ -x $build/quadsum/quadsum ]]; then
    start "$build/quadsum/quadsum"
    form=$(windows 1 | head -n 1)
    sleep 1
    click "$form" 372 24  # "Výpočet"
    sleep 1
    shot "$form" quadsum
    # Hovering over EditS3 shows its tooltip after the usual delay.
    xdotool mousemove --window "$form" "$((600 * scale))" "$((218 * scale))"
    sleep 2
    screen quadsum-tooltip 0 110 1000 440
    # The context menu's last entry, "Přesná hodnota…", opens the panel.
    xdotool mousemove --window "$form" "$((600 * scale))" "$((218 * scale))" click 3
    sleep 1
    xdotool key Up Return
    sleep 1
    panel=$(xdotool search --onlyvisible --name "Přesná hodnota" | head -n 1)
    if [[ -n $panel ]]; then
        shot "$panel" quadsum-panel
    else
        echo "screenshots: the panel did not open" >&2
    fi
    stop
else
    echo "screenshots: quadsum not built, skipped"
fi

# --- divergo ---------------------------------------------------------------

if ! wanted divergo; then
    :
elif [[ -x $build/divergo/divergo ]]; then
    start "$build/divergo/divergo"
    form=$(windows 1 | head -n 1)
    sleep 1
    click "$form" 104 32  # "Je sčítání komutativní?"
    sleep 2
    click "$form" 308 32  # "Je harm. řada konvergentní?"
    sleep 8               # the single-precision run reports as it goes
    shot "$form" divergo
    stop
else
    echo "screenshots: divergo not built, skipped"
fi
