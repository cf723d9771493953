#!/usr/bin/env bash
# cpack -G DEB into a temporary folder: the package is named
# lexivert_VERSION_ARCH.deb, holds the binary, the manual page, the completion
# and the examples, and its control fields say what Debian expects.
# usage: deb.sh BUILD_DIR SOURCE_DIR
set -u
export LC_ALL=C
build=$(realpath "$1")
for tool in cpack dpkg-deb dpkg-shlibdeps; do
  command -v $tool >/dev/null || { echo "SKIP: $tool is missing (apt-get install dpkg-dev)"; exit 77; }
done
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# -B keeps the staging tree and the package out of the build folder.
(cd "$tmp" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$tmp/out") >"$tmp/cpack.log" 2>&1 ||
  { cat "$tmp/cpack.log"; exit 1; }
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
deb=$tmp/out/lexivert_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || { echo "FAIL: no $(basename "$deb"); cpack made:"; ls "$tmp/out"; exit 1; }

fail=0
dpkg-deb -c "$deb" | awk '{print $NF}' >"$tmp/files"
want=(./usr/bin/lexivert ./usr/share/bash-completion/completions/lexivert
  ./usr/share/doc/lexivert/examples/dictiona.txt ./usr/share/doc/lexivert/examples/input.txt)
[ -f "$build/lexivert.1" ] && want+=(./usr/share/man/man1/lexivert.1)
want+=(./usr/bin/lexivert-dict ./usr/share/bash-completion/completions/lexivert-dict)
[ -f "$build/lexivert-dict.1" ] && want+=(./usr/share/man/man1/lexivert-dict.1)
for f in "${want[@]}"; do
  grep -qxE -- "$f(\.gz)?" "$tmp/files" || { echo "FAIL: the package lacks $f"; fail=1; }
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
exit $fail
