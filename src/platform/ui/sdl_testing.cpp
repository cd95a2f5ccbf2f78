#include "platform/ui/sdl_testing.h"

#include <SDL.h>

namespace ui::testing {

void PushLetterKeyDown(char letter, bool alt, bool ctrl, bool shift) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.windowID = SDL_GetKeyboardFocus() ? SDL_GetWindowID(SDL_GetKeyboardFocus()) : 0;
    e.key.keysym.scancode = SDL_Scancode(SDL_SCANCODE_A + (letter - 'A'));
    e.key.keysym.sym = SDL_Keycode('a' + (letter - 'A'));
    e.key.keysym.mod = Uint16((alt ? KMOD_LALT : 0) | (ctrl ? KMOD_LCTRL : 0) | (shift ? KMOD_LSHIFT : 0));
    SDL_PushEvent(&e);
}

}  // namespace ui::testing
