/*
 * Maps a ground point linearly from the camera's visible rectangle to pixels, and on scrolling
 * maps repeats this for the point's wrapped images until one lands on screen.
 */
#include "world/map/screen_projection.h"

#include "shell/camera/camera.h"
#include "world/map/game_map.h"

bool ProjectToScreen(const Camera& camera, int width, int height, const GameMap* map, float& sx, float& sy, float x,
                     float z) {
    const float W = float(width), H = float(height);
    const float x0 = camera.viewMinX, z0 = camera.viewMinZ, x1 = camera.viewMaxX, z1 = camera.viewMaxZ;
    auto onScreen = [&](float px, float pz) {
        sx = (px - x0) * W / (x1 - x0);
        // Screen y grows downwards, so z is flipped: with H 600 and a view from z 0 to 100, z 25
        // gives 600 - 150 = 450. A point at z0 gives H itself and counts as off screen.
        sy = H - (pz - z0) * H / (z1 - z0);
        return 0 <= sx && sx < W && 0 <= sy && sy < H;
    };
    if (!map || !map->scrolling) return onScreen(x, z);
    static constexpr int kImages[9][2] = {{0, 0}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
    const float S = map->MapSize();
    for (const auto& image : kImages)
        if (onScreen(x + float(image[0]) * S, z + float(image[1]) * S)) return true;
    return false;
}
