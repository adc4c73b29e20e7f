#!/usr/bin/env bash
# Checks the split of the libraries' headers into public and internal ones (*_p.h, beside the
# sources, never installed): no public header includes an internal one, so that every installed
# header compiles; and the API reference (docs/reference/headers.txt) lists every public header
# but the export macros' (*_api.h) and no internal one.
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

reference=$(grep -v -e '^#' -e '^[[:space:]]*$' docs/reference/headers.txt | grep '^src/' | sort)
while read -r header; do
  [[ -n $header ]] && fail "$header is public but not in docs/reference/headers.txt"
done < <(comm -23 <(grep -v '_api\.h$' <<<"$public") <(echo "$reference"))
while read -r header; do
  [[ -n $header ]] && fail "docs/reference/headers.txt lists $header, which is no public header"
done < <(comm -13 <(echo "$public") <(echo "$reference"))

echo "check_headers: $(wc -l <<<"$public") public headers, $(wc -l <<<"$internal") internal"
exit $status
