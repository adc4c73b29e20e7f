#!/usr/bin/env bash
# Runs one command on a private Xvfb server and stops the server afterwards, whatever happens.
# Usage: run_headless.sh COMMAND [ARGS...]; the exit status is the command's.
set -u
export GDK_BACKEND=x11 NO_AT_BRIDGE=1
unset WAYLAND_DISPLAY

if ! command -v Xvfb >/dev/null; then
  echo "run_headless: Xvfb is not installed (apt-get install xvfb)" >&2
  exit 3
fi
# -displayfd: the server takes a free display itself and writes its number once it accepts
# connections, so parallel runs neither race for a display nor wait a fixed time.
coproc XVFB { exec Xvfb -displayfd 1 -screen 0 1600x1200x24 -nolisten tcp -noreset 2>/dev/null; }
xvfb_pid=$XVFB_PID
trap 'kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null' EXIT
if ! read -r -t 20 display_number <&"${XVFB[0]}" || [[ -z "$display_number" ]]; then
  echo "run_headless: Xvfb did not start" >&2
  exit 3
fi
export DISPLAY=":$display_number"
"$@"  # not exec: the EXIT trap stops the server afterwards
