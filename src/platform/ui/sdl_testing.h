// For the tests of the real shell: the key presses a user would make, as SDL events.
#pragma once
#include <string>

namespace ui::testing {

// Pushes a key-down event of the letter ('A' to 'Z') with the modifiers into SDL's queue.
void PushLetterKeyDown(char letter, bool alt, bool ctrl, bool shift);
// Pushes the key going down and then up, the key named as SDL names it ("Tab", "Return",
// "Escape", "Down", "M"), with Alt held or not; the shell takes the next key a frame later.
void PushKeyPress(const std::string& keyName, bool alt = false);
// Pushes the text as typed into the field that has the keyboard, one key a character.
void PushText(const std::string& text);

}  // namespace ui::testing
