#!/usr/bin/env bash
# A collection korvanel-tool exports opens in Tellico itself with every record, artist, genre
# and medium: Tellico imports the .tc through its D-Bus interface and writes it back as CSV.
# Run as: xvfb-run -a dbus-run-session -- round-trip.sh KORVANEL-TOOL
set -euo pipefail
tool=$1
work=$(mktemp -d)
trap 'kill "${tellico_pid:-}" 2>/dev/null || true; rm -rf "$work"' EXIT
export HOME=$work/home XDG_RUNTIME_DIR=$work/run QT_QPA_PLATFORM=xcb LIBGL_ALWAYS_SOFTWARE=1
export QTWEBENGINE_DISABLE_SANDBOX=1 QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
"$tool" init "$work/folder" 2>/dev/null
printf 'Artist,Title,Category,CD,LP,Cassette\nBjörk,Debut,Electronic,Yes,No,No\n%s\n%s\n%s\n' \
    'Simon; Garfunkel,"Rock & Roll, Hits",Rock,No,No,Yes' 'Miles Davis,Kind of Blue,Jazz,No,Yes,No' \
    'Nobody,Untitled,,No,No,No' | "$tool" --folder "$work/folder" import - 2>/dev/null
"$tool" --folder "$work/folder" export --tellico "$work/out.tc" >/dev/null
tellico >"$work/tellico.log" 2>&1 &
tellico_pid=$!
call() {
    gdbus call --session --dest org.kde.tellico --object-path /Tellico --method "$@"
}
for _ in $(seq 1 120); do
    call org.freedesktop.DBus.Peer.Ping >/dev/null 2>&1 && break
    sleep 0.5
done
[ "$(call org.kde.tellico.importTellico "$work/out.tc" replace)" = "(true,)" ]
[ "$(call org.kde.tellico.exportCSV "$work/back.csv")" = "(true,)" ]
# Album, Medium, Artist, Genre of each entry, in the export's order.
got=$(python3 -c 'import csv, sys
for row in list(csv.reader(open(sys.argv[1], encoding="utf-8")))[1:]:
    print("|".join([row[0], row[1], row[2], row[5]]))' "$work/back.csv")
expected='Debut|Compact Disc|Björk|Electronic
Kind of Blue|Vinyl|Miles Davis|Jazz
Untitled||Nobody|
Rock & Roll, Hits|Cassette|Simon; Garfunkel|Rock'
if [ "$got" != "$expected" ]; then
    printf 'Tellico read:\n%s\nexpected:\n%s\n' "$got" "$expected" >&2
    exit 1
fi
