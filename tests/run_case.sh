#!/usr/bin/env bash
# Runs one golden case and compares what it did with what the case expects.
#
# A case is a folder:
#   files/     copied into a fresh temporary folder, where the binary runs
#   setup.sh   optional, run in that folder first ($FIXTURES: tests/fixtures)
#   args       optional, the arguments, one a line
#   console    the exact bytes of standard output (the console, or the
#              translation with OUTPUT -); the elapsed-time figure reads "*"
#   stderr     optional, the exact bytes of standard error, masked the same way;
#              without it standard error is not looked at
#   stdin      optional, fed to standard input as a redirected file (else /dev/null)
#   status     the exit status
#   expect/    files that must hold exactly these bytes afterwards
#   absent     optional, names that must not exist afterwards, one a line
#
# usage: run_case.sh BINARY CASE [--update]   (--update rewrites the expectations)
set -u
export LC_ALL=C
bin=$(realpath "$1")
case_dir=$(realpath "$2")
update=${3:-}
FIXTURES=$(realpath "$(dirname "$0")/fixtures")
export FIXTURES

tmp=$(mktemp -d)
trap 'chmod -R u+w "$tmp" 2>/dev/null; rm -rf "$tmp"' EXIT
work=$tmp/work
mkdir "$work"
[ -d "$case_dir/files" ] && cp -a "$case_dir/files/." "$work/"
if [ -f "$case_dir/setup.sh" ]; then
  (cd "$work" && bash "$case_dir/setup.sh") || { echo "setup failed"; exit 1; }
fi
args=()
[ -f "$case_dir/args" ] && mapfile -t args <"$case_dir/args"

stdin=/dev/null
[ -f "$case_dir/stdin" ] && stdin=$case_dir/stdin
if [ -f "$case_dir/stderr" ]; then
  (cd "$work" && exec "$bin" "${args[@]}") >"$tmp/console.raw" 2>"$tmp/stderr.raw" <"$stdin"
else
  (cd "$work" && exec "$bin" "${args[@]}") >"$tmp/console.raw" <"$stdin"
fi
status=$?
# The elapsed time is the one figure that differs from run to run.
sed -E 's/^Time elapsed: +[0-9]+\.[0-9] sec\r$/Time elapsed: * sec\r/' "$tmp/console.raw" >"$tmp/console"
if [ -f "$case_dir/stderr" ]; then
  sed -E 's/^Time elapsed: +[0-9]+\.[0-9] sec\r$/Time elapsed: * sec\r/' "$tmp/stderr.raw" >"$tmp/stderr"
  [ "$update" = --update ] && cp "$tmp/stderr" "$case_dir/stderr"
  if [ "$update" != --update ] && ! cmp -s "$tmp/stderr" "$case_dir/stderr"; then
    echo "stderr differs (expected, then got):"
    od -c "$case_dir/stderr" | head -40
    od -c "$tmp/stderr" | head -40
    stderr_failed=1
  fi
fi

if [ "$update" = --update ]; then
  cp "$tmp/console" "$case_dir/console"
  echo "$status" >"$case_dir/status"
  if [ -d "$case_dir/expect" ]; then
    for f in "$case_dir"/expect/*; do cp "$work/$(basename "$f")" "$f"; done
  fi
  exit 0
fi

fail=${stderr_failed:-0}
if ! cmp -s "$tmp/console" "$case_dir/console"; then
  echo "console differs (expected, then got):"
  od -c "$case_dir/console" | head -40
  od -c "$tmp/console" | head -40
  fail=1
fi
want_status=$(cat "$case_dir/status")
[ "$status" = "$want_status" ] || { echo "status $status, expected $want_status"; fail=1; }
if [ -d "$case_dir/expect" ]; then
  for f in "$case_dir"/expect/*; do
    name=$(basename "$f")
    cmp "$f" "$work/$name" || { echo "file $name differs"; fail=1; }
  done
fi
if [ -f "$case_dir/absent" ]; then
  while IFS= read -r name; do
    [ -e "$work/$name" ] && { echo "$name exists but must not"; fail=1; }
  done <"$case_dir/absent"
fi
exit $fail
