// Typing into a text buffer through the keyboard state: characters appear when their keys are let
// go, Backspace deletes with the key repeat.
#pragma once

#include "platform/input/input.h"

// One frame of typing into `buffer` (a NUL-terminated text of at most maxSize - 1 characters).
// Backspace removes the last character on its repeat frames. Every key whose released latch is set
// appends its character while there is room, and only then is its latch cleared; keys let go in
// the same frame are appended in a fixed order (letters first). Either shift key gives capitals,
// "!" on the 1 key and "?" on the key right of 0.
void TextEntryStep(char* buffer, int maxSize, const input::KeyState& keys, input::KeyState& released,
                   const input::KeyState& pressedRepeat);
