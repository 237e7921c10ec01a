#!/bin/sh
# Another program drives a running Kalmio over the session bus with gdbus alone: a new
# font gets a square and is saved; a second Kalmio opens it, reads a point, moves it,
# saves and quits; fontTools reads the point where it was moved to.
# Usage: bus-road.sh KALMIO WORK-FOLDER (run under its own dbus-run-session).
set -eu
kalmio=$1
work=$2
rm -rf "$work"
mkdir -p "$work/config" "$work/data"
export QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
font="$work/square.ttf"
app=/org/kalmio/Kalmio/Application

call() {  # object path, interface.member, arguments...
    path=$1
    method=$2
    shift 2
    gdbus call --session --dest org.kalmio.Kalmio --object-path "$path" --method "$method" "$@"
}

pid=
# A failed step leaves no Kalmio running.
trap '[ -z "$pid" ] || kill "$pid" 2>/dev/null || true' EXIT

start() {
    "$kalmio" &
    pid=$!
    gdbus wait --session --timeout 60 org.kalmio.Kalmio
}

finish() {
    call $app org.kalmio.Kalmio.Application.Quit >/dev/null
    wait "$pid"
    pid=
}

expect() {  # what, got, wanted
    if [ "$2" != "$3" ]; then
        echo "$1: got $2, wanted $3" >&2
        exit 1
    fi
}

start
doc=$(call $app org.kalmio.Kalmio.Application.NewFile 0 false | sed -n "s/^(objectpath '\(.*\)',)$/\1/p")
expect "the new document's path" "$doc" /org/kalmio/Kalmio/Document/1
for point in "100 100 3" "100 700 1" "700 700 1" "700 100 5"; do
    # shellcheck disable=SC2086
    call "$doc" org.kalmio.Kalmio.Document.AddPoint $point >/dev/null
done
expect "the point count" "$(call "$doc" org.freedesktop.DBus.Properties.Get org.kalmio.Kalmio.Document TotalPoint)" "(<4>,)"
call "$doc" org.kalmio.Kalmio.Document.SaveAs "$font" >/dev/null
finish

start
doc=$(call $app org.kalmio.Kalmio.Application.OpenFile "$font" "<0>" | sed -n "s/^(objectpath '\(.*\)',)$/\1/p")
expect "the opened document's path" "$doc" /org/kalmio/Kalmio/Document/1
expect "point 2" "$(call "$doc" org.kalmio.Kalmio.Document.GetPoint 2)" "(int16 700, int16 700, int16 1)"
call "$doc" org.kalmio.Kalmio.Document.MovePoint 2 650 720 >/dev/null
call "$doc" org.kalmio.Kalmio.Document.Save >/dev/null
expect "saved" "$(call "$doc" org.freedesktop.DBus.Properties.Get org.kalmio.Kalmio.Document Saved)" "(<true>,)"
finish

/usr/bin/python3 - "$font" <<'PYTHON'
import sys
from fontTools.ttLib import TTFont
font = TTFont(sys.argv[1], checkChecksums=2)
glyf = font["glyf"]
outlines = [list(glyf[name].getCoordinates(glyf)[0]) for name in font.getGlyphOrder()
            if glyf[name].numberOfContours > 0]
assert any((650, 720) in points and (100, 100) in points for points in outlines), outlines
PYTHON
echo "bus road: the moved point is in the saved font"
