#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks the programs as installed on a Linux desktop:
#   1. builds the Debian package (scripts/package.sh) and judges it with
#      lintian: no error and no warning that the package does not override
#      with a reason (packaging/debian/lintian-overrides); installs the same
#      files into a staging folder; checks that each program has its program,
#      desktop entry, icons and metainfo, validates the desktop entries with
#      desktop-file-validate and the metainfo with appstreamcli, and checks
#      that the PNG icons are renderings of the SVG ones;
#   2. installs the package with apt-get and validates the installed files;
#   3. starts each installed program offscreen and checks that it keeps
#      running, then on a virtual X display and checks that it shows its
#      window(s), titled as designed and with the program's icon;
#   4. removes the package with apt-get and checks that its files are gone.
# Any failure ends the script with a message and a non-zero status; the
# package is removed again in any case. Needs root or sudo.
#   scripts/test-package.sh        the package built into build-package/
#   scripts/test-package.sh DIR    the package of the build in DIR (built)
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build-package}

programs=(eulerlim quadsum divergo)
declare -A title=([eulerlim]="Eulerovo číslo" [quadsum]="Součty řad" [divergo]="Harmonická řada")
declare -A window_count=([eulerlim]=2 [quadsum]=1 [divergo]=1)
package=numlessons

source scripts/lib.sh
# The validators, and what starts the installed programs on a virtual
# display and reads their windows.
nl_install lintian desktop-file-utils appstream librsvg2-bin imagemagick xdotool x11-utils

fail() { echo "test-package: FAILED: $*" >&2; exit 1; }

installed() { dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; }

stage=$(mktemp -d)
program_pid=""
we_installed=0
cleanup() {
  if [ -n "$program_pid" ]; then kill "$program_pid" 2>/dev/null || true; fi
  if [ "$we_installed" = 1 ] && installed; then
    DEBIAN_FRONTEND=noninteractive nl_as_root apt-get remove -y -qq "$package" >/dev/null || true
  fi
  rm -rf "$stage"
}
nl_on_exit cleanup

# validate ROOT: the desktop entries and metainfo under ROOT/share. Both
# validators must report neither an error nor a warning.
validate() {
  local root=$1 out
  for p in "${programs[@]}"; do
    for f in "bin/$p" "share/applications/cz.numlessons.$p.desktop" \
             "share/metainfo/cz.numlessons.$p.metainfo.xml" \
             "share/icons/hicolor/scalable/apps/cz.numlessons.$p.svg" \
             "share/icons/hicolor/48x48/apps/cz.numlessons.$p.png"; do
      [ -s "$root/$f" ] || fail "$root/$f is missing"
    done
  done
  out=$(desktop-file-validate "$root"/share/applications/cz.numlessons.*.desktop 2>&1) \
    || fail "desktop-file-validate: $out"
  [ -z "$out" ] || fail "desktop-file-validate: $out"
  out=$(appstreamcli validate --no-net --no-color "$root"/share/metainfo/cz.numlessons.*.metainfo.xml 2>&1) \
    || fail "appstreamcli validate: $out"
  ! grep -E '^ *[EW]:' <<<"$out" || fail "appstreamcli validate: $out"
}

