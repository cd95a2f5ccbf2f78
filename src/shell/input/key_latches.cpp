/*
 * Compares each key with its state on the previous call, so it has to run once per frame.
 */
#include "shell/input/key_latches.h"

void UpdateKeyLatches(const input::KeyState& keys, input::KeyState& held, input::KeyState& released,
                      input::KeyState& pressedRepeat, std::array<int, input::kKeyCount>& repeatCounter) {
    for (size_t k = 0; k < keys.size(); ++k) {
        bool down = keys[k] & input::kKeyDown;
        // Here held still has the previous frame's state, so this test must precede the assignment
        // below.
        if (!down && held[k]) released[k] = 1;
        held[k] = down;
        if (!down) repeatCounter[k] = 0;
        if (down && repeatCounter[k] <= 0) {
            pressedRepeat[k] = 1;
            // A key pressed on frame 0 counts down to 0 by frame 16 and repeats on frames 17 and
            // 34.
            repeatCounter[k] = kKeyRepeatFrames;
        } else {
            pressedRepeat[k] = 0;
            if (repeatCounter[k] > 0) --repeatCounter[k];
        }
    }
}
