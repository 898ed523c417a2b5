#!/bin/sh
# Runs tests against a really full and a really read-only disk: two small tmpfs mounts inside a
# private mount namespace (unshare), each holding a file written before the test, named to the
# test by SCOPE_TEST_FULL_FOLDER and SCOPE_TEST_READ_ONLY_FOLDER; and an empty 20 MiB disk that a
# larger picture fills while it is written (SCOPE_TEST_SMALL_DISK_FOLDER). Skips (code 77) where
# unshare or mount is not allowed.
# $1: the test program, $2: a scratch folder, $3: the tests to run (a GoogleTest filter).
set -eu
program=$1
work=$2
filter=$3
rm -rf "$work"
mkdir -p "$work/full" "$work/readonly" "$work/small"
unshare -rm true 2>/dev/null || { echo "unshare is not allowed here"; exit 77; }
exec unshare -rm sh -c '
  set -e
  mount -t tmpfs -o size=64k tmpfs "$2/full"
  head -c 60000 /dev/zero > "$2/full/kept.txt"
  mount -t tmpfs -o size=64k tmpfs "$2/readonly"
  echo kept > "$2/readonly/kept.txt"
  mount -o remount,ro "$2/readonly"
  mount -t tmpfs -o size=20m tmpfs "$2/small"
  SCOPE_TEST_FULL_FOLDER="$2/full" SCOPE_TEST_READ_ONLY_FOLDER="$2/readonly" \
    SCOPE_TEST_SMALL_DISK_FOLDER="$2/small" exec "$1" --gtest_filter="$3"
' sh "$program" "$work" "$filter"
