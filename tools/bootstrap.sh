#!/usr/bin/env bash
# Installs what a fresh Debian machine needs to cross-build Velmora for 32-bit
# Windows and to run it under Wine. Quiet when everything is already present.
# The sqlite3 shell and python3 serve the volume benchmark (tools/bench.sh)
# and its quick run in the tests. The sources of Debian's `locales` package
# are what the build makes Wine's hu_HU.UTF-8 locale from (without root:
# cmake/HungarianLocale.cmake); only they may need installing.
set -euo pipefail

need=()
have_pkg() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }

for p in g++-mingw-w64-i686 libz-mingw-w64-dev wine wine32:i386 cmake ninja-build googletest; do
  have_pkg "$p" || need+=("$p")
done
for p in sqlite3 python3; do
  have_pkg "$p" || command -v "$p" >/dev/null 2>&1 || need+=("$p")
done
if [ ! -f /usr/share/i18n/locales/hu_HU ] || [ ! -f /usr/share/i18n/charmaps/UTF-8.gz ]; then
  need+=(locales)
fi
# npm (for fetching the SQLite amalgamation) may come from outside Debian's packages.
command -v npm >/dev/null 2>&1 || need+=(npm)
[ ${#need[@]} -eq 0 ] && exit 0

SUDO=
[ "$(id -u)" -ne 0 ] && SUDO=sudo
export DEBIAN_FRONTEND=noninteractive
echo "bootstrap: installing ${need[*]}"
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  $SUDO dpkg --add-architecture i386
fi
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
