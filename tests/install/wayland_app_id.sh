#!/usr/bin/env bash
# wayland_app_id.sh PREFIX APP_ID: starts the installed program on a headless Weston and checks
# that its window comes up with the desktop entry's name as its app id, by which docks and task
# bars match the window to its entry. The app id is read from the client's side of the wire.
set -euo pipefail
prefix=$1 id=$2
command -v weston >/dev/null || { echo "weston is not installed"; exit 77; }

work=$(mktemp -d)
trap 'kill $compositor 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT
mkdir -m 0700 "$work/runtime" "$work/home"
export XDG_RUNTIME_DIR=$work/runtime HOME=$work/home
unset XDG_DATA_HOME DISPLAY
weston --backend=headless-backend.so --socket=korvanel-test --idle-time=0 \
    >"$work/weston.log" 2>&1 &
compositor=$!
for _ in $(seq 50); do
    [ -S "$XDG_RUNTIME_DIR/korvanel-test" ] && break
    sleep 0.1
done
[ -S "$XDG_RUNTIME_DIR/korvanel-test" ] || { cat "$work/weston.log"; exit 1; }

WAYLAND_DISPLAY=korvanel-test QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=client \
    timeout 15 "$prefix/bin/korvanel" >"$work/wire.log" 2>&1 &
program=$!
for _ in $(seq 100); do
    grep -q 'xdg_toplevel@[0-9]*\.set_app_id' "$work/wire.log" && break
    sleep 0.1
done
kill $program 2>/dev/null || true
wait $program 2>/dev/null || true

status=0
grep -q 'xdg_toplevel@[0-9]*\.set_title("Korvanel")' "$work/wire.log" ||
    { echo "no main window on Wayland"; status=1; }
app_ids=$(grep -o 'xdg_toplevel@[0-9]*\.set_app_id("[^"]*")' "$work/wire.log" |
    sed 's/.*set_app_id("\(.*\)")/\1/' | sort -u)
[ "$app_ids" = "$id" ] || { echo "app id '$app_ids', desktop entry '$id'"; status=1; }
[ $status = 0 ] || grep -v '^\[' "$work/wire.log" | head -20
exit $status
