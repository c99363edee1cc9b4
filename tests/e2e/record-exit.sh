#!/usr/bin/env bash
# Stands between the driver and the application so that a test can read the
# application's exit status: runs it with the driver's arguments, then writes
# the status to $QUOREL_EXIT_FILE.
"$QUOREL_BINARY" "$@"
status=$?
echo "$status" > "$QUOREL_EXIT_FILE"
exit "$status"
