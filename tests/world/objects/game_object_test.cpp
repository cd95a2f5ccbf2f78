#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "objects_fixture.h"
#include "platform/os/random.h"
#include "world/objects/game_object.h"
#include "world/objects/spatial_grid.h"

namespace {

using objtest::ObjectsTest;
using objtest::SquareMap;

constexpr float kPi = 3.14159265f;

// A round object of radius 3 that remembers where it was drawn.
class Probe : public GameObject {
public:
    explicit Probe(GameMap* map, float x = 0, float z = 0) : GameObject(map, 0) {
        radius = 3;
        SetPosition(x, 0, z);
        boxMin = {x - 3, 0, z - 3};
        boxMax = {x + 3, 0, z + 3};
    }
    bool HitTest(float x, float y, float z) const override { return HitTestBoxRadius(x, y, z); }
    void Render(float dx, float, float dz) override { drawn.push_back({dx, 0, dz}); }
    std::vector<math::Vec3> drawn;
};

TEST_F(ObjectsTest, ObjectIdsAreUniqueAcrossKindsAndAboveTheUnitIds) {
    ObjectIdCounter = 41;
    Probe a(nullptr), b(nullptr);
    EXPECT_EQ(a.kind, ObjectKind::Unset);
    EXPECT_EQ(a.id, 41);
    EXPECT_EQ(b.id, 42);
    EXPECT_EQ(ObjectIdCounter, 43);

    // A round's first buildings do not share ids with the tanks, whose ids are unit ids 0-7.
    ResetObjectIds();
    auto map = SquareMap(100, false);
    Volcano volcano(map.get(), nullptr, 0, 10, 0, 10);
    Turret turret(map.get(), 0, 0, 0, 0, 0, 0, TurretKind::Gun, 0, 0, ~0);
    EXPECT_GE(volcano.id, 8);
    EXPECT_GT(turret.id, volcano.id);
}

TEST_F(ObjectsTest, HeadingsToAPoint) {
    Probe o(nullptr, 5, 5);
    struct Case {
        float x, z, heading;
    } cases[] = {
        {5, 9, kPi},           // straight ahead in +z
        {5, 1, 0},             // in -z
        {9, 5, kPi / 2},       // dz 0 and a larger x
        {1, 5, 3 * kPi / 2},   // dz 0 and a smaller x
        {5, 5, 3 * kPi / 2},   // the point itself
        {6, 4, 2 * kPi - kPi / 4},
    };
    for (const Case& c : cases) EXPECT_NEAR(o.HeadingTo(c.x, 7, c.z), c.heading, 1e-5f) << c.x << " " << c.z;
}

TEST_F(ObjectsTest, DrawsTheImagesThatComeNearTheView) {
    Probe o(nullptr, 0, 0);
    // 5 units left of the view rectangle is out; 4.9 is in.
    o.DrawAtOffsetIfVisible(5, -10, 20, 10, 0, 0, 0);
    EXPECT_TRUE(o.drawn.empty());
    o.DrawAtOffsetIfVisible(4.9f, -10, 20, 10, 0, 0, 0);
    EXPECT_EQ(o.drawn.size(), 1u);

    // Every image over a view that covers them all, in their fixed order.
    o.drawn.clear();
    o.DrawWrapped(-500, -500, 500, 500, 100);
    const std::vector<math::Vec3> order{{0, 0, 0},     {-100, 0, 0},    {100, 0, 0},   {0, 0, -100},  {0, 0, 100},
                                        {-100, 0, -100}, {100, 0, -100}, {-100, 0, 100}, {100, 0, 100}};
    EXPECT_EQ(o.drawn, order);
    // Images 1e9 away (a map that does not wrap) fall outside any view.
    o.drawn.clear();
    o.DrawWrapped(-500, -500, 500, 500, 1e9f);
    EXPECT_EQ(o.drawn.size(), 1u);
}

TEST_F(ObjectsTest, HitTestsLookAcrossTheSeamOfWrapAroundMapsOnly) {
    auto wrap = SquareMap(200, true), flat = SquareMap(200, false);
    Probe onWrap(wrap.get(), 99, 0), onFlat(flat.get(), 99, 0);
    EXPECT_TRUE(onWrap.HitTestWrapped(-99, 0, 0));
    EXPECT_FALSE(onFlat.HitTestWrapped(-99, 0, 0));
    Probe corner(wrap.get(), 99, 99);
    EXPECT_TRUE(corner.HitTestWrapped(-99.5f, 0, -99.5f));  // a diagonal image

    // On the radius is outside; on the box edge inside the radius is inside.
    Probe o(nullptr, 0, 0);
    o.boxMax.x = 2;
    EXPECT_FALSE(o.HitTestBoxRadius(0, 0, 3));
    EXPECT_TRUE(o.HitTestBoxRadius(2, 0, 0));
    EXPECT_FALSE(o.HitTestBoxRadius(2.01f, 0, 0));
    EXPECT_FALSE(o.HitTestNone(0, 0, 0));
    // The object's own distance takes the long way across the seam.
    EXPECT_FLOAT_EQ(onWrap.DistanceSq(-99, 0, 0), 198.0f * 198.0f);
}

// A probe that counts its hit tests.
class CountingProbe : public Probe {
public:
    using Probe::Probe;
    bool HitTest(float x, float y, float z) const override {
        ++tests;
        return Probe::HitTest(x, y, z);
    }
    mutable int tests = 0;
};

// The point and its eight images, each tried, as the wrap-around world is defined.
bool AnyImageHits(const GameObject& o, float x, float z, float S) {
    for (int i = -1; i <= 1; ++i)
        for (int j = -1; j <= 1; ++j)
            if (o.HitTest(x + float(i) * S, 0, z + float(j) * S)) return true;
    return false;
}

TEST_F(ObjectsTest, AWrappedHitTestTriesOnlyTheImageInTheFootprintAndAnswersAsAllNine) {
    const float S = 64;
    auto map = SquareMap(S, true);
    os::Random random(11);
    // Objects in the middle, at the seams and in the corners; points all over and beyond the map.
    for (const auto& at : {std::pair{0.0f, 0.0f}, {31.0f, 5.0f}, {-31.5f, -31.0f}, {30.0f, 31.9f}, {-32, 20}}) {
        CountingProbe o(map.get(), at.first, at.second);
        int hits = 0;
        for (int k = 0; k < 4000; ++k) {
            const float x = at.first + float(random.Next() % 1400) / 100 - 7 + float(random.Next() % 3 - 1) * S;
            const float z = at.second + float(random.Next() % 1400) / 100 - 7 + float(random.Next() % 3 - 1) * S;
            o.tests = 0;
            const bool hit = o.HitTestWrapped(x, 0, z);
            ASSERT_LE(o.tests, 1) << x << " " << z;
            ASSERT_EQ(hit, AnyImageHits(o, x, z, S)) << x << " " << z;
            hits += hit;
        }
        EXPECT_GT(hits, 500) << "the points reach the probe and its images";
    }
    // A box as wide as half the map is tried at every image.
    CountingProbe wide(map.get(), 0, 0);
    wide.boxMin = {-20, 0, -3};
    wide.boxMax = {20, 0, 3};
    wide.radius = 20;
    EXPECT_TRUE(wide.HitTestWrapped(50, 0, 0));
    EXPECT_FALSE(wide.HitTestWrapped(10, 0, 30));
    EXPECT_EQ(wide.tests, 3 + 9) << "the point, its image to the right, then its image to the left; all nine";
}

// A probe that keeps the points its hit test was asked about, bit for bit.
class RecordingProbe : public Probe {
public:
    using Probe::Probe;
    bool HitTest(float x, float y, float z) const override {
        asked.push_back({x, z});
        return Probe::HitTest(x, y, z);
    }
    mutable std::vector<std::pair<float, float>> asked;
};

// The image of v in [lo, hi] as the factors 0, 1, -1 of the period give it, tried in that order.
bool FirstImageIn(float v, float lo, float hi, float S, float& image) {
    for (float k : {0.0f, 1.0f, -1.0f}) {
        const float w = v + k * S;
        if (w >= lo && w <= hi) return image = w, true;
    }
    return false;
}

TEST_F(ObjectsTest, AWrappedHitTestAsksAboutTheSameImageBitForBitOnTheEdgesAndTheSeam) {
    const float S = 64;
    auto map = SquareMap(S, true);
    // Points on the edges of the box, a hair inside and outside them, at each image, and -0.
    for (const auto& at : {std::pair{0.0f, 0.0f}, {29.5f, -30.25f}, {-32.0f, 32.0f}, {31.1f, 0.3f}}) {
        RecordingProbe o(map.get(), at.first, at.second);
        std::vector<float> xs, zs;
        for (float k : {0.0f, S, -S, 2 * S})
            for (float d : {-3.0f, 3.0f, 0.0f, 2.999f, -3.001f}) {
                xs.push_back(std::nextafter(at.first + d + k, 1e9f));
                xs.push_back(at.first + d + k);
                xs.push_back(std::nextafter(at.first + d + k, -1e9f));
                zs.push_back(at.second + d + k);
            }
        xs.push_back(-0.0f);
        zs.push_back(-0.0f);
        for (float x : xs)
            for (float z : zs) {
                o.asked.clear();
                const bool hit = o.HitTestWrapped(x, 0, z);
                float ix, iz;
                const bool inBox = FirstImageIn(x, o.boxMin.x, o.boxMax.x, S, ix) &&
                                   FirstImageIn(z, o.boxMin.z, o.boxMax.z, S, iz);
                ASSERT_EQ(o.asked.size(), inBox ? 1u : 0u) << x << " " << z;
                if (inBox) {
                    ASSERT_EQ(std::signbit(o.asked[0].first), std::signbit(ix)) << x << " " << z;
                    ASSERT_EQ(o.asked[0].first, ix) << x << " " << z;
                    ASSERT_EQ(std::signbit(o.asked[0].second), std::signbit(iz)) << x << " " << z;
                    ASSERT_EQ(o.asked[0].second, iz) << x << " " << z;
                }
                ASSERT_EQ(hit, AnyImageHits(o, x, z, S)) << x << " " << z;
            }
    }
}

TEST_F(ObjectsTest, AnObjectThatCannotBeHitNearAPlaceIsHitAtNoPointWithinReachOfIt) {
    const float S = 64;
    auto wrap = SquareMap(S, true), flat = SquareMap(S, false);
    os::Random random(5);
    for (GameMap* map : {wrap.get(), flat.get()})
        for (const auto& at : {std::pair{0.0f, 0.0f}, {31.5f, 5.0f}, {-32.0f, -31.0f}, {30.0f, 31.9f}}) {
            Probe o(map, at.first, at.second);
            int rejected = 0, hits = 0;
            for (int k = 0; k < 3000; ++k) {
                const float reach = float(random.Next() % 400) / 100;
                const float x = at.first + float(random.Next() % 2400) / 100 - 12 + float(random.Next() % 3 - 1) * S;
                const float z = at.second + float(random.Next() % 2400) / 100 - 12 + float(random.Next() % 3 - 1) * S;
                const bool may = o.MayHitNear(x, z, reach);
                rejected += !may;
                // The corners and edges of the reach, and points inside it.
                for (float dx : {-reach, -reach / 3, 0.0f, reach / 2, reach})
                    for (float dz : {-reach, -reach / 2, 0.0f, reach / 3, reach}) {
                        const bool hit = o.HitTestWrapped(x + dx, 0, z + dz);
                        hits += hit;
                        ASSERT_TRUE(may || !hit) << x << " " << z << " " << dx << " " << dz << " " << reach;
                    }
            }
            EXPECT_GT(rejected, 300) << "far places are told apart";
            EXPECT_GT(hits, 300) << "the points reach the object";
        }
    // A place beyond any map, or not a number, always may hit.
    Probe o(wrap.get(), 0, 0);
    EXPECT_TRUE(o.MayHitNear(std::nanf(""), 0, 1));
    EXPECT_TRUE(o.MayHitNear(0, 1e30f, 1));
    EXPECT_FALSE(o.MayHitNear(20, 0, 1));
    EXPECT_TRUE(o.MayHitNear(4.5f - S, 0, 1)) << "the image across the seam";
    EXPECT_FALSE(Probe(flat.get(), 0, 0).MayHitNear(4.5f - S, 0, 1));
}

TEST_F(ObjectsTest, AnglesWrapAndTurnTheShorterWay) {
    EXPECT_FLOAT_EQ(WrapAngle(kTwoPi + 0.5f), 0.5f);
    EXPECT_FLOAT_EQ(WrapAngle(-0.5f), kTwoPi - 0.5f);
    EXPECT_NEAR(WrapAngle(40 * kTwoPi + 1), 1, 1e-4f);  // many turns out, as a file may give
    EXPECT_FLOAT_EQ(WrapAngle(kTwoPi), 0);

    struct Case {
        float angle, target, turned;
    } cases[] = {
        {1, 2, 1.1f},      // up
        {2, 1, 1.9f},      // down
        {0.1f, 6.2f, 0},   // down across 0
        {6.2f, 0.1f, 6.3f},  // up across 2 pi
        {1, 1.05f, 1},     // within the threshold: no turn
    };
    for (const Case& c : cases) {
        float a = c.angle;
        EXPECT_EQ(TurnToward(a, c.target, 0.05f, 0.1f), c.turned != c.angle) << c.angle << " " << c.target;
        EXPECT_NEAR(a, c.turned, 1e-6f) << c.angle << " " << c.target;
    }
}

TEST_F(ObjectsTest, TheGridListsAnObjectFromItsFirstUpdateAndFollowsItsMoves) {
    auto map = SquareMap(200, false);  // 10 x 10 cells of 20
    SpatialGrid grid;
    grid.Reset(*map);
    ASSERT_EQ(grid.CellCount(), 100);

    // A tank made in cell 0 is listed there by its first update although its cell was 0 already.
    Tank tank(map.get(), -95, 0, -95, 0, 0, 0);
    ASSERT_EQ(map->CellIndexAt(-95, -95), 0);
    grid.Update(tank);
    EXPECT_TRUE(tank.listed);
    EXPECT_EQ(grid[0], SpatialGrid::Cell{&tank});

    Probe other(map.get(), -75, -95);
    grid.Insert(other);
    tank.SetPosition(-75, 1.1f, -95);  // one cell to the right
    grid.Update(tank);
    EXPECT_TRUE(grid[0].empty());
    EXPECT_EQ(tank.gridCell, 1);
    EXPECT_EQ(grid[1], (SpatialGrid::Cell{&other, &tank}));
    grid.Update(tank);
    EXPECT_EQ(grid[1].size(), 2u);
    grid.Remove(tank);
    grid.Remove(tank);
    EXPECT_EQ(grid[1], SpatialGrid::Cell{&other});

    // Around a corner cell the neighbours wrap to the far side of the grid.
    const std::array<int, 9> around{99, 9, 19, 90, 0, 10, 91, 1, 11};
    EXPECT_EQ(SpatialGrid::CellsAround(*map, 0), around);
}

}  // namespace
