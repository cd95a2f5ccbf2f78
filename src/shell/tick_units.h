// The unit of the game's time steps: a tick unit is 1/0.24 of a millisecond, so a frame of 20 ms
// is a step of 4.8.
#pragma once
#include <cstdint>

inline float StepFromMilliseconds(uint32_t ms) { return float(ms) * 0.002f * 120.0f; }
