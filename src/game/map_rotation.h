// The choice of the map that follows a finished round.
#pragma once
#include <string>
#include <vector>

#include "frontend/map_info.h"

// A map list's current name, after which the list moves on (wrapping to its first name); else a
// random entry of `mapList` that is not a map list itself; else the rotation's own file. The path
// is "Maps//" + the file name. False when the list names a map outside the maps folder; `path`
// then holds the refused path.
bool NextRotationMap(MapInfo& rotation, const std::vector<MapInfo>& mapList, std::string& path);
