#!/usr/bin/env bash
# Sets up the demo service in a fresh stand-in store:
#   provision.sh ROOT
# ROOT (a Linux directory, emptied first) becomes the stand-in's root with the
# server "demo" and the service "TORVEX": the tablespaces from the SQL scripts
# beside this script, the user SZERVIZ (password JELSZO), the Vornix id
# counter and the data-file blobs of the technical texts. Then it imports the
# registry settings of the connection "torvex" into the build's Wine prefix.
# Runs quickest with the build's Wine server up (velmora_wine_up).
set -euo pipefail
demo="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$demo/../../../tools/env.sh"
root="$1"
rm -rf "$root"
mkdir -p "$root/demo" "$root/blobs"
winroot="$(velmora_winepath "$root")"
provision() {
  velmora_wine "$VELMORA_BUILD/bin/zidedodo-provision.exe" --root "$winroot" "$@" </dev/null
}

provision service demo TORVEX
for ts in SYSDB APPRIGHT AUTODATA VORNIX CAR JARMUERT; do
  provision tablespace demo TORVEX "$ts" "$(velmora_winepath "$demo/$ts.sql")"
done
provision user demo TORVEX szerviz jelszo 1
provision counter demo TORVEX VORNIX_Vornix_NextID 100

# The technical texts of the models (blobs.txt: mode, id, text), each stored
# with its NUL in data file 0: mode 0 for S_Datas, mode 1 for Datas, under the
# ids that the Addr fields hold.
while read -r mode id text; do
  file="$root/blobs/$mode-$id.bin"
  printf '%s\0' "$text" >"$file"
  provision datablob demo TORVEX 0 "$mode" "$id" "$(velmora_winepath "$file")"
done <"$demo/blobs.txt"

velmora_wine regedit /S "$(velmora_winepath "$demo/demo.reg")" </dev/null
