#!/usr/bin/env bash
# cmake --install into a fresh prefix, then the installed binary on the
# installed examples: the same status, console and output as the build tree's.
# usage: prefix.sh BUILD_DIR SOURCE_DIR
set -u
export LC_ALL=C
build=$(realpath "$1")
src=$(realpath "$2")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
prefix=$tmp/prefix

cmake --install "$build" --prefix "$prefix" >"$tmp/install.log" 2>&1 || { cat "$tmp/install.log"; exit 1; }

fail=0
same() {  # same INSTALLED SOURCE
  cmp -s "$prefix/$1" "$2" || { echo "FAIL: $prefix/$1 is missing or differs from $2"; fail=1; }
}
[ -x "$prefix/bin/lexivert" ] || { echo "FAIL: no executable $prefix/bin/lexivert"; exit 1; }
same share/bash-completion/completions/lexivert "$src/completion/lexivert"
[ -x "$prefix/bin/lexivert-dict" ] || { echo "FAIL: no executable $prefix/bin/lexivert-dict"; fail=1; }
same share/bash-completion/completions/lexivert-dict "$src/completion/lexivert-dict"
[ -f "$build/lexivert-dict.1" ] && same share/man/man1/lexivert-dict.1.gz "$build/lexivert-dict.1.gz"
same share/doc/lexivert/examples/dictiona.txt "$src/examples/dictiona.txt"
same share/doc/lexivert/examples/input.txt "$src/examples/input.txt"
same share/lexivert/dictiona.txt "$src/examples/dictiona.txt"
same share/doc/lexivert/copyright "$src/packaging/copyright"
gzip -dc "$prefix/share/doc/lexivert/changelog.Debian.gz" | grep -q "^lexivert (" ||
  { echo "FAIL: no changelog.Debian.gz"; fail=1; }
if [ -f "$build/lexivert.1" ]; then
  same share/man/man1/lexivert.1.gz "$build/lexivert.1.gz"
elif [ -e "$prefix/share/man/man1/lexivert.1.gz" ]; then
  echo "FAIL: a manual page was installed that was never built"
  fail=1
fi

# The elapsed time is the one figure that differs from run to run.
run() {  # run BINARY FOLDER: the examples copied there, the binary run in it
  mkdir "$2"
  cp "$prefix"/share/doc/lexivert/examples/* "$2/"
  (cd "$2" && exec "$1") </dev/null >"$2.raw"
  echo "status $?" >"$2.console"
  bash "$src/tests/mask_time.sh" "$2.raw" >>"$2.console"
}
run "$prefix/bin/lexivert" "$tmp/installed"
run "$build/lexivert" "$tmp/built"
head -n 1 "$tmp/installed.console" | grep -qx 'status 0' || { echo "FAIL: the installed binary gave $(head -n 1 "$tmp/installed.console")"; fail=1; }
cmp "$tmp/installed.console" "$tmp/built.console" || { echo "FAIL: the consoles differ"; fail=1; }
cmp "$tmp/installed/output.txt" "$tmp/built/output.txt" || { echo "FAIL: the outputs differ"; fail=1; }
exit $fail
