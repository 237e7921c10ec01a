#!/usr/bin/env bash
# The gaiji road as a user walks it, on a virtual X display: "kalmio /KalmioGaiji", link a
# new gaiji file to IPAGothic, draw a filled rectangle at F040 (U+E000) and save; then
# GTK's text stack (pango-view) draws U+E000 in "IPAGothic" with that rectangle, where it
# drew a missing-glyph box before the link, and after unlinking draws none again.
# Everything runs in a private fontconfig configuration and private XDG folders.
# Usage: gaiji-road.sh KALMIO [SHOT_FOLDER]   (exit 77: skipped, a tool is missing)
set -euo pipefail
kalmio=$1
shots=${2:-}
convert=/usr/bin/convert  # ImageMagick's own
for tool in Xvfb xdotool pango-view "$convert" import; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIPPED: $tool is not installed (tools/install-deps.sh installs it)"
    exit 77
  fi
done

[ -n "$shots" ] && mkdir -p "$shots"
root=$(mktemp -d "${TMPDIR:-/tmp}/kalmio-gaiji-road-XXXXXX")
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$root"
}
trap cleanup EXIT
# What the Kalmio processes printed goes with a failure: the folder is removed on exit.
fail() {
  echo "FAILED: $*"
  [ -n "$shots" ] && shot failure
  for log in "$root"/kalmio*.log; do [ -s "$log" ] && { echo "== $(basename "$log")"; tail -n 40 "$log"; }; done
  exit 1
}
step() { echo "-- $*"; }

mkdir -p "$root"/{config,data,cache,home,runtime,gaiji}
chmod 700 "$root/runtime"
cat >"$root/config/fonts.conf" <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <include>$(cd "$(dirname "$0")/.." && pwd)/test-fonts.conf</include>
  <dir>$root/data/fonts</dir>
  <cachedir>$root/cache/fontconfig</cachedir>
  <cachedir>/var/cache/fontconfig</cachedir>
  <include ignore_missing="yes">/etc/fonts/conf.d</include>
</fontconfig>
CONF
export FONTCONFIG_FILE=$root/config/fonts.conf XDG_CONFIG_HOME=$root/config XDG_DATA_HOME=$root/data \
  XDG_CACHE_HOME=$root/cache HOME=$root/home XDG_RUNTIME_DIR=$root/runtime QT_QPA_PLATFORM=xcb
unset QT_QPA_PLATFORMTHEME WAYLAND_DISPLAY

# A display of our own: Xvfb picks a free number and tells it.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$root/display" 2>"$root/xvfb.log" &
pids+=($!)
for _ in $(seq 100); do [ -s "$root/display" ] && break; sleep 0.1; done
[ -s "$root/display" ] || fail "Xvfb did not start: $(cat "$root/xvfb.log")"
export DISPLAY=:$(head -n1 "$root/display")

shot() { [ -n "$shots" ] && mkdir -p "$shots" && import -window root "$shots/$1.png" 2>/dev/null || true; }
# How long a step may wait for a window, in tenths of a second: a loaded machine, or the
# sanitizer build, can take far longer than the few seconds the road needs alone.
patience=${KALMIO_ROAD_PATIENCE:-1800}
# The window whose title matches the pattern, waited for.
# (A window that goes while it is looked at fails one search; the next one goes on.)
window() {
  local found
  for _ in $(seq "$patience"); do
    found=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1) || true
    [ -n "$found" ] && { echo "$found"; return 0; }
    sleep 0.1
  done
  return 1
}
# Keys to the window, as typed: the focus is put there first.
keys() { local w=$1; shift; xdotool windowfocus --sync "$w"; xdotool key --delay 80 "$@"; }
# Waits until no visible window's title matches the pattern.
gone() { for _ in $(seq "$patience"); do xdotool search --onlyvisible --name "$1" >/dev/null || return 0; sleep 0.1; done; return 1; }
# Opens a menu with its Alt key and picks an item by its letter once the menu shows.
menu() {
  local w=$1 before
  before=$(xdotool search --onlyvisible --class kalmio | wc -l)
  keys "$w" "$2"
  for _ in $(seq "$patience"); do (($(xdotool search --onlyvisible --class kalmio | wc -l) > before)) && break; sleep 0.1; done
  xdotool key "$3"
}
typed() { local w=$1; shift; xdotool windowfocus --sync "$w"; xdotool type --delay 30 "$1"; }

