#!/usr/bin/env bash
# The app's window under an X server with no window manager: started full screen and switched
# with F11 several times, the window always has the size its picture is drawn for, and a click
# lands on what is drawn under it. Needs Xvfb, xdotool, xwininfo and ImageMagick's import and
# convert; without them it is skipped (status 77).
#   fullscreen.sh APP
set -uo pipefail
app="$1"
for tool in Xvfb xdotool xwininfo import convert; do
  if ! command -v "$tool" >/dev/null; then
    echo "skipped: $tool is not installed (apt-get install xvfb xdotool x11-utils imagemagick)"
    exit 77
  fi
done
n=90
while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
export DISPLAY=":$n"
work="$(mktemp -d)"
Xvfb "$DISPLAY" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
app_pid=
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
  kill "$xvfb" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  exit 1
}
# Waits (up to 10 s) until the command succeeds.
until_ok() {
  for _ in $(seq 100); do "$@" >/dev/null 2>&1 && return 0; sleep 0.1; done
  return 1
}
until_ok xwininfo -root || fail "Xvfb did not start on $DISPLAY"
"$app" --fullscreen >"$work/app.log" 2>&1 &
app_pid=$!
until_ok xdotool search --onlyvisible --name "Escape Trio" || fail "the window did not open"

# The window's place and size on the screen (looked up each time: SDL may make it anew while it
# sets up its renderer).
geometry() {
  local win
  win="$(xdotool search --onlyvisible --name "Escape Trio" 2>/dev/null | tail -1)"
  [ -n "$win" ] && xwininfo -id "$win" 2>/dev/null | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF} /Width/{w=$NF} /Height/{h=$NF} END{print x, y, w, h}'
}
# Waits until the window is W x H.
has_size() { read -r _ _ w h < <(geometry); [ "$w" = "$1" ] && [ "$h" = "$2" ]; }
# The colour of the screen at the design point X Y of the window's picture.
colour_at() {
  read -r wx wy w h < <(geometry)
  local px=$((wx + $1 * w / 800)) py=$((wy + $2 * h / 480))
  import -window root "$work/shot.png"
  convert "$work/shot.png" -crop "1x1+$px+$py" -format '%[hex:p{0,0}]' info:
}
# A click at the design point X Y of the window's picture.
click_at() {
  read -r wx wy w h < <(geometry)
  xdotool mousemove $((wx + $1 * w / 800)) $((wy + $2 * h / 480)) click 1
}

until_ok has_size 1280 800 || fail "started full screen, the window is $(geometry), not 1280 800"
for i in 1 2 3; do
  xdotool key F11
  until_ok has_size 800 480 || fail "switch $i out of full screen: the window is $(geometry)"
  xdotool key F11
  until_ok has_size 1280 800 || fail "switch $i into full screen: the window is $(geometry)"
done
# A quick run of switches, 20 ms apart, ends in the state of its last one, and a later switch
# still brings the window's own size back.
storm() { for _ in $(seq "$1"); do xdotool key F11; sleep 0.02; done; }
# W x H now and still a second later: the switches have all landed.
settled() { has_size "$1" "$2" && sleep 1 && has_size "$1" "$2"; }
storm 11
until_ok settled 800 480 || fail "after 11 quick switches the window is $(geometry), not 800 480"
storm 10
until_ok settled 800 480 || fail "after 10 more quick switches the window is $(geometry), not 800 480"
xdotool key F11
until_ok has_size 1280 800 || fail "a switch after the quick ones: the window is $(geometry)"
# The title's Play button is drawn orange round design (320, 385) at whatever size the window
# is; a click on the empty wall beside it does nothing, one on the button leads to the menu.
orange() { local c; c="$(colour_at 320 385)"; [ "$((16#${c:0:2}))" -gt 200 ] && [ "$((16#${c:4:2}))" -lt 120 ]; }
until_ok orange || fail "full screen: Play is not drawn where the picture puts it ($(colour_at 320 385))"
xdotool key F11
until_ok has_size 800 480 || fail "the last switch: the window is $(geometry)"
until_ok orange || fail "in the window: Play is not drawn where the picture puts it"
click_at 60 300
sleep 0.5
orange || fail "a click on the wall left the title"
click_at 320 385
for _ in $(seq 50); do orange || break; sleep 0.1; done
orange && fail "a click on the drawn Play button did not reach it"
echo "the window kept its picture's size over 29 switches, 21 of them quick, and a click reached the drawn button"
exit 0
