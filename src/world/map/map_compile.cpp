// The level editor's compile step: the walk grid from the walls and buildings, then the waypoint
// graph of round open areas joined by straight clear lines.
#include <cmath>

#include "shell/frand.h"
#include "world/map/game_map.h"

namespace {

// How many candidates rejected in a row end the compile: 100 when the last one was rejected for
// its spot, for lying in a waypoint's circle or for its small radius, 1,000,000 when it was a
// waypoint that could see no other.
constexpr int32_t kRejectionLimit = 100;
constexpr int32_t kUnlinkedRejectionLimit = 1000000;
// Waypoints keep this far from the grid's edges, and a smaller radius is no open area.
constexpr int kNodeMargin = 5;
constexpr int kMinNodeRadius = 5;
constexpr int kMaxNodeRadius = 99;
constexpr float kLinkDistanceSq = 3600;  // waypoints closer than 60 cells link up
// Buildings block the cells closer than 5 units.
constexpr float kBuildingClearanceSq = 25;

// The whole cells in an extent, within what a map file can hold.
int32_t GridSide(float extent) {
    if (!(extent > 0)) return 0;
    if (extent >= float(kMaxWalkGridSide)) return kMaxWalkGridSide;
    return static_cast<int32_t>(extent);
}

}  // namespace

int GameMap::WallAt(float x, float z) const {
    for (size_t i = 0; i < walls_.size(); ++i)
        if (walls_[i]->Collides(x, z, mapSize_, wrapAround != 0, false)) return static_cast<int>(i);
    return -1;
}

bool GameMap::IsLineOfSight(int ax, int az, int bx, int bz) const {
    int64_t work = 0;
    return LineOfSight(ax, az, bx, bz, work);
}

bool GameMap::LineOfSight(int ax, int az, int bx, int bz, int64_t& work) const {
    const float S = mapSize_, h = S / 2;
    float tx = float(bx), tz = float(bz);
    if (wrapAround) {
        // The walk wraps into [0, S) and finds the end through its nearest images, so an end more
        // than a map side beyond the grid (a long ray on a small map) would never be reached. Such
        // an end is brought onto the map; any other end stays as it is.
        auto onMap = [S](float v) {
            if (v >= -S && v < 2 * S) return v;
            v = std::fmod(v, S);
            return v < 0 ? v + S : v;
        };
        tx = onMap(tx);
        tz = onMap(tz);
    }
    const math::Vec3 d = math::Normalize(ShortestDeltaXZ({float(ax) - h, 0, float(az) - h}, {tx - h, 0, tz - h}));
    float px = float(ax), pz = float(az);
    while (DistanceSq(px, pz, tx, tz) > 1) {
        ++work;
        const int r = static_cast<int>(px + 0.5f), c = static_cast<int>(pz + 0.5f);
        if (walkGrid.Contains(r, c) && walkGrid.At(r, c) == 0) return false;
        px -= 0.5f * d.x;
        pz -= 0.5f * d.z;
        if (wrapAround) {
            if (px >= S) px -= S; else if (px < 0) px += S;
            if (pz >= S) pz -= S; else if (pz < 0) pz += S;
        }
    }
    return true;
}

float GameMap::CompileStep(int64_t workPerCall) {
    CompileState& s = compile_;
    if (s.phase == CompileState::Idle) StartCompile();
    if (s.phase == CompileState::Grid) {
        if (s.column < walkGrid.columns) {
            FillGridColumn(s.column++);
            return float(s.column) / float(walkGrid.columns) * 50.0f;
        }
        ErodeWalkGrid();
        s.phase = CompileState::Waypoints;
        // The erosion looks at every cell twice, which costs about as much as walking as many
        // cells along a line; on a large map that leaves this call a single candidate.
        return PlaceWaypoint(workPerCall, 2 * int64_t(walkGrid.cells.size()));
    }
    return PlaceWaypoint(workPerCall, 0);
}

void GameMap::StartCompile() {
    const int32_t rows = GridSide(scrolling ? mapSize_ : maxX_ - minX_);
    const int32_t columns = GridSide(scrolling ? mapSize_ : maxZ_ - minZ_);
    walkGrid.Resize(rows, columns);
    const int32_t capacity = static_cast<int32_t>(std::sqrt(double(rows * columns / 4)));
    waypoints.clear();
    waypoints.resize(size_t(capacity));
    compile_ = CompileState{CompileState::Grid, 0, 0, capacity, 0};
}

void GameMap::FillGridColumn(int column) {
    const float x0 = MinX(), z = MinZ() + float(column);
    auto nearBuilding = [&](float x) {
        for (const VolcanoPlacement& p : volcanoPlacements)
            if (DistanceSq(x, z, p.x, p.z) < kBuildingClearanceSq) return true;
        for (const BasePlacement& p : basePlacements)
            if (DistanceSq(x, z, p.x, p.z) < kBuildingClearanceSq) return true;
        for (const FactoryPlacement& p : factoryPlacements)
            if (DistanceSq(x, z, p.x, p.z) < kBuildingClearanceSq) return true;
        return false;
    };
    // Only the walls whose extent, or on a wrap-around map the extent of an image, reaches this
    // column's z can hold one of its points: the others need not be asked.
    const float S = mapSize_;
    std::vector<const Wall*> reaching;
    for (const auto& wall : walls_) {
        auto spans = [&](float v) { return wall->BoxMin().z <= v && v <= wall->BoxMax().z; };
        if (spans(z) || (wrapAround && !wall->Inside() && (spans(z + S) || spans(z - S))))
            reaching.push_back(wall.get());
    }
    auto inWall = [&](float x) {
        for (const Wall* wall : reaching)
            if (wall->Collides(x, z, S, wrapAround != 0, false)) return true;
        return false;
    };
    for (int r = 0; r < walkGrid.rows; ++r) {
        const float x = x0 + float(r);
        walkGrid.At(r, column) = inWall(x) || nearBuilding(x) ? 0 : 1;
    }
}

