#!/usr/bin/env bash
# package_contents.sh BUILD OUT VERSION APP_ID: builds the Debian package of BUILD into OUT and
# checks what it holds, its version, and lintian's verdict.
set -euo pipefail
build=$1 out=$2 version=$3 id=$4
rm -rf "$out"
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$out" >/dev/null
deb=$(echo "$out"/*.deb)
[ -f "$deb" ] || { echo "no package in $out"; exit 1; }

status=0
listing=$(dpkg-deb -c "$deb" | awk '{print $NF}' | sed 's|^\./|/|')
expected=(
    /usr/bin/korvanel
    /usr/share/korvanel/KORVANEL.INI
    /usr/share/korvanel/korvanel.rpt
    /usr/share/korvanel/korvanel.mdb
    "/usr/share/applications/$id.desktop"
    "/usr/share/metainfo/$id.metainfo.xml"
    "/usr/share/icons/hicolor/scalable/apps/$id.svg"
    /usr/share/man/man1/korvanel.1.gz
    /usr/share/doc/korvanel/copyright
    /usr/share/doc/korvanel/changelog.gz
)
for size in 16 24 32 48 64 128 256; do
    expected+=("/usr/share/icons/hicolor/${size}x$size/apps/$id.png")
done
for file in "${expected[@]}"; do
    grep -qxF "$file" <<<"$listing" || { echo "missing from the package: $file"; status=1; }
done
# The program seeds each user's folder itself; no program folder of the system is left to copy.
if grep -q '^/usr/lib/korvanel' <<<"$listing"; then
    echo "the package still holds /usr/lib/korvanel"
    status=1
fi
if grep -qxF /usr/bin/korvanel-tool <<<"$listing"; then
    grep -qxF /usr/share/man/man1/korvanel-tool.1.gz <<<"$listing" ||
        { echo "missing from the package: the man page of korvanel-tool"; status=1; }
fi

packaged=$(dpkg-deb -f "$deb" Version)
[ "$packaged" = "$version" ] || { echo "package version $packaged, project $version"; status=1; }
depends=$(dpkg-deb -f "$deb" Depends)
grep -q "libqt6widgets6" <<<"$depends" || { echo "Depends without Qt: $depends"; status=1; }

lintian --fail-on error,warning "$deb" ||
    status=1
exit $status
