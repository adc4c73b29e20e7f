#!/usr/bin/env bash
# Builds a tool against an installed copy of the build tree and runs it, the way a tool
# developer does: install to a fresh prefix, build, check that the tool loads the installed
# libraries, run it on a private Xvfb server. Modes:
#   cmake       tool/ with CMake (find_package)
#   pkg-config  tool/ with the compiler and pkg-config
#   wx-first    hosttool/: finds wxWidgets with gl and aui before the package and states no C++
#               standard; the package must leave its wx variables alone
#   cxx14       hosttool/ on C++14: the package's targets ask for C++17 themselves
#   headers     no tool: no internal header (*_p.h) is installed, and every installed header
#               compiles alone, included as a normal (not system) header through pkg-config,
#               with -Wall -Wextra -Wshadow -Wpedantic -Werror
# Usage: run_consumer.sh MODE BUILD_DIR CMAKE CXX [FLAG...]
#   FLAG...: compile and link flags that the libraries need in their tools too (sanitizers).
set -euo pipefail
if [[ $# -lt 4 ]]; then
  echo "usage: run_consumer.sh cmake|pkg-config|wx-first|cxx14|headers BUILD_DIR CMAKE CXX [FLAG...]" >&2
  exit 2
fi
mode=$1 build=$2 cmake=$3 cxx=$4
shift 4
flags=("$@")
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/korvex-consumer.XXXXXX")
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

# shellcheck source=SCRIPTDIR/run_logged.sh
source "$here/run_logged.sh"

# build_with_cmake SOURCE_DIR [CMAKE_ARG...]: configures and builds a tool's own project.
build_with_cmake() {
  local source=$1
  shift
  run_logged "$work/configure.log" "$cmake" -S "$source" -B "$work/build" \
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_CXX_COMPILER="$cxx" \
    -DCMAKE_CXX_FLAGS="${flags[*]}" -DCMAKE_EXE_LINKER_FLAGS="${flags[*]}" "$@"
  run_logged "$work/build.log" "$cmake" --build "$work/build" -j "$(nproc)"
}

use_pkg_config() {
  if ! command -v pkg-config >/dev/null; then
    echo "run_consumer: pkg-config is not installed (apt-get install pkgconf)" >&2
    exit 1
  fi
  PKG_CONFIG_PATH=$(dirname "$pc_file")
  export PKG_CONFIG_PATH
}

run_logged "$work/install.log" "$cmake" --install "$build" --prefix "$prefix"
pc_file=$(find "$prefix" -name korvex_gui_util.pc -path '*/pkgconfig/*')
if [[ -z $pc_file ]]; then
  echo "run_consumer: the install gave no korvex_gui_util.pc" >&2
  exit 1
fi
libdir=$(realpath "$(dirname "$pc_file")/..")

case $mode in
  cmake)
    build_with_cmake "$here/tool"
    tool=$work/build/korvex_consumer
    ;;
  wx-first)
    build_with_cmake "$here/hosttool"
    tool=$work/build/korvex_host_tool
    ;;
  cxx14)
    build_with_cmake "$here/hosttool" -DTOOL_CXX_STANDARD=14
    tool=$work/build/korvex_host_tool
    ;;
  pkg-config)
    use_pkg_config
    read -ra package_flags <<<"$(pkg-config --cflags --libs korvex_gui_util gtest)"
    tool=$work/korvex_consumer
    run_logged "$work/build.log" "$cxx" -std=c++17 -Wall -Wextra -Werror "${flags[@]}" \
      "$here"/tool/*.cpp "${package_flags[@]}" -Wl,-rpath,"$libdir" -o "$tool"
    ;;
  headers)
    use_pkg_config
    read -ra package_cflags <<<"$(pkg-config --cflags korvex_gui_util)"
    if grep -q -e '-isystem' <<<"${package_cflags[*]}"; then
      echo "run_consumer: the .pc names system include folders: ${package_cflags[*]}" >&2
      exit 1
    fi
    internal=$(cd "$prefix/include/korvex" && find . -name '*_p.h' -printf '%P\n')
    if [[ -n $internal ]]; then
      echo "run_consumer: internal headers are installed:" $internal >&2
      exit 1
    fi
    # One translation unit per header, holding nothing but its include; the compiler's
    # diagnostics name the header.
    mkdir "$work/headers"
    count=0
    while read -r header; do
      echo "#include \"$header\"" >"$work/headers/${header//\//_}.cpp"
      count=$((count + 1))
    done < <(cd "$prefix/include/korvex" && find . -name '*.h' -printf '%P\n' | sort)
    if ! find "$work/headers" -name '*.cpp' -print0 | xargs -0 -n 1 -P "$(nproc)" "$cxx" \
      -std=c++17 -fsyntax-only -Wall -Wextra -Wshadow -Wpedantic -Werror \
      "${package_cflags[@]}" >"$work/headers.log" 2>&1; then
      cat "$work/headers.log" >&2
      echo "run_consumer: an installed header fails alone with the warning set above" >&2
      exit 1
    fi
    echo "run_consumer: $count installed headers compile alone with -Wall -Wextra -Wshadow" \
      "-Wpedantic -Werror"
    [[ $count -gt 0 ]]
    exit
    ;;
  *)
    echo "run_consumer: unknown mode '$mode' (cmake, pkg-config, wx-first, cxx14, headers)" >&2
    exit 2
    ;;
esac

# The tool loads every library of the family from the installed tree, not from the build.
ldd "$tool" | grep korvex
for library in sys util gui_interf gui_util; do
  soname=libkorvex_$library.so.0
  found=$(ldd "$tool" | awk -v soname="$soname" '$1 == soname && $3 != "not" { print $3 }')
  if [[ -z $found || $(realpath "$(dirname "$found")") != "$libdir" ]]; then
    echo "run_consumer: $soname is loaded from '${found:-nowhere}', not from $libdir" >&2
    exit 1
  fi
done

"$here/../run_headless.sh" "$tool"
