#!/bin/sh
# Runs a program on an Xvfb display of its own with the screen size given:
#   onXvfb.sh 1366x768 program [arguments...]
size=$1
shift
dir=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$dir/display" 2>"$dir/log" &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; wait $xvfb 2>/dev/null; rm -rf "$dir"' EXIT
tries=0
while [ ! -s "$dir/display" ]; do
    tries=$((tries + 1))
    if [ $tries -gt 200 ] || ! kill -0 $xvfb 2>/dev/null; then
        cat "$dir/log" >&2
        exit 1
    fi
    sleep 0.05
done
# The tool draws without OpenGL; Mesa's GLX, which the xcb plugin would load
# where it is installed, keeps a block LeakSanitizer reports at exit.
DISPLAY=:$(head -n 1 "$dir/display") QT_QPA_PLATFORM=xcb QT_XCB_GL_INTEGRATION=none "$@"
