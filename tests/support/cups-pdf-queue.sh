#!/usr/bin/env bash
# A private CUPS service with one cups-pdf queue as its default printer, for the printing test.
#
#   cups-pdf-queue.sh start DIR QUEUE   starts cupsd on DIR/cups.sock; PDFs land in DIR/pdf
#   cups-pdf-queue.sh stop DIR QUEUE    stops it and removes the queue's cups-pdf settings
#
# DIR/status says "ready", or "unavailable: <reason>" when the service cannot be set up here;
# the test then skips, except in CI (CI=true), where this script fails instead.
set -uo pipefail

action=${1:?start or stop}
dir=${2:?folder}
queue=${3:?queue name}
# cups-pdf reads the settings of a queue named by its device URI from this file.
pdfconf=/etc/cups/cups-pdf-$queue.conf

stop_service() {
    if [ -f "$dir/cupsd.pid" ]; then
        local pid
        pid=$(cat "$dir/cupsd.pid")
        kill "$pid" 2>/dev/null
        for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
        rm -f "$dir/cupsd.pid"
    fi
}

unavailable() {
    echo "unavailable: $1" >"$dir/status"
    echo "cups-pdf queue unavailable: $1" >&2
    [ -f "$dir/log/error_log" ] && tail -20 "$dir/log/error_log" >&2
    stop_service
    if [ "${CI:-}" = true ]; then exit 1; fi
    exit 0
}

start() {
    stop_service
    rm -rf "$dir"
    mkdir -p "$dir"/{etc/ppd,spool/tmp,cache,state,log,pdf,home} || { echo "unavailable: cannot create $dir"; exit 1; }
    # A home of the queue's own, so that no ~/.cups/lpoptions of the user names another default.
    export HOME=$dir/home
    unset LPDEST PRINTER
    chmod 755 "$dir" "$dir/pdf"
    local ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
    command -v cupsd >/dev/null || unavailable "cupsd is not installed (package cups)"
    [ -x /usr/lib/cups/backend/cups-pdf ] || unavailable "the cups-pdf backend is not installed (package printer-driver-cups-pdf)"
    [ -f "$ppd" ] || unavailable "the cups-pdf PPD $ppd is missing"
    command -v pdftocairo >/dev/null || unavailable "pdftocairo is not installed (package poppler-utils)"
    [ "$(id -u)" -eq 0 ] || unavailable "setting up the cups-pdf queue needs root"

    cat >"$dir/etc/cupsd.conf" <<CONF
Listen $dir/cups.sock
LogLevel warn
Browsing No
WebInterface No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
    cat >"$dir/etc/cups-files.conf" <<CONF
ServerRoot $dir/etc
RequestRoot $dir/spool
TempDir $dir/spool/tmp
CacheDir $dir/cache
StateDir $dir/state
ErrorLog $dir/log/error_log
AccessLog $dir/log/access_log
PageLog $dir/log/page_log
FileDevice No
CONF
    printf 'Out %s\nAnonDirName %s\nLog %s\n' "$dir/pdf" "$dir/pdf" "$dir/log" >"$pdfconf" ||
        unavailable "cannot write $pdfconf"

    cupsd -f -c "$dir/etc/cupsd.conf" -s "$dir/etc/cups-files.conf" >"$dir/log/cupsd.out" 2>&1 &
    echo $! >"$dir/cupsd.pid"
    for _ in $(seq 100); do [ -S "$dir/cups.sock" ] && break; sleep 0.1; done
    [ -S "$dir/cups.sock" ] || unavailable "cupsd did not start: $(cat "$dir/log/cupsd.out")"

    export CUPS_SERVER=$dir/cups.sock
    # pdftocairo keeps the text of the PDF readable through CUPS's PostScript stage, so the test
    # can read the printed report back.
    lpadmin -p "$queue" -E -v "cups-pdf:/$queue" -P "$ppd" -o pdftops-renderer-default=pdftocairo \
        2>"$dir/log/lpadmin.out" ||
        unavailable "lpadmin could not add the queue: $(cat "$dir/log/lpadmin.out")"
    lpadmin -d "$queue" || unavailable "lpadmin could not make $queue the default printer"
    [ "$(lpstat -d)" = "system default destination: $queue" ] ||
        unavailable "the default printer is not $queue: $(lpstat -d 2>&1)"
    echo ready >"$dir/status"
}

case $action in
start) start ;;
stop)
    stop_service
    rm -f "$pdfconf"
    ;;
*)
    echo "usage: $0 start|stop DIR QUEUE" >&2
    exit 2
    ;;
esac