void GameMap::ErodeWalkGrid() {
    WalkGrid& g = walkGrid;
    if (g.cells.empty()) return;
    const size_t rows = size_t(g.rows), columns = size_t(g.columns);
    std::vector<uint8_t> next(g.cells.size());
    for (int pass = 0; pass < 2; ++pass) {
        // A cell stays open only when it and each of its neighbours along the axes inside the
        // grid are open: each pass grows every blocked area by one step. Beyond the border a
        // cell counts as open.
        for (size_t r = 0; r < rows; ++r) {
            const uint8_t* row = &g.cells[r * columns];
            const uint8_t* up = r > 0 ? row - columns : row;
            const uint8_t* down = r + 1 < rows ? row + columns : row;
            uint8_t* out = &next[r * columns];
            for (size_t c = 0; c < columns; ++c) {
                const uint8_t left = c > 0 ? row[c - 1] : 1, right = c + 1 < columns ? row[c + 1] : 1;
                out[c] = uint8_t(row[c] == 1) & uint8_t(up[c] != 0) & uint8_t(down[c] != 0) & uint8_t(left != 0) &
                         uint8_t(right != 0);
            }
        }
        g.cells.swap(next);
    }
}

int GameMap::GrowRadius(int x, int z, int64_t& work) const {
    // The radius is the first length at which one of 16 rays is blocked. Length 99 is not cast:
    // the radius is 99 whether it passes or not.
    for (int k = kMinNodeRadius; k < kMaxNodeRadius; ++k) {
        for (float a = 0; a < 6.28f; a += 0.4f) {
            const int bx = static_cast<int>(float(x) + float(k) * std::cos(a));
            const int bz = static_cast<int>(float(z) + float(k) * std::sin(a));
            if (!LineOfSight(x, z, bx, bz, work)) return k;
        }
    }
    return kMaxNodeRadius;
}

float GameMap::PlaceWaypoint(int64_t workPerCall, int64_t work) {
    CompileState& s = compile_;
    if (s.nodes >= s.capacity) return FinishCompile();
    const int rows = walkGrid.rows, columns = walkGrid.columns;
    const float progress = (float(s.nodes) / float(s.capacity) + 1) * 50.0f;
    // Candidates are drawn until one becomes a waypoint, the rejections end the compile, or the
    // work of this call is spent; the rejection count carries over to the next call, so the
    // slicing draws the same candidates as one long call would.
    for (;;) {
        const int x = static_cast<int>(FRand() * float(rows - 10) - 0.5f) + kNodeMargin;
        const int z = static_cast<int>(FRand() * float(columns - 10) - 0.5f) + kNodeMargin;
        ++work;
        int32_t limit = kRejectionLimit;
        bool rejected = x < kNodeMargin || z < kNodeMargin || x >= rows - kNodeMargin || z >= columns - kNodeMargin ||
                        walkGrid.At(x, z) != 1;
        for (int i = 0; !rejected && i < s.nodes; ++i) {
            const NavNode& n = *waypoints[size_t(i)];
            rejected = DistanceSq(float(x), float(z), float(n.x), float(n.z)) <= float(n.radius * n.radius);
            ++work;
        }
        if (!rejected) {
            auto node = std::make_unique<NavNode>(x, z);
            node->radius = GrowRadius(x, z, work);
            rejected = node->radius <= kMinNodeRadius;
            if (!rejected) {
                for (int i = 0; i < s.nodes; ++i) {
                    NavNode* other = waypoints[size_t(i)].get();
                    ++work;
                    if (DistanceSq(float(x), float(z), float(other->x), float(other->z)) < kLinkDistanceSq &&
                        LineOfSight(x, z, other->x, other->z, work)) {
                        node->AddLink(other);
                        other->AddLink(node.get());
                    }
                }
                if (node->links.empty() && s.nodes > 0) {
                    // Join the nearest waypoint in sight, however far.
                    NavNode* nearest = nullptr;
                    float best = 1e9f;
                    for (int i = 0; i < s.nodes; ++i) {
                        NavNode* other = waypoints[size_t(i)].get();
                        const float d = DistanceSq(float(x), float(z), float(other->x), float(other->z));
                        ++work;
                        if (d < best && LineOfSight(x, z, other->x, other->z, work)) {
                            best = d;
                            nearest = other;
                        }
                    }
                    if (nearest) {
                        nearest->AddLink(node.get());
                        node->AddLink(nearest);
                    } else {
                        rejected = true;
                        limit = kUnlinkedRejectionLimit;
                    }
                }
            }
            if (!rejected) {
                waypoints[size_t(s.nodes++)] = std::move(node);
                s.rejections = 0;
                return (float(s.nodes) / float(s.capacity) + 1) * 50.0f;
            }
        }
        if (++s.rejections >= limit) return FinishCompile();
        if (work >= workPerCall) return progress;
    }
}

float GameMap::FinishCompile() {
    waypoints.resize(size_t(compile_.nodes));
    compile_ = CompileState();
    return -1;
}
