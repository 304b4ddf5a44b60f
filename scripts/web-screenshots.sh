#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Takes the pictures of the three web pages in docs/ (web-*.png at a desktop
# width, web-*-390.png at the width of a phone) with headless chromium.
# Builds the site first when build-web/site/ is not there.
set -euo pipefail
cd "$(dirname "$0")/.."
[ -f build-web/site/nlcore.wasm ] || scripts/web.sh
source scripts/lib.sh
nl_npm_ci
node web/tests/screenshots.mjs "$PWD/docs"
