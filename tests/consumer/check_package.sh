#!/usr/bin/env bash
# Makes the Debian packages with scripts/package (in PACKAGE_DIR) and checks them as a
# distribution and a tool developer meet them: names after the soname and versions; the run-time
# package holds the four libraries and their documents only, stripped, with a shlibs file and the
# ldconfig trigger and no maintainer script; their debug symbols are in the -dbgsym package by
# build id; the -dev package depends on the run-time package of its own version and the toolkit's
# headers, and holds what an install of the build tree's dev component holds. Then it builds
# hosttool/ against the packages' files in a scratch root, runs it, packages it and checks that
# dpkg-shlibdeps gives that package a dependency on the run-time package.
# Usage: check_package.sh SOURCE_DIR BUILD_DIR PACKAGE_DIR VERSION CMAKE
set -euo pipefail
if [[ $# -ne 5 ]]; then
  echo "usage: check_package.sh SOURCE_DIR BUILD_DIR PACKAGE_DIR VERSION CMAKE" >&2
  exit 2
fi
source=$1 build=$2 packages=$3 version=$4 cmake=$5
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/korvex-package.XXXXXX")
trap 'rm -rf "$work"' EXIT

# shellcheck source=SCRIPTDIR/run_logged.sh
source "$here/run_logged.sh"

run_logged "$work/package.log" "$source/scripts/package" "$packages"
sed -n '/^==== lintian/,$p' "$work/package.log"

failures=0
fail() {
  echo "check_package: $*" >&2
  failures=$((failures + 1))
}

arch=$(dpkg --print-architecture)
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
libdir=usr/lib/$multiarch
runtime=libkorvex-gui-util${version%%.*}
dev=libkorvex-gui-util-dev
libraries=(sys util gui_interf gui_util)

# package_file NAME: the one .deb of that package.
package_file() {
  local files=("$packages/$1_$version"-*"_$arch.deb")
  if [[ ${#files[@]} -ne 1 || ! -f ${files[0]} ]]; then
    echo "check_package: no single package $1 $version in $packages: ${files[*]}" >&2
    exit 1
  fi
  echo "${files[0]}"
}
runtime_deb=$(package_file "$runtime")
dbgsym_deb=$(package_file "$runtime-dbgsym")
dev_deb=$(package_file "$dev")
full_version=$(dpkg-deb --field "$runtime_deb" Version)
for deb in "$runtime_deb" "$dbgsym_deb" "$dev_deb"; do
  [[ $(dpkg-deb --field "$deb" Version) == "$full_version" ]] || fail "$deb: not at $full_version"
done

# files DEB: the paths it holds (links as "path -> target"), folders left out.
files() {
  dpkg-deb -c "$1" | awk '$6 !~ /\/$/ { $1 = $2 = $3 = $4 = $5 = ""; sub(/^ +/, ""); print }' |
    sed 's|^\./||' | sort
}
# expect_same WHAT EXPECTED ACTUAL: the two line lists are equal.
expect_same() {
  if ! diff <(echo "$2") <(echo "$3") >"$work/diff"; then
    fail "$1 differs (< expected, > found):"
    cat "$work/diff" >&2
  fi
}
control_members() {
  dpkg-deb --ctrl-tarfile "$1" | tar -t | sed 's|^\./||' | grep -v '^$' | sort
}

# The run-time package: the libraries with their soname links and the package's documents.
expected=$(
  for library in "${libraries[@]}"; do
    echo "$libdir/libkorvex_$library.so.0 -> libkorvex_$library.so.$version"
    echo "$libdir/libkorvex_$library.so.$version"
  done
  echo "usr/share/doc/$runtime/changelog.Debian.gz"
  echo "usr/share/doc/$runtime/copyright"
)
expect_same "$runtime's files" "$(sort <<<"$expected")" "$(files "$runtime_deb")"
expect_same "$runtime's control files" "$(printf '%s\n' control md5sums shlibs triggers)" \
  "$(control_members "$runtime_deb")"
control=$work/control
dpkg-deb -e "$runtime_deb" "$control"
for library in "${libraries[@]}"; do
  grep -qxF "libkorvex_$library 0 $runtime (>= $version)" "$control/shlibs" ||
    fail "shlibs has no line for libkorvex_$library.so.0: $(cat "$control/shlibs")"
done
grep -qx 'activate-noawait ldconfig' "$control/triggers" || fail "no ldconfig trigger"
depends_names=$(dpkg-deb --field "$runtime_deb" Depends | tr ',' '\n' | awk '{ print $1 }')
for package in libwxgtk3.2-1 libwxbase3.2-1 libstdc++6; do
  grep -qxF "$package" <<<"$depends_names" || fail "$runtime does not depend on $package"
done

# Stripped libraries with their soname, no run path but their own folder, and debug symbols in
# the -dbgsym package under their build ids.
root=$work/root
dpkg-deb -x "$runtime_deb" "$root"
dpkg-deb -x "$dev_deb" "$root"
dbgsym_files=$(files "$dbgsym_deb")
build_ids=$(dpkg-deb --field "$dbgsym_deb" Build-Ids)
for library in "${libraries[@]}"; do
  file=$root/$libdir/libkorvex_$library.so.$version
  [[ -f $file ]] || continue
  dynamic=$(readelf -d "$file")
  grep -qF "Library soname: [libkorvex_$library.so.0]" <<<"$dynamic" || fail "$file: soname"
  runpaths=$(sed -n 's/.*Library \(rpath\|runpath\): \[\(.*\)\]/\2/p' <<<"$dynamic")
  [[ -z $runpaths || $runpaths == "\$ORIGIN" ]] || fail "$file: run path $runpaths"
  readelf -S "$file" | grep -qF -e .debug_info -e .symtab && fail "$file is not stripped"
  id=$(readelf -n "$file" | sed -n 's/.*Build ID: \([0-9a-f]*\)/\1/p')
  if [[ -z $id ]]; then
    fail "$file has no build id"
  else
    grep -qw "$id" <<<"$build_ids" || fail "$runtime-dbgsym's Build-Ids lack $file's $id"
    grep -qxF "usr/lib/debug/.build-id/${id:0:2}/${id:2}.debug" <<<"$dbgsym_files" ||
      fail "$runtime-dbgsym lacks the debug symbols of $file"
  fi
done
[[ $(dpkg-deb --field "$dbgsym_deb" Depends) == "$runtime (= $full_version)" ]] ||
  fail "$runtime-dbgsym does not depend on $runtime (= $full_version)"

# The -dev package: what the dev component installs, and its documents.
depends=$(dpkg-deb --field "$dev_deb" Depends)
for dependency in "$runtime (= $full_version)" libwxgtk3.2-dev; do
  grep -qF "$dependency" <<<"$depends" || fail "$dev does not depend on $dependency: $depends"
done
run_logged "$work/install.log" "$cmake" --install "$build" --component dev --prefix "$work/dev"
# The package's CMake and pkg-config files are under the multiarch folder, the build's under
# its own library folder; the exported targets' file for a configuration is named after it.
install_libdir=$(cd "$work/dev" && find . -name korvex_gui_util.pc -printf '%h\n' |
  sed 's|^\./||; s|/pkgconfig$||')
same_config='s/Targets-[a-z]*\.cmake$/Targets-CONFIG.cmake/'
expected=$(
  cd "$work/dev" && find . ! -type d -printf '%P\n' |
    sed "s|^$install_libdir/|lib/$multiarch/|; s|^|usr/|; $same_config"
  echo "usr/share/doc/$dev/changelog.Debian.gz"
  echo "usr/share/doc/$dev/copyright"
)
expect_same "$dev's files" "$(sort <<<"$expected")" \
  "$(files "$dev_deb" | sed "s/ -> .*//; $same_config" | sort)"
for library in "${libraries[@]}"; do
  link=$root/$libdir/libkorvex_$library.so
  [[ $(readlink "$link") == "libkorvex_$library.so.0" ]] || fail "$link does not name the soname"
done

# Each package's documents: the machine-readable copyright and the changelog of its version.
for package in "$runtime" "$dev"; do
  doc=$root/usr/share/doc/$package
  head -n 1 "$doc/copyright" |
    grep -qxF 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "$doc/copyright is not machine-readable"
  [[ $(zcat "$doc/changelog.Debian.gz" | dpkg-parsechangelog -l - -SVersion) == "$full_version" ]] ||
    fail "$doc/changelog.Debian.gz is not at $full_version"
done

# A tool built against the scratch root, as against the installed packages, loads their
# libraries and works.
run_logged "$work/tool-configure.log" "$cmake" -S "$here/hosttool" -B "$work/tool" \
  -DCMAKE_PREFIX_PATH="$root/usr" -DCMAKE_INSTALL_PREFIX=/usr
run_logged "$work/tool-build.log" "$cmake" --build "$work/tool" -j "$(nproc)"
tool=$work/tool/korvex_host_tool
loaded=$(ldd "$tool" | awk '$1 == "libkorvex_gui_util.so.0" { print $3 }')
[[ $loaded == "$root/$libdir/libkorvex_gui_util.so.0" ]] ||
  fail "the tool loads libkorvex_gui_util.so.0 from '$loaded', not from the packages"
"$here/../run_headless.sh" "$tool" || fail "the tool failed on the packaged libraries"

# The tool's own package, its Depends from dpkg-shlibdeps as a tool's packaging gets them: the
# run-time package's shlibs file is read from its unpacked tree, as from an installed package.
tool_package=korvex-host-tool
pkg=$work/tool-package
mkdir -p "$pkg/debian/$tool_package/DEBIAN"
printf 'Source: %s\n\nPackage: %s\nArchitecture: any\n' "$tool_package" "$tool_package" \
  >"$pkg/debian/control"
run_logged "$work/tool-install.log" env DESTDIR="$pkg/debian/$tool_package" \
  "$cmake" --install "$work/tool"
dpkg-deb -x "$runtime_deb" "$pkg/debian/$runtime"
dpkg-deb -e "$runtime_deb" "$pkg/debian/$runtime/DEBIAN"
shlibdeps=$(cd "$pkg" && dpkg-shlibdeps -O "debian/$tool_package/usr/bin/korvex_host_tool" 2>"$work/shlibdeps.log") || {
  cat "$work/shlibdeps.log" >&2
  fail "dpkg-shlibdeps failed on the tool"
}
cat >"$pkg/debian/$tool_package/DEBIAN/control" <<EOF
Package: $tool_package
Version: 1.0
Architecture: $arch
Maintainer: Korvex tools team <tools@korvex.invalid>
Depends: $(sed -n 's/^shlibs:Depends=//p' <<<"$shlibdeps")
Description: tool built against the korvex_gui_util packages
EOF
run_logged "$work/tool-deb.log" dpkg-deb --build --root-owner-group "$pkg/debian/$tool_package" \
  "$work/$tool_package.deb"
tool_depends=$(dpkg-deb --field "$work/$tool_package.deb" Depends)
echo "check_package: $tool_package Depends: $tool_depends"
grep -qF "$runtime (>= $version)" <<<"$tool_depends" ||
  fail "the tool's package does not depend on $runtime (>= $version)"

echo "check_package: $runtime, $runtime-dbgsym and $dev $full_version, $failures failures"
[[ $failures -eq 0 ]]
