# Sourced by the scripts in tools/: where the build and its Wine prefix live.
VELMORA_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
VELMORA_BUILD="$VELMORA_ROOT/build/mingw"
VELMORA_WINEPREFIX="$VELMORA_BUILD/wineprefix"
VELMORA_WINE="$VELMORA_ROOT/cmake/wine-run.sh --prefix $VELMORA_WINEPREFIX"

# Configures and builds everything (installs missing packages first).
velmora_build() {
  bash "$VELMORA_ROOT/tools/bootstrap.sh"
  cmake --preset mingw -S "$VELMORA_ROOT" >/dev/null
  cmake --build --preset mingw
}

# Starts a persistent wineserver for the build's prefix (creating the prefix
# once) and stops it again when the calling script exits.
velmora_wine_up() {
  export WINEPREFIX="$VELMORA_WINEPREFIX"
  mkdir -p "$WINEPREFIX"
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    $VELMORA_WINE wineboot --init </dev/null >/dev/null 2>&1 || true
  fi
  # A server left by an earlier run may not be persistent: let it end first.
  wineserver -k </dev/null >/dev/null 2>&1 || true
  wineserver -w </dev/null >/dev/null 2>&1 || true
  wineserver -p </dev/null >/dev/null 2>&1 || true
  # Start Wine's own background processes now, detached from our output, so
  # that none of them inherits (and holds open) the pipe of a test.
  $VELMORA_WINE wineboot </dev/null >/dev/null 2>&1 || true
  trap 'WINEPREFIX="$VELMORA_WINEPREFIX" wineserver -k </dev/null >/dev/null 2>&1 || true' EXIT
}
