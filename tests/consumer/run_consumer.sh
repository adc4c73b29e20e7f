#!/usr/bin/env bash
# Builds the tool in tool/ against an installed copy of the build tree and runs it, the way a
# tool developer does: install to a fresh prefix, build with CMake (find_package) or with the
# compiler and pkg-config, check that the tool loads the installed libraries, run it on a
# private Xvfb server.
# Usage: run_consumer.sh cmake|pkg-config BUILD_DIR CMAKE CXX [FLAG...]
#   FLAG...: compile and link flags that the libraries need in their tools too (sanitizers).
set -euo pipefail
if [[ $# -lt 4 ]]; then
  echo "usage: run_consumer.sh cmake|pkg-config BUILD_DIR CMAKE CXX [FLAG...]" >&2
  exit 2
fi
mode=$1 build=$2 cmake=$3 cxx=$4
shift 4
flags=("$@")
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/korvex-consumer.XXXXXX")
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

# run_logged LOG COMMAND...: quiet when it works, its whole output when it fails.
run_logged() {
  local log=$1
  shift
  if ! "$@" >"$log" 2>&1; then
    cat "$log" >&2
    echo "run_consumer: failed: $*" >&2
    return 1
  fi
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
    run_logged "$work/configure.log" "$cmake" -S "$here/tool" -B "$work/build" \
      -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_CXX_COMPILER="$cxx" \
      -DCMAKE_CXX_FLAGS="${flags[*]}" -DCMAKE_EXE_LINKER_FLAGS="${flags[*]}"
    run_logged "$work/build.log" "$cmake" --build "$work/build" -j "$(nproc)"
    tool=$work/build/korvex_consumer
    ;;
  pkg-config)
    if ! command -v pkg-config >/dev/null; then
      echo "run_consumer: pkg-config is not installed (apt-get install pkgconf)" >&2
      exit 1
    fi
    PKG_CONFIG_PATH=$(dirname "$pc_file")
    export PKG_CONFIG_PATH
    # Every installed header is found from the installed root with the package's flags alone.
    (cd "$prefix/include/korvex" && find . -name '*.h' | sort | sed 's|^\./\(.*\)|#include "\1"|') \
      >"$work/all_headers.cpp"
    read -ra package_cflags <<<"$(pkg-config --cflags korvex_gui_util)"
    run_logged "$work/headers.log" "$cxx" -std=c++17 -Wall -Wextra -Werror -fsyntax-only \
      "${package_cflags[@]}" "$work/all_headers.cpp"
    read -ra package_flags <<<"$(pkg-config --cflags --libs korvex_gui_util gtest)"
    tool=$work/korvex_consumer
    run_logged "$work/build.log" "$cxx" -std=c++17 -Wall -Wextra -Werror "${flags[@]}" \
      "$here"/tool/*.cpp "${package_flags[@]}" -Wl,-rpath,"$libdir" -o "$tool"
    ;;
  *)
    echo "run_consumer: unknown mode '$mode' (cmake, pkg-config)" >&2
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
