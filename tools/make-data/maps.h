// The maps the game ships and its campaign: layouts made here, compiled with the map class's
// compile step and written with its writer.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "world/map/game_map.h"

namespace makedata {

struct ShippedMap {
    std::string path;  // as the game opens it, e.g. "Maps//supersize.map"
    MapFile layout;    // everything but the walk grid and the waypoints
    uint32_t seed;     // of the compile's generator, so that every run gives the same bytes
};

// The single maps under "Maps//", then the levels of the campaign under "Campaigns//".
const std::vector<ShippedMap>& ShippedMaps();

// The map with its walk grid and waypoint graph made by the compile step. Throws
// std::runtime_error when the layout is not a valid map.
std::unique_ptr<GameMap> CompileShippedMap(const ShippedMap& map);

}  // namespace makedata
