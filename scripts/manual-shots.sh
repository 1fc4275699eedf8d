#!/bin/sh
# Takes the manual's pictures under Xvfb on the demo database and makes the manual again.
#
#   scripts/manual-shots.sh [BUILD_FOLDER]        (default build-dev)
#
# The pictures land in BUILD_FOLDER/bin/Help/manual-images/, beside the manual
# (BUILD_FOLDER/bin/Help/manual.html), which the package takes from there. Needs the targets
# erp-admin and erp-manual-shots built (cmake --build BUILD_FOLDER --target manual-shots does
# both and runs this script), xvfb-run and the fonts the clerks see (fonts-noto-cjk).
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build-dev}" && pwd)
bin="$build/bin"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

db="$work/demo.db"
if "$bin/erp-admin" demo --sqlite "$db" --no-backup >"$work/demo.log" 2>&1; then
    echo "demo database made"
else
    echo "the demo command is not available ($(tail -n 1 "$work/demo.log")); taking the pictures on a new installed database" >&2
    rm -f "$db"
    "$bin/erp-admin" create --sqlite "$db" --no-backup >/dev/null
fi

mkdir -p "$bin/Help/manual-images"
LANG=zh_CN.UTF-8 xvfb-run -a -s "-screen 0 1280x800x24" \
    env QT_QPA_PLATFORM=xcb "$bin/erp-manual-shots" "$db" "$bin" "$bin/Help/manual-images"
python3 "$root/cmake/manual_html.py" "$bin/Help/manual.html" "$root"/Help/manual/*.md
echo "manual: $bin/Help/manual.html"
