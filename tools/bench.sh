#!/usr/bin/env bash
# The volume benchmark of the data pass:
#   tools/bench.sh [SCALE] [--provision-only | --smoke]
# SCALE: 1 by default; 0.1 is a tenth of the set, 10 ten times it.
# Generates a fixed data set on the demo's schema (tools/bench/generate.py:
# at scale 1 204 makers, 5,050 types, 50,000 models, 241,491 data items with
# their data-file blobs, 200,000 vehicles and the JarmuErt tables), provisions
# it through zidedodo-provision and times that against the sqlite3 shell
# running the same scripts and blobs; then runs the data pass of velmora.exe
# on the store and the same completion written as one SQL script
# (tools/bench/complete.sql) with the sqlite3 shell on an identical copy,
# compares the two results table by table (the benchmark fails when they
# differ) and prints pass time, SQL time, their ratio, the pass's phases
# (from the times at which its output arrives) and its peak memory.
# Everything lives under build/mingw/bench/SCALE. It is a benchmark, not a
# test: the figures depend on the machine. With --provision-only it stops
# after the provisioning figures. With --smoke (the test suite's quick run at
# a tiny scale) it neither builds nor starts a wineserver (the caller has
# done both) and works in build/mingw/bench/smoke-SCALE.
set -euo pipefail
# The whole script is read before it runs (one block), so that editing it
# does not disturb a run in progress.
{
source "$(dirname "$0")/env.sh"
scale="${1:-1}"
only="${2:-}"
smoke=""
if [ "$only" = --smoke ]; then smoke=1; only=""; fi
if ! [[ "$scale" =~ ^[0-9]+(\.[0-9]+)?$ ]] || { [ -n "$only" ] && [ "$only" != --provision-only ]; }; then
  echo "usage: tools/bench.sh [SCALE] [--provision-only | --smoke]" >&2
  exit 1
fi
if [ -z "$smoke" ]; then
  velmora_build >&2
  velmora_wine_up
fi

bench="$VELMORA_ROOT/tools/bench"
demo="$VELMORA_ROOT/Utils/Velmora/demo"
work="$VELMORA_BUILD/bench/${smoke:+smoke-}$scale"
gen="$work/set"
store="$work/store"          # provisioned, then completed by velmora.exe
sqlcopy="$work/sqlcopy"      # identical copy, completed by the SQL script
shellprov="$work/shellprov"  # the same scripts and blobs run by the sqlite3 shell
rm -rf "$work"
mkdir -p "$work/bin"
# The programs run from a copy of their own, so that a build during the
# benchmark does not change them under it.
cp "$VELMORA_BUILD/bin/velmora.exe" "$VELMORA_BUILD/bin/zidedodo.dll" "$VELMORA_BUILD/bin/zidedodo-provision.exe" \
  "$work/bin/"
now() { date +%s.%N; }
elapsed() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", b - a }'; }

echo "== scale $scale: generating the data set"
python3 "$bench/generate.py" "$scale" "$gen"
cat "$gen/counts.txt"
first_id=$(awk '/^vornix_first_id/ { print $2 }' "$gen/counts.txt")
cp "$demo/SYSDB.sql" "$demo/APPRIGHT.sql" "$demo/VORNIX.sql" "$gen/"
tablespaces="SYSDB APPRIGHT AUTODATA VORNIX CAR JARMUERT"

echo "== provisioning through zidedodo-provision"
mkdir -p "$store/demo"
winstore="$(velmora_winepath "$store")"
provision() {
  velmora_wine "$work/bin/zidedodo-provision.exe" --root "$winstore" "$@" </dev/null
}
provision service demo TORVEX
svc="$store/demo/TORVEX"
t0=$(now)
for ts in $tablespaces; do
  provision tablespace demo TORVEX "$ts" "$(velmora_winepath "$gen/$ts.sql")"
done
t1=$(now)
provision datablobs demo TORVEX "$(velmora_winepath "$gen/blobs.list")"
t2=$(now)
provision user demo TORVEX szerviz jelszo 1
provision counter demo TORVEX VORNIX_Vornix_NextID "$first_id"
velmora_wine regedit /S "$(velmora_winepath "$demo/demo.reg")" </dev/null
prov_scripts=$(elapsed "$t0" "$t1")
prov_blobs=$(elapsed "$t1" "$t2")
echo "  tablespace scripts ${prov_scripts} s, data-file blobs ${prov_blobs} s"

echo "== the same scripts and blobs through the sqlite3 shell"
mkdir -p "$shellprov"
t0=$(now)
for ts in $tablespaces; do
  { echo "PRAGMA journal_mode = DELETE; BEGIN IMMEDIATE;"; cat "$gen/$ts.sql"; echo "COMMIT;"; } |
    sqlite3 -bail "$shellprov/$ts.sqlite" >/dev/null
done
t1=$(now)
# The state file's data-file blob table as the stand-in makes it.
sqlite3 -bail "$shellprov/service.state" \
  "CREATE TABLE datablobs(file INTEGER NOT NULL, mode INTEGER NOT NULL, id INTEGER NOT NULL, data BLOB NOT NULL, PRIMARY KEY(file, mode, id));"
{ echo "BEGIN IMMEDIATE;"; cat "$gen/blobs.sql"; echo "COMMIT;"; } | sqlite3 -bail "$shellprov/service.state"
t2=$(now)
shell_scripts=$(elapsed "$t0" "$t1")
shell_blobs=$(elapsed "$t1" "$t2")
echo "  tablespace scripts ${shell_scripts} s, data-file blobs ${shell_blobs} s"

if [ -n "$only" ]; then
  awk -v a="$prov_scripts" -v b="$prov_blobs" -v c="$shell_scripts" -v d="$shell_blobs" 'BEGIN {
    printf "  provisioning %.2f s, sqlite3 shell %.2f s, ratio %.1f\n", a + b, c + d, (a + b) / (c + d) }'
  exit 0
