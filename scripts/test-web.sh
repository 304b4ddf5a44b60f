#!/usr/bin/env bash
# The web site's tests: builds the site (scripts/web.sh), then drives the
# three pages in Debian's headless chromium through puppeteer-core, with
# axe-core for accessibility (npm packages pinned by web/package-lock.json;
# no browser is downloaded).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/web.sh
(cd web && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --silent)
node --test --test-concurrency=1 web/tests/*.test.mjs
