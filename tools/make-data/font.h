// The built-in 5 x 7 bitmap font of the data set's lettering (upper case, digits, punctuation;
// lower case letters draw as upper case).
#pragma once
#include <array>
#include <cstdint>

namespace makedata {

// Seven rows of the glyph, top first; bit 4 is the leftmost column. Unknown characters are blank.
const std::array<uint8_t, 7>& Glyph(char c);

}  // namespace makedata
