// Edges and repeats of the keyboard state that the menus and the text entry read.
#pragma once
#include <array>

#include "platform/input/input.h"

// A key held down repeats on its first frame and then on every 17th frame.
constexpr int kKeyRepeatFrames = 16;

// One frame's update from the keys held now: a key let go sets its `released` latch (its reader
// clears it), `held` becomes the keys held, and `pressedRepeat` is 1 on the repeat frames of each
// held key.
void UpdateKeyLatches(const input::KeyState& keys, input::KeyState& held, input::KeyState& released,
                      input::KeyState& pressedRepeat, std::array<int, input::kKeyCount>& repeatCounter);
