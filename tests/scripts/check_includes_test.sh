#!/usr/bin/env bash
# The include check on a small tree of its own: a downward include passes, an upward one fails and
# names the file, the include and the rule, an allow-list line accepts it, and a line that matches no
# include any more fails.
#   check_includes_test.sh path/to/check-includes
set -uo pipefail
check=$1
tmp=$(mktemp -d "${TMPDIR:-/tmp}/check-includes.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

mkdir -p "$tmp/src/world/map" "$tmp/src/game" "$tmp/src/shell" "$tmp/src/apps/tarvok"
printf '#pragma once\n' > "$tmp/src/game/game.h"
printf '#pragma once\n' > "$tmp/src/shell/timer.h"
printf '#include "shell/timer.h"\n#include <vector>\n#include <net/if.h>\n#include "local.h"\n#include "../map/local.h"\n#include "gtest/gtest.h"\n' > "$tmp/src/world/map/map.cpp"
printf '#include "game/game.h"\n' > "$tmp/src/apps/tarvok/main.cpp"
: > "$tmp/allow"

"$check" "$tmp/src" "$tmp/allow" > "$tmp/out" 2>&1 || fail "downward includes were refused: $(cat "$tmp/out")"

printf '  #  include "game/game.h"\n' > "$tmp/src/world/map/map.h"
if "$check" "$tmp/src" "$tmp/allow" > "$tmp/out" 2>&1; then
  fail "an include from world/ up to game/ passed"
fi
grep -q 'src/world/map/map.h:1: includes "game/game.h": world/ points up to game/ (world/ may include only: world shell platform)' "$tmp/out" ||
  fail "the message does not name the file, the include and the rule: $(cat "$tmp/out")"

printf '#include "../../game/game.h"\n' > "$tmp/src/world/map/up.cpp"
if "$check" "$tmp/src" "$tmp/allow" > "$tmp/out" 2>&1; then
  fail "a relative include from world/ up to game/ passed"
fi
grep -q 'src/world/map/up.cpp:1: includes "../../game/game.h": world/ points up to game/' "$tmp/out" ||
  fail "the relative include is not named: $(cat "$tmp/out")"
rm "$tmp/src/world/map/up.cpp"

echo 'src/world/map/map.h -> game/game.h' > "$tmp/allow"
"$check" "$tmp/src" "$tmp/allow" > "$tmp/out" 2>&1 || fail "an allowed include was refused: $(cat "$tmp/out")"

rm "$tmp/src/world/map/map.h"
if "$check" "$tmp/src" "$tmp/allow" > "$tmp/out" 2>&1; then
  fail "an allow line that matches no include passed"
fi
grep -q 'src/world/map/map.h -> game/game.h.*delete the line' "$tmp/out" || fail "the stale line is not named: $(cat "$tmp/out")"

mkdir -p "$tmp/src/server"
printf '#include "world/map/map.h"\n' > "$tmp/src/server/main.cpp"
: > "$tmp/allow"
if "$check" "$tmp/src" "$tmp/allow" > "$tmp/out" 2>&1; then
  fail "a folder with no rule passed"
fi

[ $failures -eq 0 ] && echo "check-includes: all cases passed"
exit $((failures > 0))
