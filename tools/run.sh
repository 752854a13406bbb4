#!/usr/bin/env bash
# The tool's main job: builds everything, then runs velmora.exe under Wine
# with the given arguments (none: title line and help text) and ends with its
# exit code (as a shell sees it: the low byte, -1 as 255).
# The tool writes Windows-1250; its output is converted to UTF-8 here.
set -euo pipefail
source "$(dirname "$0")/env.sh"
velmora_build >&2
velmora_wine_up
set +e
$VELMORA_WINE "$VELMORA_BUILD/bin/velmora.exe" "$@" | iconv -f CP1250 -t UTF-8
status=${PIPESTATUS[0]}
exit $status
