# Sourced by the round scripts: run what follows on an X server of their own with an 800 x 600
# screen, where the game's fullscreen mode is 800 x 600 as for a player at that size (SDL's
# offscreen display has the one mode 1024 x 768). Without Xvfb, or with ROUND_COST_OFFSCREEN set,
# the rounds run offscreen and the script says so.
if [ -z "${ROUND_COST_OFFSCREEN:-}" ] && command -v Xvfb >/dev/null; then
  own_screen_n=90
  while [ -e /tmp/.X11-unix/X$own_screen_n ] || [ -e /tmp/.X$own_screen_n-lock ]; do own_screen_n=$((own_screen_n + 1)); done
  Xvfb :$own_screen_n -screen 0 800x600x24 -nolisten tcp >/dev/null 2>&1 &
  own_screen_pid=$!
  for _ in $(seq 1 50); do [ -e /tmp/.X11-unix/X$own_screen_n ] && break; sleep 0.1; done
  [ -e /tmp/.X11-unix/X$own_screen_n ] || { echo "$(basename "$0"): Xvfb :$own_screen_n did not start" >&2; exit 1; }
  export DISPLAY=:$own_screen_n SDL_VIDEODRIVER=x11
else
  own_screen_pid=""
  echo "$(basename "$0"): the rounds run on SDL's offscreen display, at 1024 x 768" >&2
fi
# Ends the X server; the sourcing script calls it from its EXIT trap.
own_screen_end() { [ -z "$own_screen_pid" ] || kill "$own_screen_pid" 2>/dev/null || true; }
