// What the menu screens read of the keyboard latches, the held keys and the input slots.
#pragma once
#include <algorithm>
#include <cstdint>

#include "frontend/game_view.h"
#include "shell/input/input_slot.h"
#include "shell/input/scan_codes.h"

namespace screens {

// Keyboard scan codes: the arrows here, Escape and Return with the game's frame.
constexpr int kKeyUp = 0xC8, kKeyDown = 0xD0, kKeyLeft = 0xCB, kKeyRight = 0xCD;
// A stick or turn input beyond this counts as a direction.
constexpr float kStickThreshold = 0.8f;

// Takes the key's released latch: true when it was set.
inline bool TakeLatch(GameView& game, int key) {
    if (!game.keyReleased[size_t(key)]) return false;
    game.keyReleased[size_t(key)] = 0;
    return true;
}

inline bool KeyHeld(const GameView& game, int key) { return (game.keyState[size_t(key)] & 0x80) != 0; }

// Fire let go on any of the input slots.
inline bool AnyFireReleased(const GameView& game) {
    return std::any_of(game.inputSlots.begin(), game.inputSlots.end(),
                       [](const InputSlot& slot) { return slot.fireReleased != 0; });
}

}  // namespace screens
