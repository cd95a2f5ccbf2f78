// Modal message boxes for errors and warnings.
#pragma once
#include <functional>
#include <string>

namespace os {

enum class MessageIcon { Error, Warning, Information };

// Shows a modal box with an OK button. With a display it is an SDL message box; without one,
// or when the headless mode is on, the text goes to stderr and nothing waits.
void MessageBox(const std::string& caption, const std::string& text, MessageIcon icon);

// Headless: every message box is written to stderr only.
void SetMessageBoxHeadless(bool headless);

// Receives every message box before it is shown (tests record them). Returns the previous one.
using MessageBoxHook = std::function<void(const std::string& caption, const std::string& text, MessageIcon)>;
MessageBoxHook SetMessageBoxHook(MessageBoxHook hook);

}  // namespace os
