#!/usr/bin/env bash
# The tool's main job: builds everything, sets up the demo service (a fresh
# store of the stand-in client library from Utils/Velmora/demo, with its
# registry settings) and runs the demo data pass with velmora.exe under Wine:
#   velmora.exe -setorvex -usrszerviz -pswjelszo -apptorvex
# With arguments, velmora.exe runs with those instead, on the same fresh demo
# store (-h: the help text). The script ends with the tool's exit code as a
# shell sees it (the low byte: -1 as 255, -2 as 254).
# The tool writes Windows-1250; its output is converted to UTF-8 here.
set -euo pipefail
source "$(dirname "$0")/env.sh"
velmora_build >&2
velmora_wine_up
demo_root="$VELMORA_BUILD/demo"
bash "$VELMORA_ROOT/Utils/Velmora/demo/provision.sh" "$demo_root" >&2
if [ $# -eq 0 ]; then
  set -- -setorvex -usrszerviz -pswjelszo -apptorvex
fi
ZIDEDODO_ROOT="$(velmora_winepath "$demo_root")"
export ZIDEDODO_ROOT
set +e
# Run once only: a second data pass on the store the first one completed is
# not the run that was asked for, whatever Wine did at the first one's exit.
velmora_wine --once "$VELMORA_BUILD/bin/velmora.exe" "$@" | iconv -f CP1250 -t UTF-8
status=${PIPESTATUS[0]}
if [ "$status" -eq 139 ]; then
  echo "run.sh: the Wine loader crashed (SIGSEGV) at velmora.exe's exit; its output above is all it wrote" >&2
fi
exit $status
