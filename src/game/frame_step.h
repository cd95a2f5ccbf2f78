// The frame's time step in tick units (0.24 a millisecond) and its slicing into game ticks.
#pragma once
#include <cstdint>

#include "game/game.h"
#include "shell/tick_units.h"

// No game tick is longer than this (about 21 ms).
constexpr float kMaxTickStep = 5;

// The step a frame uses: the raw step in the main menu; in every other state smoothedStep moves
// a twentieth of the way to the raw step and is used.
float FrameStep(float raw, GameState state);

// Calls `tick` with whole slices of kMaxTickStep, then once with the remainder, which may be 0.
template <typename F>
void ForEachTickSlice(float step, F&& tick) {
    while (step >= kMaxTickStep) {
        tick(kMaxTickStep);
        step -= kMaxTickStep;
    }
    tick(step);
}
