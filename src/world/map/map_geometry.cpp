// The geometric operations of GameMap: wrap-around distances, bounds, spatial cells, the
// point-in-wall test, line of sight and the minimap image.
#include <algorithm>
#include <cmath>

#include "platform/os/files.h"
#include "platform/os/numbers.h"
#include "world/map/game_map.h"

namespace {

// trunc(v) clamped to [lo, hi], also for values that do not fit an int (and NaN, which gives lo).
int TruncClamped(float v, int lo, int hi) {
    if (!(v > float(lo))) return lo;
    if (v >= float(hi)) return hi;
    return std::max(lo, std::min(hi, static_cast<int>(v)));
}

}  // namespace

float GameMap::DistanceSq(float x1, float z1, float x2, float z2) const {
    float dx = x1 - x2, dz = z1 - z2;
    if (!wrapAround) return dx * dx + dz * dz;
    const float S = mapSize_;
    if (std::isfinite(x1) && std::isfinite(z1) && std::isfinite(x2) && std::isfinite(z2) && std::isfinite(S)) {
        // The nearest of the nine images, an axis at a time: a rounded sum never falls when a
        // term grows, so the least sum is the sum of the least squares of each axis.
        float bestX = 0, bestZ = 0;
        for (int i = -1; i <= 1; ++i) {
            const float ex = x1 + float(i) * S - x2, ez = z1 + float(i) * S - z2;
            if (i == -1 || ex * ex < bestX) bestX = ex * ex;
            if (i == -1 || ez * ez < bestZ) bestZ = ez * ez;
        }
        return bestX + bestZ;
    }
    // Not finite: the images tried in turn, the first kept unless a later one is nearer.
    float best = 0;
    bool first = true;
    for (int i = -1; i <= 1; ++i) {
        for (int j = -1; j <= 1; ++j) {
            float ex = x1 + float(i) * S - x2, ez = z1 + float(j) * S - z2;
            float d = ex * ex + ez * ez;
            if (first || d < best) {
                best = d;
                first = false;
            }
        }
    }
    return best;
}

math::Vec3 GameMap::ShortestDelta3D(const math::Vec3& a, const math::Vec3& b) const {
    math::Vec3 d = a - b;
    if (!wrapAround) return d;
    static constexpr int kImages[9][2] = {{0, 0}, {1, 0}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 1}, {0, 1}, {-1, 1}};
    const float S = mapSize_;
    float bestX = d.x, bestZ = d.z, best = d.x * d.x + d.z * d.z;
    for (const auto& image : kImages) {
        float x = d.x + float(image[0]) * S, z = d.z + float(image[1]) * S;
        float len = x * x + z * z;
        if (len < best) {
            best = len;
            bestX = x;
            bestZ = z;
        }
    }
    return {bestX, d.y, bestZ};
}

math::Vec3 GameMap::ShortestDeltaXZ(const math::Vec3& a, const math::Vec3& b) const {
    math::Vec3 d = ShortestDelta3D(a, b);
    d.y = 0;
    return d;
}

float GameMap::MinX() const { return scrolling ? -mapSize_ / 2 : minX_; }
float GameMap::MaxX() const { return scrolling ? mapSize_ / 2 : maxX_; }
float GameMap::MinZ() const { return scrolling ? -mapSize_ / 2 : minZ_; }
float GameMap::MaxZ() const { return scrolling ? mapSize_ / 2 : maxZ_; }

void GameMap::CellCoords(int cell, int& column, int& row) const {
    column = cell % gridN_;
    row = cell / gridN_;
}

int GameMap::CellIndexWrapped(int column, int row) const {
    const int n = gridN_;
    if (column < 0) column += n; else if (column >= n) column -= n;
    if (row < 0) row += n; else if (row >= n) row -= n;
    return std::max(0, std::min(n * n - 1, column + n * row));
}

int GameMap::CellIndexAt(float x, float z) const {
    const int n = gridN_;
    const float q = 1.0f / cellSize_;
    // The row is clamped far outside the grid only so that the sum below stays representable.
    int row = TruncClamped((z - MinZ()) * q, -(1 << 20), 1 << 20);
    float sum = float(int64_t(n) * row) + (x - MinX()) * q;
    return TruncClamped(sum, 0, n * n - 1);
}

bool GameMap::IsBlocked(float x, float z, int cell) const {
    if (wallHash_.empty()) return false;
    int column, row;
    CellCoords(cell, column, row);
    for (int c = column - 1; c <= column + 1; ++c)
        for (int r = row - 1; r <= row + 1; ++r)
            for (const Wall* wall : wallHash_[size_t(CellIndexWrapped(c, r))])
                if (wall->Collides(x, z, mapSize_, wrapAround != 0, false)) return true;
    return false;
}

bool GameMap::IsPathClear(const math::Vec3& p1, const math::Vec3& p2, const GameObject* ignoreA,
                          const GameObject* ignoreB) const {
    if (DistanceSq(p1.x, p1.z, p2.x, p2.z) <= 2.0f) return true;
    const math::Vec3 dir = math::Normalize(ShortestDeltaXZ(p1, p2));
    const float S = mapSize_, h = S / 2;
    auto isFree = [&](const math::Vec3& p) {
        return owner_ ? owner_->IsFree(p.x, p.y, p.z, ignoreA, ignoreB) : !IsBlocked(p.x, p.z, CellIndexAt(p.x, p.z));
    };
    // A walk longer than 500 steps leaves a report of its last step in "err.log", written once
    // when the walk ends.
    struct Report {
        math::Vec3 cur;
        float m;
    };
    bool reported = false;
    Report last{};
    auto finish = [&](bool result) {
        if (reported) {
            std::string text = os::FormatC("p1 %g %g\np2 %g %g\n%g %g\ndir %g %g\npdist %g\n", p1.x, p1.z, p2.x, p2.z,
                                           last.cur.x, last.cur.z, dir.x, dir.z, last.m);
            os::WriteFileAtomic("err.log", text);
        }
        return result;
    };

    math::Vec3 cur = p1;
    for (int k = 0; k < 550;) {
        if (!isFree(cur)) return finish(false);
        cur = cur - dir;
        if (wrapAround) {
            if (cur.x >= h) cur.x -= S; else if (cur.x < -h) cur.x += S;
            if (cur.z >= h) cur.z -= S; else if (cur.z < -h) cur.z += S;
        }
        ++k;
        float m = std::fabs(cur.x - p2.x) + std::fabs(cur.z - p2.z);
        if (k > 500) {
            reported = true;
            last = {cur, m};
        }
        if (m <= 2.0f) return finish(true);
    }
    return finish(true);
}

MinimapImage GameMap::MinimapTexels() const {
    MinimapImage image;
    const WalkGrid& g = walkGrid;
    for (int level = 0; level < MinimapImage::kLevels; ++level) {
        const int d = MinimapImage::LevelSize(level);
        std::vector<uint32_t>& texels = image.levels[size_t(level)];
        texels.assign(size_t(d) * size_t(d), MinimapImage::kOpen);
        for (int x = 0; x < d; ++x) {
            for (int y = 0; y < d; ++y) {
                int r = static_cast<int>(float(x) / float(d) * float(g.rows));
                int c = static_cast<int>(float(y) / float(d) * float(g.columns));
                if (g.Contains(r, c) && g.At(r, c) != 1)
                    texels[size_t(d - 1 - y) * size_t(d) + size_t(x)] = MinimapImage::kBlocked;
            }
        }
    }
    return image;
}

void GameMap::BuildMinimapTexture() {
    if (graphics_) graphics_->SetMinimap(MinimapTexels());
}
