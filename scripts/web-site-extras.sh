#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Adds to the assembled web site what is not kept in web/: the icons (from
# packaging/icons), the licence texts (GPL-3.0 of the programs, LGPL-3.0 of
# MPFR and GMP, from Debian's common licences), the fonts the pages are set
# in (the programs' DejaVu Sans and Bold, the formulas' DejaVu Math TeX
# Gyre; Debian's fonts-dejavu-core and -extra) and the source archive that the pages link (the committed tree, as `git
# archive` gives it).
#   scripts/web-site-extras.sh SITE_DIR
set -euo pipefail
cd "$(dirname "$0")/.."
site="${1:?usage: $0 SITE_DIR}"

mkdir -p "$site/icons" "$site/licences" "$site/source"
for program in eulerlim quadsum divergo; do
  cp "packaging/icons/hicolor/scalable/apps/cz.numlessons.$program.svg" "$site/icons/$program.svg"
  cp "packaging/icons/hicolor/256x256/apps/cz.numlessons.$program.png" "$site/icons/$program-256.png"
done
cp /usr/share/common-licenses/GPL-3 "$site/licences/GPL-3.txt"
cp /usr/share/common-licenses/LGPL-3 "$site/licences/LGPL-3.txt"
# The fonts, with their licence: every engine lays the pages out in these,
# whatever the machine has installed (the folder of the programs' NL_FONT_DIR).
font_dir="${NL_FONT_DIR:-/usr/share/fonts/truetype/dejavu}"
mkdir -p "$site/fonts"
for font in DejaVuSans.ttf DejaVuSans-Bold.ttf DejaVuMathTeXGyre.ttf; do
  if [ ! -f "$font_dir/$font" ]; then
    echo "web-site-extras: $font_dir/$font is missing: install fonts-dejavu-core and fonts-dejavu-extra (scripts/setup.sh) or set NL_FONT_DIR" >&2
    exit 1
  fi
  cp "$font_dir/$font" "$site/fonts/"
done
cp /usr/share/doc/fonts-dejavu-extra/copyright "$site/licences/DejaVu-fonts.txt"
if git rev-parse --git-dir >/dev/null 2>&1; then
  git archive --format=tar.gz --prefix=numlessons/ -o "$site/source/numlessons-source.tar.gz" HEAD
else
  # Not a git checkout: the folder itself, without what building made.
  tar -czf "$site/source/numlessons-source.tar.gz" --exclude='./build*' --exclude='./web/node_modules' \
    --exclude='./.git' --transform 's,^\.,numlessons,' .
fi
