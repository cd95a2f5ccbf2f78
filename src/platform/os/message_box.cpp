#include "platform/os/message_box.h"

#include <SDL.h>

#include <algorithm>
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

// The widest character of the fonts SDL draws its boxes with, in pixels, and the room the box
// takes around its text.
constexpr int kCharacterWidth = 8;
constexpr int kBoxMargin = 100;
constexpr size_t kMinColumns = 20, kMaxColumns = 72;

}  // namespace

std::string WrapMessageText(std::string_view text, size_t columns) {
    if (columns == 0) columns = 1;
    std::string out;
    size_t lineStart = 0;
    while (lineStart <= text.size()) {
        const size_t end = std::min(text.find('\n', lineStart), text.size());
        std::string_view line = text.substr(lineStart, end - lineStart);
        // Break the line at the last space that fits, or inside a word that fits nowhere.
        bool first = true;
        while (true) {
            while (!first && !line.empty() && line.front() == ' ') line.remove_prefix(1);
            if (!first) out += '\n';
            first = false;
            if (line.size() <= columns) {
                out += line;
                break;
            }
            size_t cut = line.rfind(' ', columns);
            size_t next = cut;
            if (cut == std::string_view::npos || cut == 0) {
                cut = next = columns;
            } else {
                while (cut > 0 && line[cut - 1] == ' ') --cut;
            }
            out += line.substr(0, cut);
            line.remove_prefix(next);
        }
        if (end == text.size()) break;
        out += '\n';
        lineStart = end + 1;
    }
    return out;
}

size_t MessageColumns(int screenWidth) {
    const int fit = (screenWidth - kBoxMargin) / kCharacterWidth;
    return std::clamp(size_t(std::max(fit, 0)), kMinColumns, kMaxColumns);
}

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
    // SDL draws a line as long as it comes: the text is wrapped to the screen's width.
    SDL_DisplayMode mode;
    const int width = SDL_GetDesktopDisplayMode(0, &mode) == 0 ? mode.w : 800;
    const std::string wrapped = WrapMessageText(text, MessageColumns(width));
    SDL_ShowSimpleMessageBox(flags, caption.c_str(), wrapped.c_str(), SDL_GL_GetCurrentWindow());
}

}  // namespace os
