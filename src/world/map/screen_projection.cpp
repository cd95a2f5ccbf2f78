#include "world/map/screen_projection.h"

#include <array>

#include "shell/camera/camera.h"
#include "world/map/game_map.h"

bool ProjectGroundPoint(const Camera& camera, const GameMap* map, int width, int height, float& sx, float& sy,
                        float x, float z) {
    const float w = float(width), h = float(height);
    const float spanX = camera.viewMaxX - camera.viewMinX, spanZ = camera.viewMaxZ - camera.viewMinZ;
    if (spanX == 0 || spanZ == 0) return false;
    auto project = [&](float px, float pz) {
        sx = (px - camera.viewMinX) * w / spanX;
        sy = h - (pz - camera.viewMinZ) * h / spanZ;
        return sx >= 0 && sx < w && sy >= 0 && sy < h;
    };
    if (!map || !map->scrolling) return project(x, z);
    const float s = map->MapSize();
    constexpr std::array<std::array<int, 2>, 9> kImages{
        {{0, 0}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}}};
    for (const auto& image : kImages)
        if (project(x + float(image[0]) * s, z + float(image[1]) * s)) return true;
    return false;
}
