#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Takes the pictures of the three web pages in docs/ in each engine of
# NL_ENGINES (default: all three): web-NAME.png at a desktop width and
# web-NAME-390.png at the width of a phone in chromium, web-NAME-ENGINE.png
# and web-NAME-ENGINE-390.png in firefox and webkit; the tab "Průběh chyby"
# of eulerlim's value cell and of divergo's stagnation sum as
# web-eulerlim-history.png and web-divergo-stagnation-history.png (with
# -2x at twice the resolution in chromium, -ENGINE in the others).
# Builds the site first when build-web/site/ is not there.
set -euo pipefail
cd "$(dirname "$0")/.."
[ -f build-web/site/core/nlcore.wasm ] || scripts/web.sh
source scripts/lib.sh
nl_npm_ci
for engine in ${NL_ENGINES:-chromium firefox webkit}; do
  NL_ENGINE="$engine" node web/tests/screenshots.mjs "$PWD/docs"
done
