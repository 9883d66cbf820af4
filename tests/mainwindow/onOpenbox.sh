#!/bin/sh
# Runs a program under openbox on an Xvfb display of its own:
#   onOpenbox.sh 1366x768 program [arguments...]
size=$1
shift
exec sh "$(dirname "$0")/onXvfb.sh" "$size" sh -c '
openbox --sm-disable >/dev/null 2>&1 &
wm=$!
"$@"
status=$?
kill $wm 2>/dev/null
wait $wm 2>/dev/null
exit $status' onOpenbox "$@"
