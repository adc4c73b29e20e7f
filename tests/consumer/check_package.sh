#!/usr/bin/env bash
# Makes the Debian package of the build tree with cpack -G DEB and checks it: its name, that it
# depends on the toolkit's run-time packages, and that it holds the libraries with their sonames,
# every header of the sources at its installed path, the CMake package and the .pc file.
# Usage: check_package.sh BUILD_DIR SOURCE_DIR CPACK
set -euo pipefail
if [[ $# -ne 3 ]]; then
  echo "usage: check_package.sh BUILD_DIR SOURCE_DIR CPACK" >&2
  exit 2
fi
build=$1 source=$2 cpack=$3
work=$(mktemp -d "${TMPDIR:-/tmp}/korvex-package.XXXXXX")
trap 'rm -rf "$work"' EXIT

if ! "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log" >&2
  echo "check_package: cpack failed" >&2
  exit 1
fi
debs=("$work"/*.deb)
if [[ ${#debs[@]} -ne 1 || ! -f ${debs[0]} ]]; then
  echo "check_package: expected one .deb in $work, found: ${debs[*]}" >&2
  exit 1
fi
deb=${debs[0]}
dpkg -I "$deb"

failures=0
fail() {
  echo "check_package: $*" >&2
  failures=$((failures + 1))
}

[[ $(dpkg-deb --field "$deb" Package) == korvex-gui-util ]] || fail "package name is not korvex-gui-util"
[[ -n $(dpkg-deb --field "$deb" Maintainer) ]] || fail "no Maintainer"
depends=$(dpkg-deb --field "$deb" Depends)
depends_names=$(tr ',' '\n' <<<"$depends" | awk '{ print $1 }')
for runtime in libwxgtk3.2-1 libwxbase3.2-1; do
  grep -qxF "$runtime" <<<"$depends_names" || fail "Depends does not name $runtime: $depends"
done

contents=$(dpkg -c "$deb" | awk '{ print $6 }')
expect() {
  grep -qxF "./usr/$1" <<<"$contents" || fail "the package lacks /usr/$1"
}
for library in sys util gui_interf gui_util; do
  expect "lib/libkorvex_$library.so.0.1.0"
  expect "lib/libkorvex_$library.so.0"
  expect "lib/libkorvex_$library.so"
done
expect lib/cmake/korvex_gui_util/korvex_gui_utilConfig.cmake
expect lib/cmake/korvex_gui_util/korvex_gui_utilConfigVersion.cmake
expect lib/cmake/korvex_gui_util/korvex_gui_utilTargets.cmake
expect lib/cmake/korvex_gui_util/KvxWxTarget.cmake
expect lib/pkgconfig/korvex_gui_util.pc
headers=0
while read -r header; do
  expect "include/korvex/$header"
  headers=$((headers + 1))
done < <(cd "$source/src/host" && find . -name '*.h' -printf '%P\n'
  cd "$source/src" && find gui -name '*.h')
[[ $headers -gt 0 ]] || fail "no header found under $source/src"

# The sonames point at the real files, and no library keeps a run path into the build tree.
dpkg-deb -x "$deb" "$work/root"
for library in sys util gui_interf gui_util; do
  file=$work/root/usr/lib/libkorvex_$library.so.0.1.0
  [[ -f $file ]] || continue
  dynamic=$(readelf -d "$file")
  grep -qF "Library soname: [libkorvex_$library.so.0]" <<<"$dynamic" || fail "$file: soname"
  if grep -F -e "$build" -e "$source" <<<"$dynamic"; then
    fail "$file names the build or source tree"
  fi
done

echo "check_package: $headers headers, 4 libraries, $failures failures"
[[ $failures -eq 0 ]]
