// The two values of pi the game's angles use, each defined once.
#pragma once

namespace math {

// Pi to six decimals, a little below the float nearest to pi: the value the world's headings,
// turns and aims, the camera and the views have always used, and twice it.
inline constexpr float kPi = 3.141592f;
inline constexpr float kTwoPi = 2 * kPi;
// The float nearest to pi, which the heading toward a point, a tank's turn and a nugget's spin
// use, and twice it.
inline constexpr float kExactPi = 3.14159265f;
inline constexpr float kExactTwoPi = 2 * kExactPi;

}  // namespace math
