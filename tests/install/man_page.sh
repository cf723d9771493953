#!/usr/bin/env bash
# The installed manual page renders without a warning under mandoc and groff,
# and documents every option that the completion offers.
# usage: man_page.sh BUILD_DIR SOURCE_DIR
set -u
export LC_ALL=C.UTF-8
build=$(realpath "$1")
src=$(realpath "$2")
scdoc=$(sed -n 's/^SCDOC_EXECUTABLE:FILEPATH=//p' "$build/CMakeCache.txt")
case $scdoc in
  "" | *-NOTFOUND) echo "SKIP: scdoc was not found at configure time, so there is no manual page"; exit 77 ;;
esac
command -v mandoc >/dev/null || { echo "SKIP: mandoc is missing (apt-get install mandoc)"; exit 77; }
command -v man >/dev/null || { echo "SKIP: man is missing (apt-get install man-db)"; exit 77; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

cmake --install "$build" --prefix "$tmp/prefix" >"$tmp/install.log" 2>&1 || { cat "$tmp/install.log"; exit 1; }
# Installed compressed, as Debian has its pages.
page=$tmp/lexivert.1
[ -f "$tmp/prefix/share/man/man1/lexivert.1.gz" ] || { echo "FAIL: no share/man/man1/lexivert.1.gz"; exit 1; }
gzip -dc "$tmp/prefix/share/man/man1/lexivert.1.gz" >"$page"

fail=0
mandoc -T lint -W warning "$page" >"$tmp/mandoc" 2>&1 || true
[ -s "$tmp/mandoc" ] && { echo "FAIL: mandoc -T lint -W warning:"; cat "$tmp/mandoc"; fail=1; }
MANWIDTH=80 man --warnings=all -l "$page" >"$tmp/page" 2>"$tmp/groff" || { echo "FAIL: man -l failed"; fail=1; }
[ -s "$tmp/groff" ] && { echo "FAIL: man --warnings=all -l:"; cat "$tmp/groff"; fail=1; }

# Every option of the completion has its own entry in OPTIONS.
options=$(sed -n 's/^ *local long_opts="\(.*\)"$/\1/p' "$src/completion/lexivert")
[ -n "$options" ] || { echo "FAIL: no long_opts in the completion"; exit 1; }
col -b <"$tmp/page" | sed -n '/^OPTIONS$/,/^[A-Z]/p' >"$tmp/options"
for opt in $options; do
  grep -q -E -- "^ {7}(-. [A-Z]+, |-., )?${opt%=}(=| *$)" "$tmp/options" || { echo "FAIL: OPTIONS has no entry for $opt"; fail=1; }
done

# lexivert-dict's page: the same checks, against its own completion.
dict_page=$tmp/lexivert-dict.1
[ -f "$tmp/prefix/share/man/man1/lexivert-dict.1.gz" ] || { echo "FAIL: no share/man/man1/lexivert-dict.1.gz"; exit 1; }
gzip -dc "$tmp/prefix/share/man/man1/lexivert-dict.1.gz" >"$dict_page"
mandoc -T lint -W warning "$dict_page" >"$tmp/mandoc" 2>&1 || true
[ -s "$tmp/mandoc" ] && { echo "FAIL: mandoc -T lint -W warning lexivert-dict.1:"; cat "$tmp/mandoc"; fail=1; }
MANWIDTH=80 man --warnings=all -l "$dict_page" >"$tmp/page" 2>"$tmp/groff" || { echo "FAIL: man -l lexivert-dict.1 failed"; fail=1; }
[ -s "$tmp/groff" ] && { echo "FAIL: man --warnings=all -l lexivert-dict.1:"; cat "$tmp/groff"; fail=1; }
options=$(sed -n 's/^ *local long_opts="\(.*\)"$/\1/p' "$src/completion/lexivert-dict")
[ -n "$options" ] || { echo "FAIL: no long_opts in the lexivert-dict completion"; exit 1; }
col -b <"$tmp/page" | sed -n '/^OPTIONS$/,/^[A-Z]/p' >"$tmp/options"
for opt in $options; do
  grep -q -E -- "^ {7}(-. [A-Z]+, |-., )?${opt%=}(=| *$)" "$tmp/options" || { echo "FAIL: lexivert-dict.1 has no entry for $opt"; fail=1; }
done
exit $fail
