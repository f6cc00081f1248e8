#!/usr/bin/env bash
# Runs a window test where a real window manager places and decorates its
# windows, once per screen size: a virtual X server (Xvfb) on a display no one
# else uses, openbox on it, and the test on the xcb platform once the manager
# has taken the screen. Offscreen, a window has no frame, so what a title bar
# or a border changes cannot show there. The server and the manager are ended
# however the test ends.
#
# Usage: with-window-manager.sh WIDTHxHEIGHT [WIDTHxHEIGHT...] -- PROGRAM [ARGS...]
set -euo pipefail

sizes=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
  sizes+=("$1")
  shift
done
if [ $# -lt 2 ] || [ ${#sizes[@]} -eq 0 ]; then
  echo "usage: $0 WIDTHxHEIGHT [WIDTHxHEIGHT...] -- PROGRAM [ARGS...]" >&2
  exit 2
fi
shift

# How long the server and the manager may take to come up on a busy machine;
# only spent when one of them does not.
startup_limit_s=60

work="$(mktemp -d)"
server=""
manager=""
stop_display() {
  for pid in "$manager" "$server"; do
    if [ -n "$pid" ]; then
      kill "$pid" 2>/dev/null || true
      wait "$pid" 2>/dev/null || true
    fi
  done
  manager=""
  server=""
}
trap 'stop_display; rm -rf "$work"' EXIT

# True once `check` succeeds, false when the limit passes first.
await() {
  local deadline=$((SECONDS + startup_limit_s))
  until "$@"; do
    [ $SECONDS -lt $deadline ] || return 1
    sleep 0.05
  done
}

server_ended() { ! kill -0 "$server" 2>/dev/null; }
# A server that ended ends the waits for it too: an Xvfb that cannot start
# fails at once, not when the limit passes.
display_told() { [ -s "$work/display" ] || server_ended; }
server_up() { server_ended || xprop -display "$display" -root >/dev/null 2>&1; }
# The manager names its check window on the root once it manages the screen;
# a manager that ended ends the wait too.
manager_up() {
  kill -0 "$manager" 2>/dev/null || return 0
  xprop -display "$display" -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
}

# Starts the server and the manager at one size; false, with their logs
# shown, when either does not come up. -noreset: without it the server starts
# itself over each time its last client leaves, and a client that connects in
# that moment (the manager just after the readiness check) is turned away.
start_display() {
  local size=$1
  : >"$work/display"
  # -displayfd: the server picks a free display and writes its number once it
  # takes connections.
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$work/display" 2>"$work/server.log" &
  server=$!
  if ! await display_told || [ ! -s "$work/display" ]; then
    echo "Xvfb did not start at ${size}:" >&2
    cat "$work/server.log" >&2
    return 1
  fi
  display=":$(tr -d '[:space:]' <"$work/display")"
  if ! await server_up || server_ended; then
    echo "Xvfb at ${size} does not answer on ${display}:" >&2
    cat "$work/server.log" >&2
    return 1
  fi
  DISPLAY="$display" openbox --sm-disable >"$work/manager.log" 2>&1 &
  manager=$!
  if ! await manager_up || ! kill -0 "$manager" 2>/dev/null; then
    echo "openbox did not take display ${display}:" >&2
    cat "$work/manager.log" "$work/server.log" >&2
    return 1
  fi
}

# A display that fails to come up on a loaded machine is started afresh; only
# one that fails every time ends the run, since no test has run on it yet.
display_attempts=3

for size in "${sizes[@]}"; do
  attempt=1
  until start_display "$size"; do
    stop_display
    if [ $attempt -ge $display_attempts ]; then
      echo "No display with a window manager at ${size} after ${attempt} attempts" >&2
      exit 1
    fi
    attempt=$((attempt + 1))
    echo "Starting the display at ${size} again (attempt ${attempt})" >&2
  done

  echo "Screen ${size} on display ${display} with openbox"
  status=0
  DISPLAY="$display" QT_QPA_PLATFORM=xcb VESK_SCREEN_SIZE="$size" "$@" || status=$?
  stop_display
  if [ $status -ne 0 ]; then
    echo "Failed at screen ${size}" >&2
    exit $status
  fi
done
