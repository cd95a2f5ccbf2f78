// For the tests of the real shell: the key presses a user would make, as SDL events.
#pragma once

namespace ui::testing {

// Pushes a key-down event of the letter ('A' to 'Z') with the modifiers into SDL's queue.
void PushLetterKeyDown(char letter, bool alt, bool ctrl, bool shift);

}  // namespace ui::testing
