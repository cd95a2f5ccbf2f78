/*
 * Draws the minimap as layered textured rectangles: frame, map picture, tank blips, base blips,
 * then an overlay. RenderMinimap drives it, and uses one centre and half-size for both the picture
 * and the blips, which is what keeps them aligned. On a wrap-around map both are placed relative
 * to the local tank, the blips by shortest distance and the picture by cutting it at its seam;
 * otherwise both stay fixed.
 */
#include "frontend/minimap.h"

#include <string_view>

#include "frontend/game_view.h"
#include "frontend/screen_fractions.h"
#include "shell/global_state.h"
#include "shell/sprite/sprite_2d.h"
#include "world/data/game_data.h"
#include "world/map/game_map.h"
#include "world/objects/base.h"
#include "world/objects/tank.h"

namespace {

constexpr int kBlipBacking = 25;
constexpr int kFrameTexture = 84;
constexpr int kOverlayTexture = 97;
// The square shares its centre with the frame, whose half-size is 0.132, so a border of 0.01 stays
// visible around the map.
constexpr float kCentreX = 0.865f, kCentreY = 0.135f, kHalfSize = 0.122f;
constexpr float kFrameLeft = 0.733f, kFrameTop = 0.003f, kFrameRight = 0.997f, kFrameBottom = 0.267f;
// The picture's texels in use, in units of 64 texels.
constexpr float kSourceStart = 0.04f, kSourceEnd = 3.92f;

// A blip of half-size h: the dark backing, then the colour's smaller square over it.
void DrawBlip(float x, float y, float backing, float colour, int colourIndex) {
    DrawFractions(kBlipBacking, x - backing, y - backing, x + backing, y + backing, 0, 0, 1, 1, 1);
    // The colour index is itself the texture entry. Outside 0 to 7 only the dark backing shows.
    if (colourIndex >= 0 && colourIndex < 8)
        DrawFractions(colourIndex, x - colour, y - colour, x + colour, y + colour, 0, 0, 1, 1, 1);
}

}  // namespace

void WorldToMinimap(const Tank* local, float x, float z, const GameMap* map, float cx, float cy, float r,
                    float* outX, float* outY) {
    const float S = map->MapSize();
    // With S = 100, the local tank at x = 45 and a point at -45, dx is 90 and becomes -10: the
    // point lands 0.2 r right of the centre, across the edge. Without a local tank the fixed
    // mapping is used, which takes the world's origin as the middle. Larger z is higher on screen
    // in both.
    if (map->wrapAround && local) {
        float dx = local->position.x - x, dz = local->position.z - z;
        if (dx < -S / 2) dx += S;
        if (dx > S / 2) dx -= S;
        if (dz < -S / 2) dz += S;
        if (dz > S / 2) dz -= S;
        *outX = cx - 2 * r * dx / S;
        *outY = cy + 2 * r * dz / S;
    } else {
        *outX = cx + 2 * r * x / S;
        *outY = cy - 2 * r * z / S;
    }
}

int MinimapBackgroundQuads(const Tank* local, const GameMap* map, float cx, float cy, float r,
                           MinimapQuad (&out)[4]) {
    const float left = cx - r, top = cy - r, right = cx + r, bottom = cy + r;
    if (!map->wrapAround || !local) {
        out[0] = {left, top, right, bottom, kSourceStart, kSourceStart, kSourceEnd, kSourceEnd};
        return 1;
    }
    const float S = map->MapSize();
    // e and d place the picture's seam as fractions of the square. A tank a quarter of the way
    // across gives e = 1.25, wrapped to 0.25, and u = 0.75 * 3.92 = 2.94: the left quarter shows
    // the picture's right end.
    float e = 1.5f - (local->position.x - map->MinX()) / S;
    while (e > 1) e -= 1;
    float d = 0.5f + (local->position.z - map->MinZ()) / S;
    while (d > 1) d -= 1;
    const float sx = left + 2 * r * e, sy = top + 2 * r * d;
    const float u = (1 - e) * kSourceEnd, v = (1 - d) * kSourceEnd;
    out[0] = {left, top, sx, sy, u, v, kSourceEnd, kSourceEnd};
    out[1] = {left, sy, sx, bottom, u, kSourceStart, kSourceEnd, v};
    out[2] = {sx, top, right, sy, kSourceStart, v, u, kSourceEnd};
    out[3] = {sx, sy, right, bottom, kSourceStart, kSourceStart, u, v};
    return 4;
}

void DrawMinimapBackground(const Tank* local, const GameMap* map, float cx, float cy, float r) {
    MinimapQuad quads[4];
    const int count = MinimapBackgroundQuads(local, map, cx, cy, r, quads);
    for (int i = 0; i < count; ++i) {
        const MinimapQuad& q = quads[i];
        DrawFractions(kMinimapTexture, q.left, q.top, q.right, q.bottom, q.sourceLeft, q.sourceTop,
                      q.sourceRight, q.sourceBottom, 1);
    }
}

void GameView::RenderMinimap(Tank* local, const std::vector<Tank*>& tankList, const std::list<Base*>& baseList,
                         GameMap* currentMap) {
    if (!local || !currentMap) return;
    // The frame is opaque: open ground is clear in the map's picture, and the world must not show
    // through it.
    DrawFractions(kFrameTexture, kFrameLeft, kFrameTop, kFrameRight, kFrameBottom, 0, 0, 1, 1, 1);
    DrawMinimapBackground(local, currentMap, kCentreX, kCentreY, kHalfSize);
    for (const Tank* tank : tankList) {
        float x, y;
        WorldToMinimap(local, tank->position.x, tank->position.z, currentMap, kCentreX, kCentreY, kHalfSize, &x, &y);
        DrawBlip(x, y, 0.0038125f, 0.0022875f, tank->colour);
    }
    for (const Base* base : baseList) {
        // The player's own base blinks out while it is under fire.
        if (base->colour == local->colour && base->hitTimer > 0) continue;
        float x, y;
        WorldToMinimap(local, base->position.x, base->position.z, currentMap, kCentreX, kCentreY, kHalfSize, &x, &y);
        // Both squares are 1.6 times those of a tank, so bases stand out.
        DrawBlip(x, y, 0.0061f, 0.00366f, base->colour);
    }
    DrawFractions(kOverlayTexture, kFrameLeft, kFrameTop, kFrameRight, kFrameBottom, 0, 0, 8, 8, 1);
}
