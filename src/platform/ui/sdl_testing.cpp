#include "platform/ui/sdl_testing.h"

#include <SDL.h>


namespace ui::testing {

namespace {

Uint32 FocusWindowId() { return SDL_GetKeyboardFocus() ? SDL_GetWindowID(SDL_GetKeyboardFocus()) : 0; }

void PushKey(Uint32 type, SDL_Scancode scancode, Uint16 mod) {
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.windowID = FocusWindowId();
    e.key.keysym.scancode = scancode;
    e.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
}

}  // namespace

void PushLetterKeyDown(char letter, bool alt, bool ctrl, bool shift) {
    PushKey(SDL_KEYDOWN, SDL_Scancode(SDL_SCANCODE_A + (letter - 'A')),
            Uint16((alt ? KMOD_LALT : 0) | (ctrl ? KMOD_LCTRL : 0) | (shift ? KMOD_LSHIFT : 0)));
}

void PushKeyPress(const std::string& keyName, bool alt) {
    const SDL_Scancode scancode = SDL_GetScancodeFromName(keyName.c_str());
    const Uint16 mod = alt ? KMOD_LALT : 0;
    PushKey(SDL_KEYDOWN, scancode, mod);
    PushKey(SDL_KEYUP, scancode, mod);
    // A moment before the next key, as a user's presses come apart: a press of no key in
    // particular, which the shell takes in a frame of its own.
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_UNKNOWN, 0);
    PushKey(SDL_KEYUP, SDL_SCANCODE_UNKNOWN, 0);
}

void PushText(const std::string& text) {
    // As SDL reports typing: a key goes down, its character comes as text, the key goes up.
    for (const char c : text) {
        PushKey(SDL_KEYDOWN, SDL_SCANCODE_UNKNOWN, 0);
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        e.text.windowID = FocusWindowId();
        e.text.text[0] = c;
        SDL_PushEvent(&e);
        PushKey(SDL_KEYUP, SDL_SCANCODE_UNKNOWN, 0);
    }
}

}  // namespace ui::testing