fi
cp -a "$store" "$sqlcopy"

echo "== the data pass: velmora.exe"
export ZIDEDODO_ROOT="$winstore"
passlog="$work/pass.log"
exe="$work/bin/velmora.exe"
pass_start=$(now)
set +e
{ velmora_wine "$exe" -setorvex -usrszerviz -pswjelszo -apptorvex </dev/null; echo $? >"$work/pass.status"; } |
  python3 "$bench/stamp.py" >"$passlog" &
pipeline=$!
# The pass's peak memory: the high-water mark of its resident set, read
# from /proc while it runs (the process is found by its program path).
peak=0
pid=""
while kill -0 "$pipeline" 2>/dev/null; do
  if [ -z "$pid" ]; then
    for p in $(pgrep -f 'velmora\.exe' 2>/dev/null); do
      # Wine shows the program's Linux path as the process's first argument.
      if [ "$( { tr '\0' '\n' <"/proc/$p/cmdline"; } 2>/dev/null | head -1)" = "$exe" ]; then pid=$p; break; fi
    done
  fi
  if [ -n "$pid" ]; then
    hwm=$(awk '/^VmHWM:/ { print $2 }' "/proc/$pid/status" 2>/dev/null || true)
    [ -n "$hwm" ] && [ "$hwm" -gt "$peak" ] && peak=$hwm
  fi
  sleep 0.2
done
wait "$pipeline"
stamped=$?
status=$(cat "$work/pass.status" 2>/dev/null || echo none)
set -e
pass_end=$(now)
pass_time=$(elapsed "$pass_start" "$pass_end")
echo "  ${pass_time} s"
if [ "$status" != 0 ] || ! grep -q "Model tábla" "$passlog"; then
  cut -f2- "$passlog" >&2
  echo "bench: the data pass failed (exit code $status)" >&2
  exit 2
fi
if [ "$stamped" -ne 0 ]; then
  echo "bench: stamp.py failed on the pass's output (status $stamped)" >&2
  exit 2
fi

echo "== the same completion: tools/bench/complete.sql with the sqlite3 shell"
t0=$(now)
(cd "$sqlcopy/demo/TORVEX" && sqlite3 -bail connection.main <"$bench/complete.sql")
t1=$(now)
sql_time=$(elapsed "$t0" "$t1")
echo "  ${sql_time} s"

