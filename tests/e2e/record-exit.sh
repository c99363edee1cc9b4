#!/usr/bin/env bash
# Stands between the driver and the application. The application runs in a
# process group of its own, which the engine's processes it starts share, so
# that a test can end them all whatever became of the driver: its pid, then
# this script's, go to $QUOREL_PID_FILE, and its exit status to
# $QUOREL_EXIT_FILE once it ends.
# It runs in $QUOREL_WORKING_DIRECTORY with core dumps allowed, so that a
# crashed web process leaves its core where the test can read it.
set -m
cd "$QUOREL_WORKING_DIRECTORY" || exit 1
ulimit -c unlimited 2>/dev/null
"$QUOREL_BINARY" "$@" &
application=$!
echo "$application $$" > "$QUOREL_PID_FILE.new" && mv "$QUOREL_PID_FILE.new" "$QUOREL_PID_FILE"
wait "$application"
status=$?
echo "$status" > "$QUOREL_EXIT_FILE"
exit "$status"
