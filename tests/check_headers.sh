#!/usr/bin/env bash
# Checks the split of the libraries' headers into public and internal ones (*_p.h, beside the
# sources, never installed): no public header includes an internal one, so that every installed
# header compiles.
# Usage: check_headers.sh SOURCE_DIR
set -euo pipefail
if [[ $# -ne 1 ]]; then
  echo "usage: check_headers.sh SOURCE_DIR" >&2
  exit 2
fi
cd "$1"
status=0
fail() {
  echo "FAIL $*"
  status=1
}

public=$(find src -name '*.h' ! -name '*_p.h' | sort)
internal=$(find src -name '*_p.h' | sort)
for header in $public; do
  while read -r included; do
    fail "$header includes the internal header $included"
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*_p\.h\)".*/\1/p' "$header")
done

echo "check_headers: $(wc -l <<<"$public") public headers, $(wc -l <<<"$internal") internal"
exit $status
