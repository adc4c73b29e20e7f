# Sourced by the consumer scripts.
# run_logged LOG COMMAND...: quiet when it works, its whole output when it fails, with the name
# of the script that ran it.
run_logged() {
  local log=$1
  shift
  if ! "$@" >"$log" 2>&1; then
    cat "$log" >&2
    echo "$(basename "$0" .sh): failed: $*" >&2
    return 1
  fi
}
