// Where the client area of an SDL window begins. A window with a menu bar keeps the bar's height
// with the window (the graphics layer sets it); every service that turns window coordinates into
// client coordinates (the window's messages, the mouse) subtracts it. Platform-internal.
#pragma once
#include <SDL.h>

#include <cstdint>

namespace sdl_client_area {

inline constexpr const char* kMenuBarKey = "tv.menuBarHeight";

inline int MenuBarHeight(SDL_Window* window) {
    return window ? int(reinterpret_cast<intptr_t>(SDL_GetWindowData(window, kMenuBarKey))) : 0;
}

inline void SetMenuBarHeight(SDL_Window* window, int pixels) {
    SDL_SetWindowData(window, kMenuBarKey, reinterpret_cast<void*>(intptr_t(pixels)));
}

// The menu bar of the window an event names by its id (0 when there is none).
inline int MenuBarHeightOf(uint32_t windowId) { return MenuBarHeight(SDL_GetWindowFromID(windowId)); }

}  // namespace sdl_client_area
