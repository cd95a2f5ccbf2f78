// Small maps built in code for the tests and benchmarks of the world: a square centred on the
// origin, free to walk everywhere, with the walls, starts and bases each case asks for.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "world/map/game_map.h"
#include "world/map/map_file.h"

namespace smallmap {

// A wall box from (x0, z0) to (x1, z1).
WallRecord Box(float x0, float z0, float x1, float z1);

// Named fields, so each case says only what it needs: Square{.side = 96, .wrap = true}.
struct Square {
    float side = 64;    // the square's side, and the walk grid's cells along it
    bool wrap = false;  // a wrap-around map, which also scrolls
    std::vector<WallRecord> walls = {};
    std::vector<MapStart> starts = {};
    std::vector<BasePlacement> bases = {};
    std::string path = "Maps//small.map";  // the file it is built as if read from

    // The map's file contents.
    MapFile File() const;
    // The map for play, built as if read from `path`; null, with the reason, when it cannot be.
    std::unique_ptr<GameMap> Build(MapOwner* owner = nullptr, std::string* error = nullptr) const;
};

}  // namespace smallmap
