// The DirectInput key codes the editor reads (set-1 scan codes, 0x80 added for E0-prefixed keys).
#pragma once

namespace editor_key {

inline constexpr int kEscape = 0x01;
inline constexpr int kDigit1 = 0x02;  // 1 to 8 are 0x02 to 0x09
inline constexpr int kW = 0x11;
inline constexpr int kR = 0x13;
inline constexpr int kT = 0x14;
inline constexpr int kY = 0x15;
inline constexpr int kU = 0x16;
inline constexpr int kF = 0x21;
inline constexpr int kLeftShift = 0x2A;
inline constexpr int kX = 0x2D;
inline constexpr int kC = 0x2E;
inline constexpr int kV = 0x2F;
inline constexpr int kB = 0x30;
inline constexpr int kN = 0x31;
inline constexpr int kM = 0x32;
inline constexpr int kRightShift = 0x36;
inline constexpr int kNumpadMinus = 0x4A;
inline constexpr int kNumpadPlus = 0x4E;
inline constexpr int kUp = 0xC8;
inline constexpr int kPageUp = 0xC9;
inline constexpr int kLeft = 0xCB;
inline constexpr int kRight = 0xCD;
inline constexpr int kDown = 0xD0;
inline constexpr int kPageDown = 0xD1;
inline constexpr int kDelete = 0xD3;

}  // namespace editor_key
