// Screen projection and the placement queries of the game.
#include <cmath>

#include "shell/global_state.h"
#include "world/round/world.h"
#include "world/map/screen_projection.h"
#include "world/objects/base.h"

bool World::WorldToScreen(float& sx, float& sy, float x, float z) {
    return ProjectToScreen(globalState.camera, globalState.screenWidth, globalState.screenHeight, map, sx, sy, x, z);
}

// Walls and buildings block a spot; tanks, ships, crates and minerals do not. Without a map
// everything is free. The two ignored objects let a caller test a place that one of them already
// occupies.
bool World::IsFree(float x, float y, float z, const GameObject* ignoreA, const GameObject* ignoreB) {
    if (!map) return true;
    const int cell = map->CellIndexAt(x, z);
    if (map->IsBlocked(x, z, cell)) return false;
    // A grid not yet made for this map lists nothing.
    const int n = map->SpatialGridSize();
    if (spatialGrid.CellCount() != n * n) return true;
    for (int around : SpatialGrid::CellsAround(*map, cell)) {
        for (const GameObject* o : spatialGrid[around]) {
            if (o == ignoreA || o == ignoreB) continue;
            switch (o->kind) {
            case ObjectKind::Turret:
            case ObjectKind::Volcano:
            case ObjectKind::Factory:
                if (o->HitTestWrapped(x, y, z)) return false;
                break;
            case ObjectKind::Base:
                // The cast makes the call start from Base's own HitTestWrapped instead of the one
                // seen through GameObject.
                if (static_cast<const Base*>(o)->HitTestWrapped(x, y, z)) return false;
                break;
            default:
                break;
            }
        }
    }
    return true;
}

// Unlike IsFree, answers false without a map. The height is ignored. On a map that does not
// scroll, the centre must lie more than 1 inside the edges. The rim points are about half a radius
// apart, and the centre is tested last.
bool World::IsFreeCircle(float x, float, float z, float r) {
    if (!map) return false;
    if (!map->scrolling &&
        !(map->MinX() + 1 < x && x < map->MaxX() - 1 && map->MinZ() + 1 < z && z < map->MaxZ() - 1))
        return false;
    // Thirteen points on the rim, at angles 0, 0.5, ... 6.0, all on the ground.
    for (int i = 0; i < 13; ++i) {
        const float a = 0.5f * float(i);
        if (!IsFree(x + r * std::cos(a), 0, z + r * std::sin(a), nullptr, nullptr)) return false;
    }
    return IsFree(x, 0, z, nullptr, nullptr);
}
