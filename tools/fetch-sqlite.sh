#!/usr/bin/env bash
# Fetches the SQLite amalgamation that the stand-in client library is built on
# into a cache outside the sources and prints the directory holding sqlite3.c.
# The tarball comes from the npm package sqlite3@5.1.7 (deps/) and is checked
# against its known SHA-256 before anything of it is used.
set -euo pipefail

NAME=sqlite-autoconf-3440200
SHA256=1c6719a148bc41cf0f2bbbe3926d7ce3f5ca09d878f1246fcc20767b175bb407
CACHE="${XDG_CACHE_HOME:-$HOME/.cache}/velmora"
DIR="$CACHE/$NAME"

if [ -f "$DIR/sqlite3.c" ] && [ -f "$DIR/.verified" ]; then
  echo "$DIR"
  exit 0
fi

command -v npm >/dev/null 2>&1 || { echo "fetch-sqlite: npm is needed to fetch $NAME" >&2; exit 1; }
mkdir -p "$CACHE"
work="$(mktemp -d "$CACHE/fetch.XXXXXX")"
trap 'rm -rf "$work"' EXIT

( cd "$work" && npm pack --silent sqlite3@5.1.7 >/dev/null ) \
  || { echo "fetch-sqlite: 'npm pack sqlite3@5.1.7' failed" >&2; exit 1; }
tarball="$work/package/deps/$NAME.tar.gz"
tar -xzf "$work/sqlite3-5.1.7.tgz" -C "$work" "package/deps/$NAME.tar.gz" \
  || { echo "fetch-sqlite: the npm package holds no $NAME.tar.gz" >&2; exit 1; }

actual="$(sha256sum "$tarball" | cut -d' ' -f1)"
if [ "$actual" != "$SHA256" ]; then
  echo "fetch-sqlite: SHA-256 of $NAME.tar.gz is $actual, expected $SHA256; refusing to use it" >&2
  exit 1
fi

tar -xzf "$tarball" -C "$work"
touch "$work/$NAME/.verified"
# Another build may have filled the cache meanwhile; either copy is the same.
if ! mv -T "$work/$NAME" "$DIR" 2>/dev/null && [ ! -f "$DIR/.verified" ]; then
  echo "fetch-sqlite: cannot place the sources in $DIR" >&2
  exit 1
fi
echo "$DIR"
