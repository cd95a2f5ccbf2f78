// The game's integer dice.
#pragma once

// An integer from 0 to n inclusive, the n + 1 values about equally likely, from the game's
// generator (os::Rand). Used as an index into n entries, the result n means no entry.
int RandInt(int n);
