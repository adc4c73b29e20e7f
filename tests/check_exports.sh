#!/usr/bin/env bash
# Checks the dynamic symbol table of each library given: it exports kvx_ names and no global
# operator new or delete (those would take over the whole process's allocations). Exported
# names without kvx_ are listed, so that each can be explained.
# Usage: check_exports.sh LIBRARY...
set -u
status=0
for library in "$@"; do
  name=$(basename "$library")
  if ! symbols=$(nm -DC --defined-only "$library" | cut -d' ' -f3-); then
    echo "FAIL $name: nm could not read it"
    status=1
    continue
  fi
  kvx_count=$(grep -c 'kvx_' <<<"$symbols")
  if [[ $kvx_count -eq 0 ]]; then
    echo "FAIL $name: exports no kvx_ name"
    status=1
  fi
  # A class's own operator new reads "Class::operator new"; the global one starts the name.
  global_new=$(grep -E '^operator (new|delete)' <<<"$symbols")
  if [[ -n $global_new ]]; then
    echo "FAIL $name: exports a global operator new/delete:"
    sed 's/^/    /' <<<"$global_new"
    status=1
  fi
  echo "$name: $kvx_count kvx_ names"
  other=$(grep -v 'kvx_' <<<"$symbols")
  if [[ -n $other ]]; then
    echo "  other exported names:"
    sed 's/^/    /' <<<"$other"
  fi
done
exit $status