echo "== comparing the results table by table"
dump() {  # FILE: every table, row for row with its rowid, values quoted with their types
  local file="$1" t tables
  # Read first, so that a failing read fails the benchmark instead of
  # leaving two empty dumps that compare equal.
  tables=$(sqlite3 "$file" "SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY name")
  if [ -z "$tables" ]; then
    echo "bench: $file holds no table" >&2
    return 1
  fi
  for t in $tables; do
    echo "-- $t"
    sqlite3 -cmd ".mode quote" "$file" "SELECT rowid, * FROM \"$t\" ORDER BY rowid"
  done
}
differ=0
for f in $(cd "$svc" && ls *.sqlite) service.state; do
  if [ "$f" = service.state ]; then
    a=$(sqlite3 -cmd ".mode quote" "$svc/$f" "SELECT * FROM counters ORDER BY name")
    b=$(sqlite3 -cmd ".mode quote" "$sqlcopy/demo/TORVEX/$f" "SELECT * FROM counters ORDER BY name")
    [ "$a" = "$b" ] && { echo "  $f counters: identical"; continue; }
    echo "  $f counters DIFFER: pass '$a', SQL '$b'"; differ=1; continue
  fi
  dump "$svc/$f" >"$work/pass-$f.dump"
  dump "$sqlcopy/demo/TORVEX/$f" >"$work/sql-$f.dump"
  if cmp -s "$work/pass-$f.dump" "$work/sql-$f.dump"; then
    echo "  $f: identical ($(grep -vc '^-- ' "$work/pass-$f.dump") rows)"
  else
    echo "  $f DIFFERS (pass <, SQL >):"
    { diff "$work/pass-$f.dump" "$work/sql-$f.dump" || true; } | head -20 | sed 's/^/    /' || true
    differ=1
  fi
done
vornix_rows=$(sqlite3 "$svc/VORNIX.sqlite" "SELECT count(*) FROM Vornix WHERE Vnx_DbId = 1")
if [ "$vornix_rows" -eq 0 ]; then
  echo "bench: the pass made no Vornix rows, so identical tables would show nothing" >&2
  exit 2
fi

echo "== phases of the pass (seconds, from the times at which its output arrived)"
# The tool writes a table's header when it starts on the table, so a phase
# runs from its header to the next one; the first from the start of the
# program (connecting, opening, the version check, the lookup maps), the last
# to the last line; then the commit and the end of the program.
python3 - "$passlog" "$pass_start" "$pass_end" <<'EOF'
import re, sys
lines = [l.rstrip("\n").split("\t", 1) for l in open(sys.argv[1], encoding="utf-8") if "\t" in l]
start, end = float(sys.argv[2]), float(sys.argv[3])
marks = [("start: connect, open, check, lookup maps", start)]
scans = 0
for t, text in lines:
    m = re.match(r"(\S+) tábla átvizsgálása/átírása", text)
    if m:
        scans += 1
        marks.append(("%s %s" % (m.group(1), "scan" if scans <= 6 else "rewrite"), float(t)))
marks.append(("commit and exit", float(lines[-1][0])))
marks.append(("", end))
for (label, t), (_, t_next) in zip(marks, marks[1:]):
    print("  %-42s %8.2f" % (label, t_next - t))
EOF

ratio=$(awk -v a="$pass_time" -v b="$sql_time" 'BEGIN { printf "%.1f", a / b }')
prov_total=$(awk -v a="$prov_scripts" -v b="$prov_blobs" 'BEGIN { printf "%.2f", a + b }')
shell_total=$(awk -v a="$shell_scripts" -v b="$shell_blobs" 'BEGIN { printf "%.2f", a + b }')
prov_ratio=$(awk -v a="$prov_total" -v b="$shell_total" 'BEGIN { printf "%.1f", a / b }')
echo "== results at scale $scale"
echo "  pass (velmora.exe):        ${pass_time} s, exit code $status, $vornix_rows new Vornix rows"
echo "  SQL script (sqlite3):      ${sql_time} s"
echo "  ratio pass / SQL:          ${ratio}"
echo "  pass peak memory (VmHWM):  $((peak / 1024)) MB"
echo "  provisioning:              ${prov_total} s (scripts ${prov_scripts} s, blobs ${prov_blobs} s)"
echo "  sqlite3 shell, same work:  ${shell_total} s (scripts ${shell_scripts} s, blobs ${shell_blobs} s)"
echo "  ratio provisioning / shell: ${prov_ratio}"
if [ "$differ" -ne 0 ]; then
  echo "bench: the pass and the SQL script gave different tables (dumps in $work)" >&2
  exit 3
fi
echo "  tables: identical"
exit 0
}
