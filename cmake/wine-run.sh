#!/usr/bin/env bash
# Runs a Windows program under Wine the way the tool and its tests expect:
# Hungarian ANSI code page (1250), no TZ override, no Mono/Gecko prompts,
# and a prefix private to the build tree.
#   wine-run.sh [--prefix DIR] PROGRAM [ARGS...]
set -e
if [ "${1:-}" = "--prefix" ]; then
  export WINEPREFIX="$2"
  shift 2
fi
if [ -z "${WINEPREFIX:-}" ]; then
  echo "wine-run.sh: no Wine prefix (use --prefix DIR or set WINEPREFIX)" >&2
  exit 125
fi
unset TZ
# Set in wine's environment only: the shell itself has no such locale.
exec env WINEPREFIX="$WINEPREFIX" LANG=hu_HU.UTF-8 LC_ALL=hu_HU.UTF-8 \
  WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" wine "$@"
