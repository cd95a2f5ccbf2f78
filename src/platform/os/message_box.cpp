#include "platform/os/message_box.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>

namespace os {
namespace {

bool g_headless = false;
MessageBoxHook g_hook;

bool DisplayAvailable() {
    if (g_headless) return false;
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && (std::string(driver) == "offscreen" || std::string(driver) == "dummy")) return false;
    return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
}

const char* IconName(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::Error: return "error";
        case MessageIcon::Warning: return "warning";
        case MessageIcon::Information: return "information";
    }
    return "";
}

}  // namespace

void SetMessageBoxHeadless(bool headless) { g_headless = headless; }

MessageBoxHook SetMessageBoxHook(MessageBoxHook hook) {
    MessageBoxHook previous = std::move(g_hook);
    g_hook = std::move(hook);
    return previous;
}

void MessageBox(const std::string& caption, const std::string& text, MessageIcon icon) {
    if (g_hook) g_hook(caption, text, icon);
    std::fprintf(stderr, "[%s] %s: %s\n", IconName(icon), caption.c_str(), text.c_str());
    if (!DisplayAvailable()) return;
    Uint32 flags = icon == MessageIcon::Error     ? SDL_MESSAGEBOX_ERROR
                   : icon == MessageIcon::Warning ? SDL_MESSAGEBOX_WARNING
                                                  : SDL_MESSAGEBOX_INFORMATION;
    // SDL can show a box before any window exists; a failure to show it is already on stderr.
    SDL_ShowSimpleMessageBox(flags, caption.c_str(), text.c_str(), SDL_GL_GetCurrentWindow());
}

}  // namespace os
