#!/usr/bin/env bash
# Runs a Windows program under Wine the way the tool and its tests expect:
# Hungarian ANSI code page (1250), no TZ override, no Mono/Gecko prompts,
# and a prefix private to the build tree.
#   wine-run.sh [--prefix DIR] [--once] PROGRAM [ARGS...]
set -e
if [ "${1:-}" = "--prefix" ]; then
  export WINEPREFIX="$2"
  shift 2
fi
once=
if [ "${1:-}" = "--once" ]; then
  once=1
  shift
fi
if [ -z "${WINEPREFIX:-}" ]; then
  echo "wine-run.sh: no Wine prefix (use --prefix DIR or set WINEPREFIX)" >&2
  exit 125
fi
unset TZ
run_wine() {
  # Set in wine's environment only: the shell itself has no such locale.
  env WINEPREFIX="$WINEPREFIX" LANG=hu_HU.UTF-8 LC_ALL=hu_HU.UTF-8 \
    WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" wine "$@"
}

# Wine 8.0's own loader process dies of SIGSEGV (status 139) when a program
# exits while Wine is still starting another thread of it, after the program
# has done all its work; it happens on a busy machine. A Windows program
# cannot end that way (a crash inside it ends with its exception code), so
# such a run is repeated once, and said so on stderr. With --once the status
# is passed on as it is, for a caller that judges it by the program's own
# result (the test runner).
status=0
run_wine "$@" || status=$?
if [ "$status" -eq 139 ] && [ -z "$once" ]; then
  echo "wine-run.sh: the Wine loader crashed (SIGSEGV) at exit; running again: $*" >&2
  status=0
  run_wine "$@" || status=$?
fi
exit "$status"
