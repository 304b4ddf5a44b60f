#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# In the browser, quadsum and divergo at k = N = 10^8 with the core's default
# kernel against the plain reference loop, in the same page:
#   scripts/web-bench.sh [k_or_N] [repeats]
set -euo pipefail
cd "$(dirname "$0")/.."
[ -f build-web/site/nlcore.wasm ] || scripts/web.sh
(cd web && npm ci --no-audit --no-fund --silent)
node web/tests/bench.mjs "$@"
