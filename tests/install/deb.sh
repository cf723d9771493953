#!/usr/bin/env bash
# cpack -G DEB into a temporary folder: the package is named
# lexivert_VERSION-REVISION_ARCH.deb, holds the binary (stripped), the manual
# page, the completion, the dictionary, the examples, the copyright file and
# the changelog, its control fields say what Debian expects, and lintian finds
# nothing to warn of. Then, as root, the package is installed with apt, run
# from an empty folder with the dictionary it installed, its manual page found
# by man, and removed again.
# usage: deb.sh BUILD_DIR SOURCE_DIR
set -u
export LC_ALL=C
build=$(realpath "$1")
for tool in cpack dpkg-deb dpkg-shlibdeps lintian; do
  command -v $tool >/dev/null || { echo "SKIP: $tool is missing (apt-get install dpkg-dev lintian)"; exit 77; }
done
# A sanitizer build, or one without the hardening flags, makes no package
# to ship: lintian would rightly find it unhardened.
if grep -qE '^(LEXIVERT_SANITIZE|LEXIVERT_TSAN|LEXIVERT_FUZZ):BOOL=ON$|^LEXIVERT_HARDEN:BOOL=OFF$' "$build/CMakeCache.txt"; then
  echo "SKIP: a sanitizer or unhardened build; the package is checked from a plain build"
  exit 77
fi
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# -B keeps the staging tree and the package out of the build folder.
(cd "$tmp" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$tmp/out") >"$tmp/cpack.log" 2>&1 ||
  { cat "$tmp/cpack.log"; exit 1; }
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")-1
deb=$tmp/out/lexivert_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || { echo "FAIL: no $(basename "$deb"); cpack made:"; ls "$tmp/out"; exit 1; }

fail=0
dpkg-deb -c "$deb" | awk '{print $NF}' >"$tmp/files"
want=(./usr/bin/lexivert ./usr/share/bash-completion/completions/lexivert ./usr/share/lexivert/dictiona.txt
  ./usr/share/doc/lexivert/examples/dictiona.txt ./usr/share/doc/lexivert/examples/input.txt
  ./usr/share/doc/lexivert/copyright ./usr/share/doc/lexivert/changelog.Debian.gz)
[ -f "$build/lexivert.1" ] && want+=(./usr/share/man/man1/lexivert.1.gz)
want+=(./usr/bin/lexivert-dict ./usr/share/bash-completion/completions/lexivert-dict)
[ -f "$build/lexivert-dict.1" ] && want+=(./usr/share/man/man1/lexivert-dict.1.gz)
for f in "${want[@]}"; do
  grep -qx -- "$f" "$tmp/files" || { echo "FAIL: the package lacks $f"; fail=1; }
done

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = lexivert ] || { echo "FAIL: Package: $(field Package)"; fail=1; }
[ "$(field Version)" = "$version" ] || { echo "FAIL: Version: $(field Version)"; fail=1; }
[ "$(field Section)" = utils ] || { echo "FAIL: Section: $(field Section)"; fail=1; }
[ -n "$(field Maintainer)" ] || { echo "FAIL: no Maintainer"; fail=1; }
[ -n "$(field Description)" ] || { echo "FAIL: no Description"; fail=1; }
# dpkg-shlibdeps ran: the C library is among the dependencies.
field Depends | grep -q 'libc6' || { echo "FAIL: Depends: $(field Depends)"; fail=1; }
# lexivert-dict from-freedict reads the FreeDict databases.
for p in nld-eng nld-fra eng-nld eng-fra fra-eng fra-nld; do
  field Suggests | grep -q "dict-freedict-$p" || { echo "FAIL: Suggests: $(field Suggests) lacks dict-freedict-$p"; fail=1; }
done
# The packaged binary runs and is the one built.
dpkg-deb -x "$deb" "$tmp/root"
[ "$("$tmp/root/usr/bin/lexivert" --version | tr -d '\r')" = "$("$build/lexivert" --version | tr -d '\r')" ] ||
  { echo "FAIL: the packaged binary does not answer --version as the built one"; fail=1; }
# Stripped: no symbol table, no debugging sections.
readelf -S "$tmp/root/usr/bin/lexivert" | grep -qE '\.(symtab|debug_info|comment)' &&
  { echo "FAIL: the packaged binary is not stripped"; fail=1; }
readelf -d "$tmp/root/usr/bin/lexivert" | grep -q 'BIND_NOW' || { echo "FAIL: the packaged binary lacks BIND_NOW"; fail=1; }

# lintian: no error and no warning (its notes on running as root aside).
lintian "$deb" >"$tmp/lintian" 2>&1
grep -E '^[EW]: ' "$tmp/lintian" && { echo "FAIL: lintian found the above"; fail=1; }

# Installed as a user would, where we may and where it is not installed already.
if [ "$(id -u)" != 0 ] || ! command -v apt >/dev/null; then
  echo "note: not root, or no apt: the package was not installed"
  exit $fail
fi
if dpkg -s lexivert >/dev/null 2>&1; then
  echo "note: a lexivert package is installed already; it was left alone"
  exit $fail
fi
trap 'dpkg -r lexivert >/dev/null 2>&1; rm -rf "$tmp"' EXIT
(cd "$tmp/out" && DEBIAN_FRONTEND=noninteractive apt install -y ./lexivert_*.deb) >"$tmp/apt.log" 2>&1 ||
  { cat "$tmp/apt.log"; echo "FAIL: apt install"; exit 1; }
mkdir "$tmp/empty"
got=$(cd "$tmp/empty" && printf 'The house is big.\n' | env -u LEXIVERT_DICTIONARY -u XDG_DATA_HOME -u XDG_DATA_DIRS \
  HOME="$tmp/empty" /usr/bin/lexivert -q -f en -t nl)
[ "$got" = "De huis is groot." ] || { echo "FAIL: from an empty folder the installed program gave [$got]"; fail=1; }
report=$(cd "$tmp/empty" && printf 'the house\n' | env -u LEXIVERT_DICTIONARY -u XDG_DATA_HOME -u XDG_DATA_DIRS \
  HOME="$tmp/empty" /usr/bin/lexivert -f en -t nl 2>&1 >/dev/null | head -n 1)
case $report in
  "Dictionary: /usr/share/lexivert/dictiona.txt ("*) ;;
  *) echo "FAIL: the report does not name the installed dictionary: [$report]"; fail=1 ;;
esac
[ -z "$(ls -A "$tmp/empty")" ] || { echo "FAIL: the run left files in its folder"; fail=1; }
[ -f "$build/lexivert.1" ] && { [ "$(man -w lexivert)" = /usr/share/man/man1/lexivert.1.gz ] ||
  { echo "FAIL: man -w lexivert gave [$(man -w lexivert 2>&1)]"; fail=1; }; }
DEBIAN_FRONTEND=noninteractive apt-get remove -y lexivert >"$tmp/remove.log" 2>&1 ||
  { cat "$tmp/remove.log"; echo "FAIL: apt-get remove"; fail=1; }
[ -e /usr/bin/lexivert ] || [ -e /usr/share/lexivert/dictiona.txt ] && { echo "FAIL: the package left files behind"; fail=1; }
exit $fail
