#!/usr/bin/env bash
# validate.sh PREFIX: the installed desktop entry, AppStream data and man pages pass the
# desktop's own validators.
set -euo pipefail
prefix=$1
status=0
check() {
    echo "$*"
    "$@" || status=1
}
for entry in "$prefix"/share/applications/*.desktop; do
    check desktop-file-validate "$entry"
done
for metainfo in "$prefix"/share/metainfo/*.metainfo.xml; do
    check appstreamcli validate --no-net --explain "$metainfo"
    grep -q '<project_license>GPL-3.0-or-later</project_license>' "$metainfo" ||
        { echo "$metainfo names no licence"; status=1; }
done
# What does not exist yet is left out rather than pointed at a made-up address.
if grep -l '\.invalid' "$prefix"/share/metainfo/* "$prefix"/share/applications/*; then
    echo "the desktop files point at an address that does not exist"
    status=1
fi
pages=("$prefix"/share/man/man1/*.1.gz)
[ -e "${pages[0]}" ] || { echo "no man pages in $prefix"; exit 1; }
for page in "${pages[@]}"; do
    echo "man $page"
    # man writes formatting problems on stderr and still succeeds.
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || { echo "$warnings"; status=1; }
done
exit $status
