#!/usr/bin/env bash
# The tool's main job. Until the program exists this builds everything.
set -euo pipefail
source "$(dirname "$0")/env.sh"
velmora_build
