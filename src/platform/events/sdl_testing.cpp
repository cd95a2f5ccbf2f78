/*
 * Feeds the SDL queue with made-up events and gives them a window to belong to. The window opens
 * on SDL's dummy driver, and its id is written into the events pushed for it, so a reader that
 * filters by window accepts them. Open the window before pushing events for it, and close it last.
 */
#include "platform/events/sdl_testing.h"

#include <SDL.h>

namespace events::testing {

void* OpenSdlTestWindow() {
    // The hint is read when the video subsystem starts, so it has to come first.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return nullptr;
    SDL_Window* window = SDL_CreateWindow("events test", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
    // Undoes the start above, since a caller that gets null has nothing to close.
    if (!window) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return window;
}

void CloseSdlTestWindow(void* window) {
    if (!window) return;
    SDL_DestroyWindow(static_cast<SDL_Window*>(window));
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void PushSdlEvent(Kind kind, void* window, int32_t x, int32_t y) {
    SDL_Event e{};
    const uint32_t id = window ? SDL_GetWindowID(static_cast<SDL_Window*>(window)) : 0;
    if (kind == Kind::Quit) {
        e.type = SDL_QUIT;
    } else if (kind == Kind::MouseMove) {
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = id;
        // Coordinates go in as window coordinates; SdlQueue takes the menu bar's height off when
        // it translates the event.
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = id;
        switch (kind) {
            case Kind::Close: e.window.event = SDL_WINDOWEVENT_CLOSE; break;
            case Kind::FocusGained: e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED; break;
            case Kind::FocusLost: e.window.event = SDL_WINDOWEVENT_FOCUS_LOST; break;
            case Kind::Minimized: e.window.event = SDL_WINDOWEVENT_MINIMIZED; break;
            case Kind::Maximized: e.window.event = SDL_WINDOWEVENT_MAXIMIZED; break;
            case Kind::Restored: e.window.event = SDL_WINDOWEVENT_RESTORED; break;
            case Kind::Exposed: e.window.event = SDL_WINDOWEVENT_EXPOSED; break;
            case Kind::SizeChanged:
                e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
                e.window.data1 = x;
                e.window.data2 = y;
                break;
            // A kind without an SDL counterpart here, such as Command, pushes nothing.
            default: return;
        }
    }
    SDL_PushEvent(&e);
}

}  // namespace events::testing