# U+E000 in IPAGothic as pango draws it: "solid W H" when the ink is one filled block,
# else "other W H FILL" (the missing-glyph box is an outline with the code in it).
render() {
  pango-view -q --font="IPAGothic 120" --margin=10 --text=$'\uE000' -o "$root/$1.png"
  [ -n "$shots" ] && cp "$root/$1.png" "$shots/pango-$1.png"
  "$convert" "$root/$1.png" -colorspace Gray -negate -threshold 50% -trim +repage \
    -format '%w %h %[fx:mean]' info: 2>/dev/null | awk '{ if ($3 > 0.97 && $1 > 20 && $2 > 20) print "solid", $1, $2; else print "other", $1, $2, $3 }'
}

step "before the link"
before=$(render before)
echo "   $before"
case $before in solid*) fail "U+E000 in IPAGothic is a filled block before any link";; esac

step "kalmio /KalmioGaiji: link a new file to IPAGothic"
"$kalmio" /KalmioGaiji >"$root/kalmio1.log" 2>&1 &
pids+=($!)
kalmio1=$!
dialog=$(window '外字のリンク') || fail "the link dialog did not open"
keys "$dialog" alt+s Tab
typed "$dialog" IPAGothic
shot dialog-face
keys "$dialog" alt+f
chooser=$(window '外字ﾌｧｲﾙ名の変更') || fail "the file dialog did not open"
keys "$chooser" ctrl+a
typed "$chooser" "$root/gaiji/ipa.tte"
keys "$chooser" Return
gone '外字ﾌｧｲﾙ名の変更' || fail "the file dialog did not close"
shot dialog-chosen
keys "$dialog" Return
main=$(window '外字\(IPAGothic\)') || fail "the gaiji file did not open in gaiji mode"
[ -f "$root/gaiji/ipa.tte" ] || fail "no gaiji file was made"

step "draw a rectangle at F040 and save"
shot opened
menu "$main" alt+d r
# The em box is the red square of the character window: the rectangle goes inside it.
import -window root "$root/screen.png"
read -r ew eh ex ey < <("$convert" "$root/screen.png" -crop +40+140 +repage -fuzz 25% -fill black +opaque red \
  -fill white -opaque red -trim -format '%w %h %X %Y\n' info:)
((ew > 100 && eh > 100)) || fail "no em box found in the character window (${ew}x${eh})"
ex=$((ex + 40)) ey=$((ey + 140))
x0=$((ex + ew * 25 / 100)) y0=$((ey + eh * 20 / 100))
x1=$((ex + ew * 75 / 100)) y1=$((ey + eh * 80 / 100))
xdotool mousemove --sync "$x0" "$y0" mousedown 1
for i in 1 2 3 4 5 6 7 8; do
  xdotool mousemove --sync $((x0 + (x1 - x0) * i / 8)) $((y0 + (y1 - y0) * i / 8))
done
xdotool mouseup 1
shot drawn
keys "$main" ctrl+s
linked=""
for _ in $(seq $((patience / 5))); do
  linked=$(render linked)
  case $linked in solid*) break;; esac
  sleep 0.5
done
shot saved
echo "   $linked"
case $linked in solid*) ;; *) fail "pango does not draw the saved rectangle for U+E000 in IPAGothic";; esac
kill "$kalmio1"
wait "$kalmio1" 2>/dev/null || true

step "unlink IPAGothic (and link a new file to all faces instead)"
"$kalmio" /KalmioGaiji >"$root/kalmio2.log" 2>&1 &
pids+=($!)
dialog=$(window '外字のリンク') || fail "the link dialog did not open again"
keys "$dialog" alt+s Tab
typed "$dialog" IPAGothic
keys "$dialog" alt+r alt+l Tab ctrl+a
typed "$dialog" "$root/gaiji/all.tte"
shot dialog-unlinked
keys "$dialog" Return
window '外字\(Windows標準\)' >/dev/null || fail "the all-faces file did not open"
unlinked=$(render unlinked)
echo "   $unlinked"
case $unlinked in solid*) fail "U+E000 in IPAGothic still draws the rectangle after unlinking";; esac
echo "PASSED"
