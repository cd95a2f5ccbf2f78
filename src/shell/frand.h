// The game's float dice.
#pragma once
#include "platform/os/random.h"

// A value in [0, 1]: the game's generator (os::Rand) divided by 32767.
inline float FRand() { return float(os::Rand()) / 32767.0f; }
