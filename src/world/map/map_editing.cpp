// What only the level editor does to a map: new bounds, and the save that compiles and writes it.
#include <utility>

#include "world/map/game_map.h"

void GameMap::SetBounds(float x1, float z1, float x2, float z2) {
    minX_ = x1, maxX_ = x2, minZ_ = z1, maxZ_ = z2;
    if (x1 > x2) std::swap(minX_, maxX_);
    if (z1 > z2) std::swap(minZ_, maxZ_);
    mapSize_ = maxX_ - minX_;
    BuildGround();
}

float GameMap::Save(const std::string& path, std::string* error, int64_t workPerCall) {
    const float progress = CompileStep(workPerCall);
    if (progress >= 0) return progress;
    std::string why;
    if (!WriteFile(path, &why) && why.empty()) why = "the file could not be written";
    if (error) *error = why;
    return -1;
}
