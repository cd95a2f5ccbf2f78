// The scan codes (DirectInput's numbering) of the keys that the game's frame and screens read by
// name.
#pragma once

inline constexpr int kKeyEscape = 0x01;
inline constexpr int kKeyReturn = 0x1C;
