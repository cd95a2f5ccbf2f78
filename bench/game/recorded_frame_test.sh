#!/usr/bin/env bash
# The recorded frame is the same in every run: two runs of recorded_frame_bench with one seed reach
# the same world and print the same counters (all but the CPU time), the held frames all draw
# alike, and another seed reaches another world.
#   recorded_frame_test.sh path/to/recorded_frame_bench DATA_DIR
set -uo pipefail
bench=$1 data=$2
tmp=$(mktemp -d "${TMPDIR:-/tmp}/recorded-frame.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
run() { "$bench" --warmup 400 --frames 4 --seed "$1" --data "$data" > "$tmp/$2" 2>&1; echo $? > "$tmp/$2.rc"; }
run 7 a & run 7 b & run 8 c & wait
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
for r in a b c; do
  [ "$(cat "$tmp/$r.rc")" = 0 ] || fail "run $r exited $(cat "$tmp/$r.rc"): $(cat "$tmp/$r")"
done
without_cpu() { sed 's/cpu_ms_per_frame=[^ ]*//' "$tmp/$1"; }
diff <(without_cpu a) <(without_cpu b) > "$tmp/diff" || fail "two runs of one seed differ: $(cat "$tmp/diff")"
grep -q '^held .* frames_unlike_first=0$' "$tmp/a" || fail "the held frames do not all draw alike: $(grep '^held' "$tmp/a")"
fingerprint() { sed -n 's/^recorded .*fingerprint=\([0-9a-f]*\).*/\1/p' "$tmp/$1"; }
[ -n "$(fingerprint a)" ] || fail "no fingerprint: $(cat "$tmp/a")"
[ "$(fingerprint a)" != "$(fingerprint c)" ] || fail "seeds 7 and 8 reach the same world"
for goal in "uniform uploads" "sprite batches" "heap allocations"; do
  grep -q "^goal shadows=on: our $goal\|^goal shadows=on: $goal" "$tmp/a" || fail "no goal line for $goal"
done
[ $failures -eq 0 ] && echo "recorded frame: same in every run" || exit 1
