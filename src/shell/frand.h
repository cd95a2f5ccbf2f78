// The game's uniform random number.
#pragma once

#include "platform/os/random.h"

// A float in [0, 1]: the game's generator (os::Rand) divided by 32767.
inline float FRand() { return float(os::Rand()) / float(os::Random::kMax); }
