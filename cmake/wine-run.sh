#!/usr/bin/env bash
# Runs a Windows program under Wine the way the tool and its tests expect:
# Hungarian ANSI code page (1250), no TZ override, no Mono/Gecko prompts,
# and a prefix private to the build tree.
#   wine-run.sh [--prefix DIR] [--once] PROGRAM [ARGS...]
# Wine runs under the Linux locale hu_HU.UTF-8, which the build makes beside
# the prefix (PREFIX/../locale, given to Wine as LOCPATH) unless the system
# has one; without a locale that loads it refuses to run (status 125), since
# Wine would turn every Hungarian letter of a command line, an environment
# value or a file name into something else.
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
locale_env=(LANG=hu_HU.UTF-8 LC_ALL=hu_HU.UTF-8)
build_locales="$(dirname "$WINEPREFIX")/locale"
if [ -d "$build_locales/hu_HU.UTF-8" ]; then
  locale_env+=("LOCPATH=$build_locales")
fi
if [ "$(env "${locale_env[@]}" locale charmap 2>/dev/null)" != UTF-8 ]; then
  echo "wine-run.sh: the Linux locale hu_HU.UTF-8 does not load (neither from $build_locales" \
       "nor from the system); the build makes it (cmake --preset mingw)" >&2
  exit 125
fi
run_wine() {
  # Set in wine's environment only: the shell itself may have no such locale.
  env WINEPREFIX="$WINEPREFIX" "${locale_env[@]}" \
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
