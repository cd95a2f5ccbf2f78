// Force-feedback effect files (".ffe"), a small text format of our own.
//
// One effect a line, three fields separated by blanks:
//     kind strength length
//   kind      rumble   both motors of a pad (any pad that can shake plays it)
//             constant a steady push (pads without one rumble instead)
//             sine     a quick vibration (pads without one rumble instead)
//   strength  1 to 100, percent of the pad's strongest force
//   length    1 to 10000, milliseconds
// Blank lines and lines starting with '#' are ignored; anything else makes the file invalid.
// Example:
//     # a tank is hit
//     rumble 80 250
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/input.h"

namespace input {

// The effects of the text, in file order. False, with the line and reason in `error`, for a text
// that is not an effect file; `out` is then empty.
bool ParseEffectFile(std::string_view text, std::vector<EffectDesc>& out, std::string* error = nullptr);

// Reads a data path such as "ForceFeedback//hittank.ffe". A missing file reads as no effects and
// is no error: the pads then simply do not shake.
bool ReadEffectFile(std::string_view path, std::vector<EffectDesc>& out, std::string* error = nullptr);

}  // namespace input
