#!/usr/bin/env bash
# The project's scripts and velmora.exe where a user's clone may lie: in a
# folder whose path holds a space and Hungarian letters. A copy of tools/,
# cmake/ and the demo data set under "<build>/path-test/My Projects ő/velmora",
# with the build's programs, Wine prefix and locale linked in (nothing is
# built again), provisions the demo with the demo's own script into the store
# root "Műhely" there, and runs the tool on it under the connection name
# "őrült": Hungarian letters on the command line, in a registry key and in the
# stand-in's paths. The volume benchmark's quick run works there too.
#   HungarianPathTest.sh SOURCE-DIR BUILD-DIR
set -euo pipefail
src=$1 build=$2
base="$build/path-test"
top="$base/My Projects ő/velmora"
rm -rf "$base"
mkdir -p "$top/build/mingw" "$top/Utils/Velmora"
cp -r "$src/tools" "$src/cmake" "$top/"
cp -r "$src/Utils/Velmora/demo" "$top/Utils/Velmora/"
for d in bin wineprefix locale; do
  ln -s "$build/$d" "$top/build/mingw/$d"
done
source "$top/tools/env.sh"

failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

root="$VELMORA_BUILD/Műhely"
bash "$top/Utils/Velmora/demo/provision.sh" "$root"
# The demo's settings under the key "őrült" (regedit reads a REGEDIT4 file in
# the ANSI code page).
reg="$VELMORA_BUILD/őrült.reg"
sed 's/\\torvex\]$/\\őrült]/' "$top/Utils/Velmora/demo/demo.reg" | iconv -f UTF-8 -t CP1250 >"$reg"
velmora_wine regedit /S "$(velmora_winepath "$reg")" </dev/null
ZIDEDODO_ROOT="$(velmora_winepath "$root")"
export ZIDEDODO_ROOT
[[ "$ZIDEDODO_ROOT" == *'\My Projects ő\velmora\build\mingw\Műhely' ]] ||
  fail "the store root's Windows path is '$ZIDEDODO_ROOT'"

# velmora.exe ARGS...: its output as UTF-8 lines (without the CR of the
# Windows line ends) in $out, its status in $status.
velmora() {
  set +e
  out=$(velmora_wine --once "$VELMORA_BUILD/bin/velmora.exe" "$@" </dev/null | iconv -f CP1250 -t UTF-8 | tr -d '\r')
  status=${PIPESTATUS[0]}
  set -e
}

velmora -seőrült -usrszerviz -pswjelszo -apptorvex
headers=$(grep -c ' tábla átvizsgálása/átírása$' <<<"$out" || true)
rows=$(sqlite3 "$root/demo/TORVEX/VORNIX.sqlite" "SELECT count(*) FROM Vornix")
if [ "$status" -ne 0 ] || [ "$headers" -ne 12 ] || [ "$rows" -ne 11 ]; then
  fail "the data pass of -seőrült: exit $status, $headers of 12 table headers, $rows of 11 Vornix rows"
  echo "$out"
fi

# A connection that does not exist is reported under its own name, as the
# tool upper-cases it (ASCII letters only).
velmora -seőrültű -usrszerviz -pswjelszo -apptorvex
if [ "$status" -ne 254 ] || ! grep -qxF ' (őRüLTű)' <<<"$out"; then
  fail "-seőrültű: exit $status (expected 254) and no line ' (őRüLTű)'"
  echo "$out"
fi

if ! bash "$top/tools/bench.sh" 0.002 --smoke >"$base/bench.log" 2>&1; then
  fail "tools/bench.sh 0.002 --smoke"
  cat "$base/bench.log"
fi

if [ "$failures" -ne 0 ]; then
  echo "($failures failed; the copy is left in $base)"
  exit 1
fi
rm -rf "$base"
echo "scripts and velmora.exe work under '$top'"