echo "== package"
if [ $# -gt 0 ]; then
  deb=$(scripts/package.sh "$build_dir" | tail -n 1)
else
  deb=$(scripts/package.sh | tail -n 1)
fi
echo "$deb"

echo "== lintian"
out=$(lintian --fail-on error,warning --display-level '>=warning' "$deb" 2>&1) || fail "lintian: $out"
out=$(grep -v 'running with root privileges is not recommended' <<<"$out" || true)
[ -z "$out" ] || echo "$out"

echo "== staged files"
cmake --install "$build_dir" --prefix "$stage/usr" >/dev/null
validate "$stage/usr"
scripts/icons.sh --check

# Each library a program links directly comes from a package the package
# depends on.
depends=$(dpkg-deb -f "$deb" Depends)
depended=$(tr ',|' '\n\n' <<<"$depends" | awk '{print $1}')
for p in "${programs[@]}"; do
  for soname in $(objdump -p "$stage/usr/bin/$p" | awk '$1 == "NEEDED" {print $2}'); do
    path=$(ldd "$stage/usr/bin/$p" | awk -v so="$soname" '$1 == so {print $3}')
    [ -n "$path" ] || fail "$p: $soname not found"
    owner=$(dpkg -S "$path" 2>/dev/null || dpkg -S "/usr$path" 2>/dev/null || dpkg -S "${path#/usr}" 2>/dev/null) \
      || fail "$p: no package owns $path"
    owner=${owner%%:*}
    grep -qxF "$owner" <<<"$depended" || fail "$p links $soname of $owner, which the package does not depend on: $depends"
  done
done
echo "Depends: $depends"

echo "== install"
if installed; then fail "$package is installed already; remove it first"; fi
we_installed=1
nl_install_deb "$deb" >/dev/null
installed || fail "apt-get did not install $package"
validate /usr

echo "== installed programs, offscreen"
for p in "${programs[@]}"; do
  [ "$(command -v "$p")" = "/usr/bin/$p" ] || fail "$p is not the installed /usr/bin/$p"
  QT_QPA_PLATFORM=offscreen "/usr/bin/$p" >/dev/null 2>&1 &
  program_pid=$!
  sleep 2
  kill -0 "$program_pid" 2>/dev/null || fail "$p ended within 2 s of its start offscreen"
  kill "$program_pid"; wait "$program_pid" 2>/dev/null || true
  program_pid=""
  echo "$p: running"
done

echo "== installed programs, on a virtual display"
nl_start_xvfb 1280x1024x24 || fail "the virtual X display did not start"
export DISPLAY=$nl_display
xdotool getdisplaygeometry >/dev/null 2>&1 || fail "the virtual X display $nl_display does not answer"

for p in "${programs[@]}"; do
  program_log=$(mktemp)
  QT_QPA_PLATFORM=xcb "/usr/bin/$p" >"$program_log" 2>&1 &
  program_pid=$!
  ids=""
  # Up to 30 s: the fuzz targets may run beside this check.
  for _ in $(seq 300); do
    ids=$(xdotool search --all --onlyvisible --pid "$program_pid" --name "^${title[$p]}\$" 2>/dev/null || true)
    [ "$(wc -w <<<"$ids")" -ge "${window_count[$p]}" ] && break
    sleep 0.1
  done
  if [ "$(wc -w <<<"$ids")" -ne "${window_count[$p]}" ]; then
    # What the program said (Qt's messages) tells a display that failed from
    # a program that did.
    sed "s/^/  $p: /" "$program_log" >&2
    fail "$p shows $(wc -w <<<"$ids") window(s) titled \"${title[$p]}\", not ${window_count[$p]}"
  fi
  rm -f "$program_log"
  for id in $ids; do
    icon=$(xprop -id "$id" _NET_WM_ICON)
    grep -q 'Icon (48 x 48)' <<<"$icon" || fail "$p: window $id has no icon"
  done
  kill -0 "$program_pid" 2>/dev/null || fail "$p ended"
  kill "$program_pid"; wait "$program_pid" 2>/dev/null || true
  program_pid=""
  echo "$p: ${window_count[$p]} window(s) \"${title[$p]}\" with the icon"
done

echo "== remove"
DEBIAN_FRONTEND=noninteractive nl_as_root apt-get remove -y -qq "$package" >/dev/null
we_installed=0
! installed || fail "apt-get did not remove $package"
for p in "${programs[@]}"; do
  [ ! -e "/usr/bin/$p" ] || fail "/usr/bin/$p is left after the removal"
  [ ! -e "/usr/share/applications/cz.numlessons.$p.desktop" ] || fail "the desktop entry of $p is left"
done
echo "test-package: all passed"
