/*
 * Builds the contents of a map file in memory and passes them to GameMap, so no file is read.
 */
#include "support/small_map.h"

namespace smallmap {

WallRecord Box(float x0, float z0, float x1, float z1) {
    WallRecord w;
    w.points = {{x0, z0}, {x1, z0}, {x1, z1}, {x0, z1}};
    return w;
}

MapFile Square::File() const {
    MapFile f;
    f.wrapAround = f.scrolling = wrap;
    // A side of 64 spans -32 to 32, with a walk grid of 64 x 64 cells.
    f.minX = f.minZ = -side / 2;
    f.maxX = f.maxZ = side / 2;
    f.mapSize = side;
    f.starts = starts;
    f.bases = bases;
    f.walls = walls;
    f.walkGrid.Resize(int32_t(side), int32_t(side), 1);
    return f;
}

std::unique_ptr<GameMap> Square::Build(MapOwner* owner, std::string* error) const {
    return GameMap::FromMapFile(nullptr, owner, File(), path, MapUse::Play, error);
}

}  // namespace smallmap
