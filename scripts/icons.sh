#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Renders each program's SVG icon to the PNG sizes of the hicolor icon
# theme, next to the SVG in packaging/icons/hicolor/. The PNGs are kept in
# the repository, so that neither building nor running needs an SVG
# renderer: they are the windows' icons (through a Qt resource) and the
# installed fallbacks for desktops that do not draw SVG icons.
#   scripts/icons.sh           renders the PNGs again after an SVG changed
#   scripts/icons.sh --check   fails if a PNG differs from its SVG
# Needs rsvg-convert (Debian librsvg2-bin); --check also ImageMagick; the
# script installs what is missing (as root or through sudo).
set -euo pipefail
source "$(dirname "$0")/lib.sh"
nl_install librsvg2-bin
[ "${1:-}" != --check ] || nl_install imagemagick
cd "$(dirname "$0")/../packaging/icons/hicolor"
sizes=(16 24 32 48 64 128 256)
check=0
[ "${1:-}" = --check ] && check=1

status=0
for svg in scalable/apps/*.svg; do
  name=$(basename "$svg" .svg)
  for size in "${sizes[@]}"; do
    png="${size}x${size}/apps/$name.png"
    if [ "$check" = 1 ]; then
      fresh=$(mktemp --suffix=.png)
      rsvg-convert -w "$size" -h "$size" "$svg" -o "$fresh"
      # A renderer of another version may differ in a few edge pixels.
      diff=$(compare -metric AE -fuzz 8% "$png" "$fresh" null: 2>&1 || true)
      rm -f "$fresh"
      if [ "$diff" != 0 ]; then
        echo "icons: $png differs from $svg in $diff pixels; run scripts/icons.sh" >&2
        status=1
      fi
    else
      mkdir -p "$(dirname "$png")"
      rsvg-convert -w "$size" -h "$size" "$svg" -o "$png"
    fi
  done
done
exit "$status"
