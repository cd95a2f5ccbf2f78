// Colours that the game's and the editor's screens share.
#pragma once
#include "platform/gfx/types.h"

// Opaque white: text and the colour of a whole ARGB value.
inline constexpr gfx::Color kWhite = 0xFFFFFFFF;
// White without alpha: the tint of a sprite drawn in its own colours, whose alpha is given apart.
inline constexpr gfx::Color kWhiteRgb = 0xFFFFFF;
