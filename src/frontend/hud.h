// What the HUD shares with the other screens: the text colour and the name of each tank colour,
// and the pick of the highest score not taken yet.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "platform/gfx/types.h"

inline constexpr std::array<gfx::Color, 8> kColourArgb = {
    0xFF00FF00, 0xFF9999FF, 0xFFFF4444, 0xFFCCCC00, 0xFFFE8A4D, 0xFFE2C4E6, 0xFF52C8CC, 0xFFF2B2E8,
};
inline constexpr std::array<const char*, 8> kColourNames = {
    "Green", "Blue", "Red", "Yellow", "Orange", "Purple", "Silver", "Cyan",
};

// The index of the largest of the first `count` values whose mark is 0 (the earlier one of equal
// values), which is then marked; index 0, marked again, when every mark is set.
int PickHighestUnmarked(const float values[], int count, uint8_t marks[]);
