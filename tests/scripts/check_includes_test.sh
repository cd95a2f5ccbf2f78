#!/usr/bin/env bash
# The include check on small trees of its own, one file with one include each: an include down the
# layers, of the system's or of no folder of src/ passes; one that points up fails, by name or by a
# relative path, naming the file, the include and the rule; a folder with no rule fails.
#   check_includes_test.sh path/to/check-includes
set -uo pipefail
check=$1
tmp=$(mktemp -d "${TMPDIR:-/tmp}/check-includes.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
failures=0

# file | the include line | pass or fail | what the message must say (for a failure)
cases='world/map/map.cpp|#include "shell/timer.h"|pass|
world/map/map.cpp|#include "../map/map_file.h"|pass|
world/map/map.cpp|#include <net/if.h>|pass|
world/map/map.cpp|#include "gtest/gtest.h"|pass|
game/frame.cpp|#include "frontend/hud.h"|pass|
apps/tarvok/main.cpp|#include "game/game.h"|pass|
editor/editor_app.cpp|#include "world/map/game_map.h"|pass|
world/map/map.h|  #  include "game/game.h"|fail|src/world/map/map.h:1: includes "game/game.h": world/ points up to game/ (world/ may include only: world shell platform)
world/rules/hits.cpp|#include "../../net/net_session.h"|fail|src/world/rules/hits.cpp:1: includes "../../net/net_session.h": world/ points up to net/
frontend/hud.cpp|#include "net/net_session.h"|fail|frontend/ points up to net/
net/snapshot.cpp|#include "frontend/hud.h"|fail|net/ points up to frontend/
editor/editor_app.cpp|#include "game/game.h"|fail|editor/ points up to game/
shell/timer.cpp|#include "world/map/game_map.h"|fail|shell/ points up to world/
platform/os/files.cpp|#include "shell/timer.h"|fail|platform/ points up to shell/
server/main.cpp|#include "world/map/game_map.h"|fail|src/server/ has no rule'

while IFS='|' read -r file line want says; do
  rm -rf "$tmp/src"
  mkdir -p "$tmp/src"/{platform,shell,world,frontend,net,game,editor,apps} "$tmp/src/$(dirname "$file")"
  printf '%s\n' "$line" > "$tmp/src/$file"
  if "$check" "$tmp/src" > "$tmp/out" 2>&1; then got=pass; else got=fail; fi
  if [ "$got" != "$want" ]; then
    echo "FAIL: $file with '$line': $got, expected $want: $(cat "$tmp/out")"
    failures=$((failures + 1))
  elif [ -n "$says" ] && ! grep -qF "$says" "$tmp/out"; then
    echo "FAIL: $file with '$line': the message does not say '$says': $(cat "$tmp/out")"
    failures=$((failures + 1))
  fi
done <<< "$cases"

[ $failures -eq 0 ] && echo "check-includes: all cases passed"
exit $((failures > 0))
