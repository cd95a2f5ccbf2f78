// Where a ground point shows on the screen, through the camera's visible rectangle.
#include <array>
#include <utility>

#include "shell/global_state.h"
#include "world/game/game.h"
#include "world/map/game_map.h"

bool Game::WorldToScreen(float& sx, float& sy, float x, float z) {
    const Camera& camera = globalState.camera;
    const float W = float(globalState.screenWidth), H = float(globalState.screenHeight);
    auto project = [&](float px, float pz) {
        sx = (px - camera.viewMinX) * W / (camera.viewMaxX - camera.viewMinX);
        sy = H - (pz - camera.viewMinZ) * H / (camera.viewMaxZ - camera.viewMinZ);
        return sx >= 0 && sx < W && sy >= 0 && sy < H;
    };
    if (!map || !map->scrolling) return project(x, z);
    // On a scrolling map the point also shows through its images one map size away.
    const float S = map->MapSize();
    const std::array<std::pair<float, float>, 9> images{
        {{0, 0}, {S, 0}, {-S, 0}, {0, S}, {0, -S}, {S, S}, {S, -S}, {-S, S}, {-S, -S}}};
    for (auto [dx, dz] : images)
        if (project(x + dx, z + dz)) return true;
    return false;
}
