/*
 * Checks a map's geometric queries against hand-worked values and against slower reference
 * calculations: wrap distances, bounds, spatial cells, wall lookup, line of sight, the minimap and
 * the scrolling ground. Most tests load a small square map without graphics or owner and run a
 * table of cases through it. The randomised ones use a generator with a fixed seed, so a failure
 * repeats. Wall lookup takes both a point and its spatial cell, so the tests pass CellIndexAt of
 * that same point.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>

#include "map_fixture.h"
#include "platform/os/files.h"
#include "platform/os/random.h"
#include "support/temp_dir.h"
#include "world/map/game_map.h"

namespace {

using maptest::Box;

// A square map of side S centred on the origin, all walkable, with the given walls.
std::unique_ptr<GameMap> SquareMap(float S, bool wrap, bool scroll = false, std::vector<WallRecord> walls = {}) {
    // With a null owner, line of sight depends on the map's walls alone. The walk grid has one
    // cell per unit and stays open even where walls stand, so a query that reports a wall must
    // have found it in the wall records.
    MapFile f;
    f.wrapAround = wrap;
    f.scrolling = scroll;
    f.minX = f.minZ = -S / 2;
    f.maxX = f.maxZ = S / 2;
    f.mapSize = S;
    f.walls = std::move(walls);
    f.walkGrid.Resize(int32_t(S), int32_t(S), 1);
    std::string error;
    auto map = GameMap::FromMapFile(nullptr, nullptr, f, "Maps//test.map", MapUse::Play, &error);
    EXPECT_TRUE(map) << error;
    return map;
}

// Deltas run from b to a: -49 - 49 is -98, and one map side of 100 brings it to 2, squared 4. At
// exactly 50 apart both images are equally near, and the plain difference keeps its sign. Height
// never wraps and does not count in DistanceSq: the diagonal case differs by 2 in y, yet gives 4 +
// 4 = 8.
TEST(MapGeometry, DistancesAndDeltasTakeTheNearestWrapImage) {
    auto wrap = SquareMap(100, true), flat = SquareMap(100, false);
    struct Case {
        const char* name;
        const GameMap* map;
        math::Vec3 a, b;
        float distanceSq;
        math::Vec3 delta;  // ShortestDelta3D (a, b)
    } cases[] = {
        {"across the seam", wrap.get(), {-49, 0, 0}, {49, 0, 0}, 4, {2, 0, 0}},
        {"diagonally across both seams", wrap.get(), {-49, 3, -49}, {49, 1, 49}, 8, {2, 2, 2}},
        {"half a map apart keeps the plain delta", wrap.get(), {25, 0, 0}, {-25, 0, 0}, 2500, {50, 0, 0}},
        {"half a map apart the other way", wrap.get(), {-25, 0, 0}, {25, 0, 0}, 2500, {-50, 0, 0}},
        {"near points", wrap.get(), {1, 5, 2}, {-2, 0, 6}, 25, {3, 5, -4}},
        {"no wrap", flat.get(), {-49, 0, 0}, {49, 0, 0}, 9604, {-98, 0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(c.map->DistanceSq(c.a.x, c.a.z, c.b.x, c.b.z), c.distanceSq) << c.name;
        EXPECT_EQ(c.map->ShortestDelta3D(c.a, c.b), c.delta) << c.name;
        EXPECT_EQ(c.map->ShortestDeltaXZ(c.a, c.b), math::Vec3(c.delta.x, 0, c.delta.z)) << c.name;
    }
}

// The nearest image's squared distance is the least of the nine sums, bit for bit, wherever the
// points lie: near the seam, on it, far beyond the map, and at equal distances.
TEST(MapGeometry, AWrapDistanceIsTheLeastOfTheNineImagesExactly) {
    auto wrap = SquareMap(100, true);
    const float S = wrap->MapSize();
    // Shifts the first point by a map side each way and keeps the least sum. The offset is added
    // before the second point is subtracted; another order could round differently and break the
    // bitwise comparison. The first flag lets the first image set the start value, whatever it is.
    auto nineImages = [&](float x1, float z1, float x2, float z2) {
        float best = 0;
        bool first = true;
        for (int i = -1; i <= 1; ++i)
            for (int j = -1; j <= 1; ++j) {
                const float ex = x1 + float(i) * S - x2, ez = z1 + float(j) * S - z2;
                const float d = ex * ex + ez * ez;
                if (first || d < best) best = d, first = false;
            }
        return best;
    };
    os::Random random(21);
    // Mixes four kinds of coordinate. The lattice spans -50 to 50, the seam case gives values such
    // as 50, 49.999 and -50.002, and the last kind reaches 5000 units either way.
    auto coordinate = [&] {
        switch (random.Next() % 4) {
        case 0: return float(int(random.Next() % 2001) - 1000) / 20;           // on a 0.05 lattice, ties
        case 1: return (float(random.Next()) / 32767.0f - 0.5f) * 100;          // inside the map
        case 2: return (random.Next() % 2 ? 50.0f : -50.0f) - float(random.Next() % 3) * 1e-3f;  // at the seam
        default: return (float(random.Next()) / 32767.0f - 0.5f) * 1e4f;       // far outside
        }
    };
    for (int n = 0; n < 200000; ++n) {
        // Separate initialisers run from left to right, so a seed fixes the points. Drawn as
        // function arguments, their order would be up to the compiler.
        const float x1 = coordinate(), z1 = coordinate(), x2 = coordinate(), z2 = coordinate();
        const float want = nineImages(x1, z1, x2, z2), got = wrap->DistanceSq(x1, z1, x2, z2);
        ASSERT_EQ(std::memcmp(&want, &got, sizeof want), 0) << x1 << " " << z1 << " " << x2 << " " << z2;
    }
    const float inf = INFINITY, nan = NAN;
    // NaN equals nothing, itself included, so it needs its own check. With an infinite coordinate
    // all nine sums are infinite.
    EXPECT_TRUE(std::isnan(wrap->DistanceSq(nan, 0, 0, 0)));
    EXPECT_EQ(wrap->DistanceSq(inf, 0, 0, 0), nineImages(inf, 0, 0, 0));
}

TEST(MapGeometry, ScrollingMapsUseTheirSizeAsBounds) {
    MapFile f = maptest::RichMap();  // stored bounds -60..60 x -45..45, size 120
    // A size of 200 differs from both stored extents, 120 and 90, so the test can tell which one
    // the bounds came from. The walk grid stays 120 x 120, and the map must load all the same.
    f.mapSize = 200;
    for (uint8_t scroll : {0, 1}) {
        f.scrolling = scroll;
        auto map = GameMap::FromMapFile(nullptr, nullptr, f, "a.map", MapUse::Play);
        ASSERT_TRUE(map);
        EXPECT_EQ(map->MinX(), scroll ? -100 : -60);
        EXPECT_EQ(map->MaxX(), scroll ? 100 : 60);
        EXPECT_EQ(map->MinZ(), scroll ? -100 : -45);
        EXPECT_EQ(map->MaxZ(), scroll ? 100 : 45);
    }
}

// The cell size is the map side divided by the cell count, so the cells cover the map exactly.
// They are about 20 units wide, and there is at least one: 150 gives 8 cells of 18.75, and 10
// gives a single cell of 10. A side of 1000 expects 48 cells, not 50.
TEST(MapGeometry, SpatialGridSizeFollowsTheMapSize) {
    struct Case {
        float S;
        int n;
        float cellSize;
    } cases[] = {{200, 10, 20}, {150, 8, 18.75f}, {25, 1, 25},
                 {10, 1, 10},   {1000, 48, 1000.0f / 48}, {4096, 205, 4096.0f / 205}};
    for (const Case& c : cases) {
        auto map = SquareMap(c.S, false);
        EXPECT_EQ(map->SpatialGridSize(), c.n) << c.S;
        EXPECT_FLOAT_EQ(map->SpatialCellSize(), c.cellSize) << c.S;
    }
}

// The index is row * 10 + column, and only the finished index is clamped, not the column. So x =
// 105 gives column 10 in row 0, which is index 10, the first cell of row 1; x = -100.5 gives
// column -1 in row 2, which is 19. NaN ends in cell 0.
TEST(MapGeometry, CellIndicesAreClampedAndSpillAcrossRows) {
    auto map = SquareMap(200, false);  // 10 x 10 cells of 20 from (-100, -100)
    struct Case {
        float x, z;
        int cell;
    } cases[] = {
        {-150, -150, 0},  {150, 150, 99},   {105, -95, 10},     {-80, -100, 1},        {-40, -100, 3},
        {-100.5f, -50, 19}, {99.9f, 99.9f, 99}, {1e30f, 0, 99}, {-1e30f, 1e30f, 0}, {std::nanf(""), 0, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(map->CellIndexAt(c.x, c.z), c.cell) << c.x << ", " << c.z;

    // Wrapping corrects by one grid width at most: column 20 becomes 10 and spills into row 1,
    // while -12 becomes -2 and is clamped to 0.
    struct Wrapped {
        int column, row, cell;
    } wrapped[] = {{-1, 0, 9}, {10, 0, 0}, {0, -1, 90}, {-1, -1, 99}, {10, 10, 0}, {20, 0, 10}, {-12, 0, 0}};
    for (const Wrapped& w : wrapped) EXPECT_EQ(map->CellIndexWrapped(w.column, w.row), w.cell) << w.column << ", " << w.row;
    int column, row;
    map->CellCoords(57, column, row);
    EXPECT_EQ(column, 7);
    EXPECT_EQ(row, 5);
}

// The wall hash must find every wall that holds a point, whatever the cell size, the wrap and the
// wall's shape: compare it with asking every wall.
TEST(MapGeometry, IsBlockedFindsExactlyTheWallsThatHoldThePoint) {
    // The sizes vary how spatial cells line up with the unit points: at 150 the cells are 18.75
    // wide and their edges fall between points, at 200 they are 20 wide and the edges fall on
    // points.
    struct Setup {
        float S;
        bool wrap, scroll;
    } setups[] = {{150, false, false}, {150, true, true}, {200, true, false}, {64, true, true}};
    os::Random random(7);
    auto uniform = [&](float lo, float hi) { return lo + (hi - lo) * float(random.Next()) / 32767.0f; };
    for (const Setup& s : setups) {
        std::vector<WallRecord> walls;
        const float h = s.S / 2;
        // Thin walls on and between the unit points where the cells meet, walls across the seams
        // and a raised wall.
        walls.push_back(Box(36.2f - h, -h + 1, 36.8f - h, h - 1));
        // For S = 150 the first cell edge lies 18.75 from the low side, inside this wall, so the
        // cells on both sides must know of it. No unit point lies between 18.6 and 18.9, so the
        // walk grid cannot reveal the wall.
        walls.push_back(Box(-h + 3, 18.6f - h, h - 3, 18.9f - h));
        // Sticks out 3 units past the high x edge; on a wrap-around map that part also covers the
        // first 3 units of the low side.
        walls.push_back(Box(h - 4, -5, h + 3, 5));
        walls.push_back(Box(-7, h - 2, 7, h + 6));
        walls.push_back(Box(-10, -10, 10, 10, 2.0f));
        for (int i = 0; i < 40; ++i) {
            // Centres may lie right at the edge, so a shape can reach up to 9 units past it and
            // wrap round.
            float x = uniform(-h, h), z = uniform(-h, h), r = uniform(0.3f, 9);
            WallRecord w;
            int n = 3 + random.Next() % 6;
            for (int k = 0; k < n; ++k) {
                float a = 6.2831853f * float(k) / float(n);
                float radius = (k % 2 && n > 4) ? r * 0.4f : r;  // every other corner pulled in: concave fans
                w.points.push_back({x + radius * std::cos(a), z + radius * std::sin(a)});
            }
            walls.push_back(w);
        }
        // Block the unit points inside walls, as the compile step does, so that a hash built from
        // the walk grid would have what it needs.
        auto walled = SquareMap(s.S, s.wrap, s.scroll, walls);
        // The first map serves only to supply wall objects to ask. Its record gets the blocked
        // cells, and the map under test is loaded from that.
        MapFile compiled = walled->ToMapFile();
        // Rows run along x and columns along z, so cell (r, c) stands for the point (-h + r, -h +
        // c).
        for (int r = 0; r < compiled.walkGrid.rows; ++r)
            for (int c = 0; c < compiled.walkGrid.columns; ++c)
                for (int w = 0; w < walled->WallCount(); ++w)
                    if (walled->GetWall(w).Collides(-h + float(r), -h + float(c), s.S, s.wrap, false)) compiled.walkGrid.At(r, c) = 0;
        auto map = GameMap::FromMapFile(nullptr, nullptr, compiled, "a.map", MapUse::Play);
        ASSERT_TRUE(map);
        int blocked = 0;
        for (int i = 0; i < 20000; ++i) {
            float x = uniform(-h, h), z = uniform(-h, h);
            bool expected = false;
            // The reference asks every wall directly, without the spatial cells that IsBlocked
            // relies on.
            for (int w = 0; w < map->WallCount(); ++w) expected = expected || map->GetWall(w).Collides(x, z, s.S, s.wrap, false);
            ASSERT_EQ(map->IsBlocked(x, z, map->CellIndexAt(x, z)), expected)
                << "S " << s.S << " wrap " << s.wrap << " at " << x << ", " << z;
            blocked += expected;
        }
        // Makes sure enough points fell inside walls; otherwise a lookup that finds nothing could
        // agree almost everywhere.
        EXPECT_GT(blocked, 200);
    }
    auto raised = SquareMap(100, false, false, {Box(-10, -10, 10, 10, 0.5f)});
    EXPECT_FALSE(raised->IsBlocked(0, 0, raised->CellIndexAt(0, 0)));
}

// An owner that remembers what it was asked and blocks one point.
class CountingOwner : public MapOwner {
public:
    // Blocks an open square one unit wide around the block point, which by default lies far out of
    // reach. Only the latest pair of ignored objects is kept.
    bool IsFree(float x, float, float z, const GameObject* a, const GameObject* b) override {
        ++calls;
        ignored = {a, b};
        return !(std::fabs(x - blockX) < 0.5f && std::fabs(z - blockZ) < 0.5f);
    }
    int calls = 0;
    float blockX = 1e9f, blockZ = 1e9f;
    std::pair<const GameObject*, const GameObject*> ignored;
};

TEST(MapGeometry, LineOfSightWalksTowardsTheTarget) {
    // A ground wall in the middle, a raised one beside it, and one just inside the high x edge.
    // The short way from x = -95 to 90 is 15 units across the seam and meets that last wall
    // between 98 and 96 when z is 0, but misses it at z = 10.
    auto map = SquareMap(200, true, true, {Box(-2, -10, 2, 10), Box(20, -10, 24, 10, 0.5f), Box(96, -3, 98, 3)});
    struct Case {
        const char* name;
        math::Vec3 from, to;
        bool clear;
    } cases[] = {
        {"across a wall", {-10, 0, 0}, {10, 0, 0}, false},
        {"past the wall's end", {-10, 0, 12}, {10, 0, 12}, true},
        {"under a raised wall", {15, 0, 0}, {30, 0, 0}, true},
        {"starting inside a wall", {0, 0, 0}, {0, 0, 40}, false},
        {"within the square root of 2, inside a wall", {0, 0, 0}, {1, 0, 1}, true},
        {"across the seam into a wall", {-95, 0, 0}, {90, 0, 0}, false},
        {"across the seam, clear", {-95, 0, 10}, {90, 0, 10}, true},
        {"a target exactly half a map away", {0, 0, 30}, {100, 0, 30}, true},
    };
    for (const Case& c : cases) EXPECT_EQ(map->IsPathClear(c.from, c.to, nullptr, nullptr), c.clear) << c.name;

    // With an owner the map asks it about every step, passing on what to ignore.
    MapFile f;
    f.minX = f.minZ = -50;
    f.maxX = f.maxZ = 50;
    f.mapSize = 100;
    f.walkGrid.Resize(100, 100, 1);
    CountingOwner owner;
    auto owned = GameMap::FromMapFile(nullptr, &owner, f, "a.map", MapUse::Play);
    // These pointers serve only as two distinct identities to compare. They do not point to game
    // objects and must never be dereferenced.
    const GameObject* a = reinterpret_cast<const GameObject*>(&f);
    const GameObject* b = reinterpret_cast<const GameObject*>(&owner);
    EXPECT_TRUE(owned->IsPathClear({0, 0, 0}, {10, 0, 0}, a, b));
    // The walk moves one unit at a time: it asks about x = 0 to 7 and ends at 8, which is 2 units
    // from the target.
    EXPECT_EQ(owner.calls, 8);  // the start and the steps up to 2 units from the target
    EXPECT_EQ(owner.ignored, std::pair(a, b));
    // The point x = 5 is among those visited, so blocking it must cut the path.
    owner.blockX = 5;
    owner.blockZ = 0;
    EXPECT_FALSE(owned->IsPathClear({0, 0, 0}, {10, 0, 0}, nullptr, nullptr));
}

TEST(MapGeometry, LongWalksLeaveTheirLastStepInTheErrorLog) {
    // The map writes err.log to the working directory, so the test moves to a temporary one.
    // Locals are destroyed in reverse order: cwd goes first, while the directory still exists.
    tvtest::TempDir dir;
    tvtest::ScopedCwd cwd(dir.Path());
    // On a map of 2000 without wrap a walk can run past 550 steps. The wall spans only z from -5
    // to 5, so the walks at z = 50 and 100 pass it by.
    auto map = SquareMap(2000, false, false, {Box(-70, -5, -60, 5)});
    // The log holds both ends, the last position, the direction from the target back to the start,
    // and the distance left. Giving up counts as clear: 550 steps from -600 reach -50, still 650
    // short of the target. The blocked walk stops at -70, on the wall's edge, with 670 to go.
    struct Case {
        const char* name;
        math::Vec3 from, to;
        bool clear;
        const char* log;  // null: no log
    } cases[] = {
        {"a short walk", {-100, 0, 50}, {100, 0, 50}, true, nullptr},
        {"gives up after 550 steps", {-600, 0, 100}, {600, 0, 100}, true, "p1 -600 100\np2 600 100\n-50 100\ndir -1 0\npdist 650\n"},
        {"reaches its target after 518 steps", {-600, 0, 0}, {-80, 0, 0}, true, "p1 -600 0\np2 -80 0\n-82 0\ndir -1 0\npdist 2\n"},
        {"blocked after 530 steps", {-600, 0, 0}, {600, 0, 0}, false, "p1 -600 0\np2 600 0\n-70 0\ndir -1 0\npdist 670\n"},
    };
    for (const Case& c : cases) {
        // Removes the previous case's log, so that a case expecting none cannot find an old one.
        std::filesystem::remove("err.log");
        EXPECT_EQ(map->IsPathClear(c.from, c.to, nullptr, nullptr), c.clear) << c.name;
        std::string log;
        // Whether the file can be read doubles as the check that a log was written.
        EXPECT_EQ(os::ReadTextFile("err.log", log), c.log != nullptr) << c.name;
        if (c.log) {
            EXPECT_EQ(log, c.log) << c.name;
        }
    }
}

TEST(MapGeometry, MinimapShowsBlockedCellsWithTheSecondIndexRunningUp) {
    MapFile f;
    f.minX = f.minZ = -50;
    f.maxX = f.maxZ = 50;
    f.mapSize = 100;
    // With 2 x 2 cells each one covers a quarter of the image at every level. The checks sit on
    // both sides of the middle, where d / 2 - 1 is the last texel of the blocked quarter and d / 2
    // the first beyond it.
    f.walkGrid.Resize(2, 2, 1);
    f.walkGrid.At(0, 1) = 0;  // low x, high z
    auto map = GameMap::FromMapFile(nullptr, nullptr, f, "a.map", MapUse::Play);
    MinimapImage image = map->MinimapTexels();
    for (int level = 0; level < MinimapImage::kLevels; ++level) {
        const int d = MinimapImage::LevelSize(level);
        ASSERT_EQ(image.levels[level].size(), size_t(d * d));
        EXPECT_EQ(image.At(level, 0, 0), MinimapImage::kBlocked) << level;
        EXPECT_EQ(image.At(level, d / 2 - 1, d / 2 - 1), MinimapImage::kBlocked) << level;
        EXPECT_EQ(image.At(level, d / 2, 0), MinimapImage::kOpen) << level;
        EXPECT_EQ(image.At(level, 0, d / 2), MinimapImage::kOpen) << level;
        EXPECT_EQ(image.At(level, d - 1, d - 1), MinimapImage::kOpen) << level;
    }
    EXPECT_EQ(MinimapImage::LevelSize(2), 64);
}

TEST(MapGeometry, ScrollingGroundCoversTheViewWithTheTextureFixedInTheWorld) {
    auto map = SquareMap(200, true, true);
    // Half the ground's extent along x and along z. The corners are relative to the returned
    // position, which is the midpoint of the two points passed in: (0, 10) and (40, 30) give (20,
    // 20).
    const float A = 0.5522587f * 150 + 1, C = 0.414194f * 150 + 1;
    math::Vec3 at = map->UpdateScrollingGround(0, 10, 40, 30);
    EXPECT_EQ(at, math::Vec3(20, 0, 20));
    // Held by value, so that the later updates leave this mesh as it was for the comparisons.
    const MeshGeometry first = map->GroundMesh();
    EXPECT_EQ(first.vertices[0].position, math::Vec3(-A, 0, -C));
    EXPECT_EQ(first.vertices[2].position, math::Vec3(A, 0, C));
    // The texture repeats a whole number of times (3) over the map, so a view one map further on
    // shows the same texels, and the texture stays put while the view moves.
    map->UpdateScrollingGround(200, 10, 240, 30);
    const MeshGeometry shifted = map->GroundMesh();
    map->UpdateScrollingGround(10, 10, 50, 30);
    const MeshGeometry moved = map->GroundMesh();
    // Texture repeats per unit: 3 over 200 units is 0.015. Moving the view 10 units towards high x
    // lowers u by 0.15, and a whole map side lowers it by 3, which shows the same texels.
    const float s = 3.0f / 200;
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(first.vertices[i].u - shifted.vertices[i].u, 3, 1e-4) << i;
        EXPECT_NEAR(first.vertices[i].v, shifted.vertices[i].v, 1e-6) << i;
        EXPECT_NEAR(first.vertices[i].u - moved.vertices[i].u, 10 * s, 1e-5) << i;
    }
    // u falls as x rises, so the corner at -A has the larger u.
    EXPECT_NEAR(first.vertices[0].u - first.vertices[1].u, 2 * A * s, 1e-5);
}

}  // namespace
