// Modal message boxes for errors and warnings.
#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace os {

enum class MessageIcon { Error, Warning, Information };

// Shows a modal box with an OK button. With a display it is an SDL message box, its text wrapped
// to fit the screen; without one, or when the headless mode is on, the text goes to stderr and
// nothing waits.
void MessageBox(const std::string& caption, const std::string& text, MessageIcon icon);

// The text broken into lines of at most `columns` characters: at spaces where it can (the spaces
// at a break are dropped), inside a word only when the word alone is longer. Line breaks of the
// text are kept.
std::string WrapMessageText(std::string_view text, size_t columns);

// How many characters of a message box's line fit a screen `screenWidth` pixels wide, with room
// for the box's frame; never more than a comfortable reading width.
size_t MessageColumns(int screenWidth);

// Headless: every message box is written to stderr only.
void SetMessageBoxHeadless(bool headless);

// Receives every message box before it is shown (tests record them). Returns the previous one.
using MessageBoxHook = std::function<void(const std::string& caption, const std::string& text, MessageIcon)>;
MessageBoxHook SetMessageBoxHook(MessageBoxHook hook);

}  // namespace os
