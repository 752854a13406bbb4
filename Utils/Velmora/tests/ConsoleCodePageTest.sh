#!/usr/bin/env bash
# velmora.exe on a terminal, where Wine gives it a console: the tool holds the
# output code page 1250 while it runs and puts back the code page it found,
# whatever its exit code.
#   ConsoleCodePageTest.sh WINE-RUN PREFIX BIN-DIR
set -u
wine_run=$1 prefix=$2 bin=$3
if ! command -v script >/dev/null; then
  echo "script (util-linux) is needed to give the tool a terminal"
  exit 1
fi
# Wine draws the console on the terminal with escape sequences; keep the text.
# script hands the command as one text to a POSIX shell: each word is put in
# single quotes for it (a quote inside as '\'').
command=""
for word in "$wine_run" --prefix "$prefix" ConsoleProbe.exe; do
  command+="'${word//\'/\'\\\'\'}' "
done
out=$(cd "$bin" && script -qec "$command" /dev/null \
        </dev/null | perl -pe 's/\e\[\?25[lh]//g; s/\e\[K//g; s/\e\[(\d*)C/" " x ($1||1)/ge; s/\r//g')
status=0
for code in 0 -1 -2; do
  line="probe: exit $code, 1250 during the run: yes, code page after: 437"
  if ! grep -qxF -- "$line" <<<"$out"; then
    echo "missing line: $line"
    status=1
  fi
done
if [ $status -ne 0 ]; then
  echo "--- on the terminal:"
  echo "$out"
fi
exit $status
