#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "map_fixture.h"
#include "platform/os/random.h"
#include "world/map/game_map.h"

namespace {

using maptest::Box;

// A map of rows x columns units centred on the origin, not yet compiled: its walk grid is a
// placeholder that the compile replaces.
MapFile PlainMap(float rows, float columns) {
    MapFile f;
    f.minX = -rows / 2;
    f.maxX = rows / 2;
    f.minZ = -columns / 2;
    f.maxZ = columns / 2;
    f.mapSize = std::max(rows, columns);
    f.walkGrid.Resize(1, 1, 1);
    return f;
}

// The walk-grid cell of a map point.
uint8_t CellAt(const GameMap& map, float x, float z) {
    return map.walkGrid.At(static_cast<int>(x - map.MinX()), static_cast<int>(z - map.MinZ()));
}

std::unique_ptr<GameMap> Build(const MapFile& f) {
    std::string error;
    auto map = GameMap::FromMapFile(nullptr, nullptr, f, "Maps//test.map", MapUse::Edit, &error);
    EXPECT_TRUE(map) << error;
    return map;
}

// A wall that holds the one grid point (x, z) and no other.
WallRecord Speck(float x, float z) {
    WallRecord w;
    w.points = {{x - 0.2f, z - 0.2f}, {x + 0.2f, z - 0.2f}, {x, z + 0.2f}};
    return w;
}

// Runs phase A: one call per column.
void FillGrid(GameMap& map, int columns) {
    for (int c = 0; c < columns; ++c) ASSERT_GE(map.CompileStep(), 0);
}

// Runs the compile to its end; returns the number of calls.
int CompileAll(GameMap& map, int64_t workPerCall = GameMap::kCompileWorkPerCall) {
    for (int calls = 1; calls < 1000000; ++calls)
        if (map.CompileStep(workPerCall) < 0) return calls;
    ADD_FAILURE() << "the compile does not end";
    return 0;
}

std::vector<uint8_t> Bytes(const GameMap& map) {
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(EncodeMap(map.ToMapFile(), bytes, error)) << error;
    return bytes;
}

// A seed whose next two draws put the waypoint candidate on the grid point (x, z).
uint32_t SeedForCandidate(const WalkGrid& grid, int x, int z) {
    auto coordinate = [](os::Random& r, int side) {
        return static_cast<int>(float(r.Next()) / 32767.0f * float(side - 10) - 0.5f) + 5;
    };
    for (uint32_t seed = 1;; ++seed) {
        os::Random r(seed);
        if (coordinate(r, grid.rows) == x && coordinate(r, grid.columns) == z) return seed;
    }
}

// The state of a generator after `draws` draws from `seed`.
uint32_t StateAfter(uint32_t seed, int draws) {
    os::Random r(seed);
    for (int i = 0; i < draws; ++i) r.Next();
    return r.State();
}

TEST(MapCompile, SizesTheGridAndTheWaypointSlotsFromTheBounds) {
    struct Case {
        const char* name;
        uint8_t scrolling;
        float minX, maxX, minZ, maxZ, size;
        int rows, columns, capacity;
    } cases[] = {
        {"bounds", 0, -60, 60, -45, 45, 150, 120, 90, 51},
        {"scrolling map: the size, whatever the bounds", 1, -10, 10, -10, 10, 100.7f, 100, 100, 50},
        {"fewer than four cells: no slots", 0, 0, 1.5f, 0, 3.9f, 100, 1, 3, 0},
        {"no extent along z", 0, 0, 20, 0, 0.5f, 100, 20, 0, 0},
        {"bounds wider than a file holds", 0, -1e6f, 1e6f, -2, 2, 100, kMaxWalkGridSide, 4, 64},
    };
    for (const Case& c : cases) {
        MapFile f = PlainMap(1, 1);
        f.scrolling = c.scrolling;
        f.minX = c.minX, f.maxX = c.maxX, f.minZ = c.minZ, f.maxZ = c.maxZ, f.mapSize = c.size;
        auto map = Build(f);
        map->CompileStep();
        EXPECT_EQ(map->walkGrid.rows, c.rows) << c.name;
        EXPECT_EQ(map->walkGrid.columns, c.columns) << c.name;
        EXPECT_EQ(map->waypoints.size(), size_t(c.capacity)) << c.name;
    }

    // Without slots the compile ends right after the last column.
    MapFile f = PlainMap(1.5f, 3.9f);
    f.mapSize = 100;
    auto map = Build(f);
    EXPECT_EQ(CompileAll(*map), 4);
    EXPECT_TRUE(map->waypoints.empty());
}

TEST(MapCompile, FillsOneColumnPerCallWithItsProgress) {
    auto map = Build(PlainMap(100, 100));
    for (int c = 1; c <= 100; ++c) EXPECT_FLOAT_EQ(map->CompileStep(), 0.5f * float(c)) << c;
}

TEST(MapCompile, BlocksWallsAndTheGroundNearBuildingsButNotTurretsOrRaisedWalls) {
    MapFile f = PlainMap(100, 100);
    f.volcanoes = {{-30, 0, -30, 1}, {20.1f, 0, -30, 2}};
    f.bases = {{-30, 0, 0, 0}};
    f.factories = {{-30, 0, 30, 0, 1}};
    f.turrets = {{20, 0, 0, 0, 1, 0}, {20, 0, 30, 0, 2, 1}};
    f.walls = {Box(-10, -10, -6, -6), Box(-10, 10, -6, 14, 0.5f)};
    auto map = Build(f);
    FillGrid(*map, 100);
    struct Cell {
        const char* name;
        float x, z;
        uint8_t open;
    } cells[] = {
        {"volcano centre", -30, -30, 0},
        {"exactly 5 from a volcano", -25, -30, 1},
        {"4.9 from a volcano", 25, -30, 0},
        {"5.1 from a volcano", 15, -30, 1},
        {"base", -26, 0, 0},
        {"5 from a base", -30, 5, 1},
        {"factory", -34, 30, 0},
        {"turret", 20, 0, 1},
        {"magnetic tower", 20, 30, 1},
        {"wall", -8, -8, 0},
        {"wall corner", -6, -10, 0},
        {"raised wall", -8, 12, 1},
        {"open ground", 40, 40, 1},
    };
    for (const Cell& cell : cells) EXPECT_EQ(CellAt(*map, cell.x, cell.z), cell.open) << cell.name;

    // The erosion closes the cells at 5 and 5.1 units, and one more beyond.
    map->CompileStep();
    EXPECT_EQ(CellAt(*map, -25, -30), 0);
    EXPECT_EQ(CellAt(*map, 15, -30), 0);
    EXPECT_EQ(CellAt(*map, 14, -30), 0);
    EXPECT_EQ(CellAt(*map, 13, -30), 1);
}

TEST(MapCompile, BuildingsBlockAcrossTheSeamOfAWrapAroundMap) {
    MapFile f = PlainMap(100, 100);
    f.scrolling = 1;
    f.volcanoes = {{-49, 0, 0, 0}};
    for (uint8_t wrap : {0, 1}) {
        f.wrapAround = wrap;
        auto map = Build(f);
        FillGrid(*map, 100);
        EXPECT_EQ(CellAt(*map, 48, 0), wrap ? 0 : 1) << int(wrap);
        EXPECT_EQ(CellAt(*map, -49, 0), 0) << int(wrap);
    }
}

TEST(MapCompile, ErosionGrowsEveryBlockedCellIntoADiamondAndTheBorderDoesNotBlock) {
    MapFile f = PlainMap(100, 100);
    f.walls = {Speck(0, 0), Speck(-50, -20)};  // the cells (50, 50) and (0, 30)
    auto map = Build(f);
    FillGrid(*map, 100);
    const WalkGrid& g = map->walkGrid;
    int blocked = 0;
    for (uint8_t cell : g.cells) blocked += cell == 0;
    ASSERT_EQ(blocked, 2);

    map->CompileStep();
    for (int r = 0; r < 100; ++r) {
        for (int c = 0; c < 100; ++c) {
            bool near = std::abs(r - 50) + std::abs(c - 50) <= 2 || r + std::abs(c - 30) <= 2;
            EXPECT_EQ(g.At(r, c), near ? 0 : 1) << r << "," << c;
        }
    }
    EXPECT_EQ(g.At(51, 51), 0);  // diagonal: two steps
    EXPECT_EQ(g.At(52, 51), 1);  // three steps
}

TEST(MapCompile, FirstWaypointIsKeptWithoutLinksAndCoversAnOpenMap) {
    os::Random random(3);
    os::ScopedRandom use(random);
    auto map = Build(PlainMap(100, 100));
    FillGrid(*map, 100);
    ASSERT_EQ(map->waypoints.size(), 50u);

    EXPECT_FLOAT_EQ(map->CompileStep(), (1.0f / 50 + 1) * 50);
    ASSERT_TRUE(map->waypoints[0]);
    const NavNode& first = *map->waypoints[0];
    EXPECT_TRUE(first.links.empty());
    EXPECT_EQ(first.radius, 99);  // nothing blocks, and cells beyond the grid never do
    EXPECT_GE(first.x, 5);
    EXPECT_LT(first.x, 95);

    // Every later candidate lies in its circle: after 100 of them the compile ends with the one
    // waypoint.
    EXPECT_EQ(map->CompileStep(), -1);
    ASSERT_EQ(map->waypoints.size(), 1u);
    EXPECT_EQ(map->waypoints[0]->x, first.x);
}

TEST(MapCompile, WaypointsWhoseRaysFailAtFiveAreDiscarded) {
    // Walls across the map every 8 units leave bands of open cells that are never more than two
    // cells from blocked ground once eroded.
    MapFile f = PlainMap(100, 100);
    for (float x = -50; x < 50; x += 8) f.walls.push_back(Box(x - 0.3f, -51, x + 0.3f, 51));
    auto map = Build(f);
    FillGrid(*map, 100);
    os::Random random(9);
    os::ScopedRandom use(random);
    EXPECT_EQ(map->CompileStep(), -1);
    EXPECT_TRUE(map->waypoints.empty());
    EXPECT_EQ(random.State(), StateAfter(9, 200));  // 100 candidates
}

TEST(MapCompile, WaypointsLinkBelowSixtyAndOtherwiseToTheNearestInSight) {
    // Four waypoints placed by scripted candidates, each kept small by a speck of wall beside it:
    // P; Q 84 away (linked as the nearest in sight); C 59 from P (linked) and 60 from Q (not
    // linked, since it has a link); R 60 from Q and further from the others (linked as the
    // nearest).
    const std::pair<int, int> P{60, 60}, Q{120, 119}, C{60, 119}, R{180, 119};
    MapFile f = PlainMap(200, 200);
    for (auto [x, z] : {P, Q, C, R}) f.walls.push_back(Speck(float(x + 9 - 100), float(z - 9 - 100)));
    auto map = Build(f);
    FillGrid(*map, 200);
    os::Random random;
    os::ScopedRandom use(random);
    std::vector<std::pair<int, int>> placed = {P, Q, C, R};
    for (size_t i = 0; i < placed.size(); ++i) {
        random.Seed(SeedForCandidate(map->walkGrid, placed[i].first, placed[i].second));
        EXPECT_FLOAT_EQ(map->CompileStep(), (float(i + 1) / 100 + 1) * 50) << i;
        ASSERT_TRUE(map->waypoints[i]) << i;
        EXPECT_EQ(map->waypoints[i]->x, placed[i].first);
        EXPECT_EQ(map->waypoints[i]->z, placed[i].second);
        EXPECT_GT(map->waypoints[i]->radius, 5);
        EXPECT_LT(map->waypoints[i]->radius, 59);
    }
    NavNode *p = map->waypoints[0].get(), *q = map->waypoints[1].get(), *c = map->waypoints[2].get(),
            *r = map->waypoints[3].get();
    EXPECT_EQ(p->links, (std::vector<NavNode*>{q, c}));
    EXPECT_EQ(q->links, (std::vector<NavNode*>{p, r}));
    EXPECT_EQ(c->links, (std::vector<NavNode*>{p}));
    EXPECT_EQ(r->links, (std::vector<NavNode*>{q}));
}

TEST(MapCompile, RejectionsCountAcrossCallsUntilTheHundredth) {
    // Everything is wall, so every candidate is rejected for its cell.
    MapFile f = PlainMap(100, 100);
    f.walls = {Box(-51, -51, 51, 51)};
    struct Case {
        int64_t workPerCall;
        int waypointCalls;
    } cases[] = {{GameMap::kCompileWorkPerCall, 1}, {1, 100}};
    for (const Case& c : cases) {
        auto map = Build(f);
        FillGrid(*map, 100);
        os::Random random(4);
        os::ScopedRandom use(random);
        for (int call = 1; call < c.waypointCalls; ++call)
            ASSERT_EQ(map->CompileStep(c.workPerCall), 50) << call;
        // With 99 rejections counted, the next blocked candidate ends the compile in this call.
        EXPECT_EQ(map->CompileStep(c.workPerCall), -1);
        EXPECT_EQ(random.State(), StateAfter(4, 200));
        EXPECT_TRUE(map->waypoints.empty());
    }
}

TEST(MapCompile, SlicingTheWorkDoesNotChangeTheResult) {
    // Walls, buildings, a dividing wall with a gap, and a corner closed off, where candidates see
    // no waypoint and are rejected as unlinked.
    MapFile f = PlainMap(160, 120);
    f.walls = {Box(-2, -61, 2, 40),  Box(-60, -40, -40, -30), Box(20, 0, 30, 40),
               Box(-81, 30, -40, 33), Box(-43, 30, -40, 61)};
    f.volcanoes = {{40, 0, -40, 0}};
    f.bases = {{60, 0, -50, 0}, {-30, 0, 0, 1}};
    f.factories = {{50, 0, 40, 0, 1}};
    std::vector<uint8_t> reference;
    int referenceCalls = 0;
    for (int64_t work : {GameMap::kCompileWorkPerCall, int64_t(1), int64_t(5000), GameMap::kCompileWorkPerCall}) {
        auto map = Build(f);
        os::Random random(21);
        os::ScopedRandom use(random);
        int calls = CompileAll(*map, work);
        if (reference.empty()) {
            reference = Bytes(*map);
            referenceCalls = calls;
            ASSERT_GT(map->waypoints.size(), 5u);
            for (const auto& node : map->waypoints) EXPECT_FALSE(node->links.empty());
            continue;
        }
        EXPECT_EQ(Bytes(*map), reference) << work;
        if (work == 1) {
            EXPECT_GT(calls, referenceCalls);
        }
        // Once done, the next call starts a new compile from the first column.
        if (work == GameMap::kCompileWorkPerCall) {
            random.Seed(21);
            EXPECT_FLOAT_EQ(map->CompileStep(), 50.0f / 120);
            EXPECT_EQ(CompileAll(*map), referenceCalls - 1);
            EXPECT_EQ(Bytes(*map), reference);
        }
    }
}

TEST(MapCompile, SmallWrapAroundMapsFinish) {
    // Rays of up to 99 cells reach far beyond a 30-cell wrap-around map.
    MapFile f = PlainMap(30, 30);
    f.scrolling = f.wrapAround = 1;
    f.walls = {Speck(0, 0)};
    auto map = Build(f);
    os::Random random(2);
    os::ScopedRandom use(random);
    EXPECT_GT(CompileAll(*map), 30);
    EXPECT_FALSE(map->waypoints.empty());
}

TEST(MapCompile, WallAtFindsTheFirstGroundWallInArrayOrder) {
    MapFile f = PlainMap(100, 100);
    f.walls = {Box(0, 0, 10, 10), Box(5, 0, 15, 10, 0.5f), Box(8, 0, 20, 10), Box(45, 20, 55, 30)};
    for (uint8_t wrap : {0, 1}) {
        f.wrapAround = wrap;
        auto map = Build(f);
        struct Case {
            float x, z;
            int wall;
        } cases[] = {{9, 5, 0}, {12, 5, 2}, {10, 10, 0}, {30, 30, -1}, {50, 25, 3}, {-48, 25, wrap ? 3 : -1}};
        for (const Case& c : cases) EXPECT_EQ(map->WallAt(c.x, c.z), c.wall) << c.x << "," << c.z << " " << int(wrap);
    }
}

TEST(MapCompile, LineOfSightBetweenGridPoints) {
    MapFile f = PlainMap(20, 20);
    for (uint8_t wrap : {0, 1}) {
        f.wrapAround = wrap;
        auto map = Build(f);
        map->walkGrid.Resize(20, 20, 1);
        for (auto [r, c] : {std::pair{10, 5}, {19, 8}, {3, 12}, {5, 15}, {12, 18}, {17, 2}})
            map->walkGrid.At(r, c) = 0;
        struct Case {
            const char* name;
            int ax, az, bx, bz;
            bool flat, wrapped;
        } cases[] = {
            {"open line", 2, 2, 8, 8, true, true},
            {"blocked cell on the way", 5, 5, 15, 5, false, false},
            {"the end cell is not looked at", 5, 5, 10, 5, true, true},
            {"the start cell is looked at", 10, 5, 10, 1, false, false},
            {"a start next to the end is not", 10, 5, 11, 5, true, true},
            {"cells beyond the grid never block", 1, 1, -30, 1, true, true},
            {"the short way across the seam", 1, 5, 18, 5, false, true},
            {"a blocked cell on the seam", 1, 8, 17, 8, true, false},
            {"an end more than a map side beyond", 3, 5, 3, 50, false, true},
        };
        for (const Case& c : cases)
            EXPECT_EQ(map->IsLineOfSight(c.ax, c.az, c.bx, c.bz), wrap ? c.wrapped : c.flat)
                << c.name << (wrap ? " (wrap-around)" : "");
    }
}

}  // namespace
