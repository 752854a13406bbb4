#!/usr/bin/env bash
# Builds everything for 32-bit Windows and runs all tests under Wine.
set -euo pipefail
source "$(dirname "$0")/env.sh"
velmora_build
velmora_wine_up
cd "$VELMORA_ROOT"
ctest --preset mingw "$@"
