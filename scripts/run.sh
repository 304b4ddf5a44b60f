#!/usr/bin/env bash
# Sets up, builds and starts one of the programs: eulerlim, quadsum or divergo.
set -euo pipefail
cd "$(dirname "$0")/.."
program="${1:-eulerlim}"
case "$program" in
  eulerlim|quadsum|divergo) ;;
  *) echo "usage: $0 [eulerlim|quadsum|divergo]" >&2; exit 2 ;;
esac
scripts/setup.sh
scripts/build.sh
exec "build/$program/$program"
