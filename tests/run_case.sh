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
#   env        optional, NAME=VALUE lines set for the run; @WORK@ in a value is
#              the folder it runs in, and reads @WORK@ again in console and stderr
#   status     the exit status
#   expect/    files that must hold exactly these bytes afterwards
#   absent     optional, names (or glob patterns) that must not exist afterwards, one a line
#
# usage: run_case.sh BINARY CASE [--update]
# --update rewrites console and status, and writes into expect/ every regular
# file the run produced: each one that is new or changed since files/ and
# setup.sh made the folder, and each one expect/ already holds (so a file the
# run must leave alone stays checked). A name in expect/ that the run left
# absent is an error; it belongs in absent.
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
env_set=()
if [ -f "$case_dir/env" ]; then
  while IFS= read -r line; do env_set+=("${line//@WORK@/$work}"); done <"$case_dir/env"
fi

# The folder as the run finds it, to tell what the run produced.
[ "$update" = --update ] && cp -a "$work" "$tmp/before"

stdin=/dev/null
[ -f "$case_dir/stdin" ] && stdin=$case_dir/stdin
mask=$(dirname "$0")/mask_time.sh
if [ -f "$case_dir/stderr" ]; then
  (cd "$work" && exec env "${env_set[@]}" "$bin" "${args[@]}") >"$tmp/console.raw" 2>"$tmp/stderr.raw" <"$stdin"
else
  (cd "$work" && exec env "${env_set[@]}" "$bin" "${args[@]}") >"$tmp/console.raw" <"$stdin"
fi
status=$?
# The folder's name, which differs from run to run, read as @WORK@.
unwork() { if [ ${#env_set[@]} -gt 0 ]; then sed "s|$work|@WORK@|g"; else cat; fi; }
bash "$mask" "$tmp/console.raw" | unwork >"$tmp/console"
if [ -f "$case_dir/stderr" ]; then
  bash "$mask" "$tmp/stderr.raw" | unwork >"$tmp/stderr"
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
  fail=0
  if [ -d "$case_dir/expect" ]; then
    while IFS= read -r -d '' name; do
      [ -f "$work/$name" ] || { echo "expect/$name: the run left no such file"; fail=1; }
    done < <(cd "$case_dir/expect" && find . -type f -printf '%P\0')
  fi
  while IFS= read -r -d '' name; do
    if [ -f "$case_dir/expect/$name" ] || ! cmp -s "$work/$name" "$tmp/before/$name"; then
      mkdir -p "$(dirname "$case_dir/expect/$name")"
      cp "$work/$name" "$case_dir/expect/$name"
    fi
  done < <(cd "$work" && find . -type f -printf '%P\0')
  exit $fail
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
  while IFS= read -r -d '' name; do
    cmp "$case_dir/expect/$name" "$work/$name" || { echo "file $name differs"; fail=1; }
  done < <(cd "$case_dir/expect" && find . -type f -printf '%P\0')
fi
if [ -f "$case_dir/absent" ]; then
  while IFS= read -r name; do
    compgen -G "$work/$name" >/dev/null && { echo "$name exists but must not"; fail=1; }
  done <"$case_dir/absent"
fi
exit $fail
