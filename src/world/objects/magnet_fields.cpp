#include "world/objects/magnet_fields.h"

#include <cmath>

#include "world/map/game_map.h"
#include "world/objects/game_object.h"

namespace {

// trunc(v), or -1 when v is not a number or lies below 0 or at `limit` and beyond (so that a
// position far off the map gives no cell).
int CellOf(float v, int limit) {
    if (!(v > -1.0f) || v >= float(limit)) return -1;
    return int(v);
}

}  // namespace

void MagnetFields::Reset(const GameMap& map) {
    columns_ = map.walkGrid.rows;
    rows_ = map.walkGrid.columns;
    for (auto& grid : grids_) grid.assign(size_t(columns_) * size_t(rows_), math::Vec3());
}

math::Vec3 MagnetFields::At(const GameMap& map, int team, float x, float z) const {
    if (team < 0 || team >= kTeams) return {};
    const int c = CellOf(x - map.MinX() + 0.5f, columns_), r = CellOf(z - map.MinZ() + 0.5f, rows_);
    if (c < 0 || r < 0) return {};
    return grids_[size_t(team)][size_t(r) * size_t(columns_) + size_t(c)];
}

void MagnetFields::Apply(const GameMap& map, const GameObject& tower, int strength, float sign) {
    if (columns_ <= 0 || rows_ <= 0 || strength <= 0) return;
    const bool wrap = map.wrapAround != 0;
    const float minX = map.MinX(), minZ = map.MinZ();
    // The patch's first cell; the clamp before the conversion only keeps it representable.
    auto first = [&](float v, int limit) {
        int i = int(std::fmax(-1e6f, std::fmin(1e6f, v)));
        if (i < 0) i = wrap ? i + limit : 0;
        return i;
    };
    const int c0 = first(tower.position.x - 30 - minX, columns_), r0 = first(tower.position.z - 30 - minZ, rows_);
    const float k0 = float(strength) * 0.0015f;
    for (int i = 0, c = c0; i < kPatch; ++i) {
        for (int j = 0, r = r0; j < kPatch; ++j) {
            // Off a bounded map's grid there is no cell; a wrap-around map's patch goes on at the far side.
            if (c >= 0 && c < columns_ && r >= 0 && r < rows_) {
                const math::Vec3 p{minX + float(c), 0, minZ + float(r)};
                const float d2 = std::fmax(5.0f, map.DistanceSq(tower.position.x, tower.position.z, p.x, p.z));
                const math::Vec3 u = map.ShortestDeltaXZ(tower.position, p);
                const math::Vec3 push = (sign * (k0 / d2)) * u / std::sqrt(d2);
                const size_t cell = size_t(r) * size_t(columns_) + size_t(c);
                for (int e = 0; e < kTeams; ++e) {
                    if (e == tower.team) continue;
                    math::Vec3& f = grids_[size_t(e)][cell];
                    f += push;
                    f.y = 0;
                }
            }
            if (++r == rows_ && wrap) r -= rows_;
        }
        if (++c == columns_ && wrap) c -= columns_;
    }
}
