// The tuning file "GameSettings.txt": the balance of prices, hit points, ranges, build times,
// crates, the ten weapons and the colours' default weapons (reasoned in balance.md).
#pragma once
#include <string>

namespace makedata {

// The text of the tuning file, version 1.1, with the values the game has built in
// (world/tuning/built_in_tuning.cpp): one label and one value per line.
std::string GameSettingsText();

}  // namespace makedata
