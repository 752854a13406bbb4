# shellcheck shell=bash
# Sourced by the scripts in tools/: where the build and its Wine prefix live.
# Paths may hold spaces and any letters: every command is a function or an
# array, never a string to be split.
VELMORA_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
VELMORA_BUILD="$VELMORA_ROOT/build/mingw"
VELMORA_WINEPREFIX="$VELMORA_BUILD/wineprefix"

# Runs a Windows program under Wine with the build's prefix and locale
# (cmake/wine-run.sh): velmora_wine [--once] PROGRAM [ARGS...]
velmora_wine() {
  "$VELMORA_ROOT/cmake/wine-run.sh" --prefix "$VELMORA_WINEPREFIX" "$@"
}

# The Windows path of a Linux path (drive Z:), converted under the same
# locale as the programs that receive it, so that its letters survive.
velmora_winepath() {
  local path
  path="$(velmora_wine winepath -w "$1" 2>/dev/null)" || true
  if [ -z "$path" ]; then
    echo "velmora_winepath: winepath gave no Windows path for $1" >&2
    return 1
  fi
  printf '%s\n' "$path"
}

# Configures and builds everything (installs missing packages first).
velmora_build() {
  bash "$VELMORA_ROOT/tools/bootstrap.sh"
  cmake --preset mingw -S "$VELMORA_ROOT" >/dev/null
  cmake --build --preset mingw
}

# Keeps one wineserver with Wine's own background processes running for the
# build's prefix while the caller works (creating the prefix once), and stops
# it when the calling script exits. The server is held by an idle keeper
# program, not by `wineserver -p`: with a persistent server, Wine 8.0 now and
# then crashed or hung at the exit of programs started in parallel.
velmora_wine_up() {
  export WINEPREFIX="$VELMORA_WINEPREFIX"
  mkdir -p "$WINEPREFIX"
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    velmora_wine wineboot --init </dev/null >/dev/null 2>&1 || true
  fi
  # A server left by an earlier run: let it end first.
  wineserver -k </dev/null >/dev/null 2>&1 || true
  wineserver -w </dev/null >/dev/null 2>&1 || true
  # The keeper (cmd waiting on an input that never comes) starts the server
  # and Wine's background processes detached from our output, so that none of
  # them inherits, and holds open, the pipe of a test.
  ( ( sleep infinity & echo $! >"$WINEPREFIX/.keeper.pid"; wait ) |
      velmora_wine cmd >/dev/null 2>&1 & ) </dev/null >/dev/null 2>&1
  velmora_wine wineboot </dev/null >/dev/null 2>&1 || true
  trap velmora_wine_down EXIT
}

velmora_wine_down() {
  WINEPREFIX="$VELMORA_WINEPREFIX" wineserver -k </dev/null >/dev/null 2>&1 || true
  local pidfile="$VELMORA_WINEPREFIX/.keeper.pid"
  if [ -f "$pidfile" ]; then
    kill "$(cat "$pidfile")" >/dev/null 2>&1 || true
    rm -f "$pidfile"
  fi
}
