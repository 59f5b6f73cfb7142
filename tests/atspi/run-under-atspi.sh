#!/usr/bin/env bash
# Runs a command as a screen reader would meet the program: in a D-Bus session of its own with
# the accessibility bus started, under an X server of its own (Xvfb), with Qt's AT-SPI bridge
# switched on. The whole run is cut off after SECONDS, so that a hang cannot stall the suite.
# Usage: run-under-atspi.sh SECONDS COMMAND [ARGUMENT...]
set -euo pipefail
limit=$1
shift
if [ "${1:-}" != --inside-session ]; then
    exec timeout --kill-after=10 "$limit" dbus-run-session -- "$0" "$limit" --inside-session "$@"
fi
shift
# Qt connects to the accessibility bus only once the bus is there; asking for its address
# starts it.
if ! dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
    org.a11y.Bus.GetAddress >/dev/null; then
    echo "run-under-atspi: the accessibility bus did not start (is at-spi2-core installed?)" >&2
    exit 1
fi
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb
exec xvfb-run -a -s "-screen 0 1280x1024x24" "$@"
