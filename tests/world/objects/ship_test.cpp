/*
 * Tests a ship's footprint, shot cycle, choice of target, reaction to bumps, cruise and wandering.
 * Most tests call Update alone through UpdateIn, so that steering is seen without collisions, and
 * the last runs the full StepShip. Several set wanderTimer first, since it decides when a ship
 * searches: a small value makes the search due in the next update, a huge one keeps the ship on
 * its course.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "objects_fixture.h"

namespace {

using objtest::Box;
using objtest::ObjectsTest;
using objtest::Placed;
using objtest::SquareMap;
using K = ObjectKind;

// The caller owns the ship and hands it to a World or a unique_ptr. Note that kind comes before
// speed here, while the Ship constructor takes speed first.
Ship* NewShip(GameMap* map, float x, float z, float heading, int kind = 0, float speed = 0.03f, int team = 0) {
    return new Ship(map, nullptr, x, 1, z, team, team, heading, speed, kind, 10, 100, ~team);
}

// Unlike StepShip, this refreshes no grid cell and resolves no walls or neighbours.
void UpdateIn(Ship& ship, objtest::World& w, float dt) {
    ship.Update(dt, w.tanks, w.turrets, w.bases, w.ships, w.factories, w.minerals);
}

TEST_F(ObjectsTest, AShipsFootprintTurnsWithItsHeading) {
    auto map = SquareMap(100, true);
    std::unique_ptr<Ship> ship(NewShip(map.get(), 10, 20, 0));
    EXPECT_EQ(ship->kind, ObjectKind::Ship);
    EXPECT_EQ(ship->targetHeading, 0);
    EXPECT_FLOAT_EQ(ship->probes[0].z, -1.9f);
    EXPECT_EQ(ship->probes[0].x, 0);
    EXPECT_FLOAT_EQ(ship->probes[1].x, 1.6f);
    EXPECT_FLOAT_EQ(ship->probes[1].z, 1.2f);
    EXPECT_FLOAT_EQ(ship->probes[2].x, -0.8f);
    EXPECT_FLOAT_EQ(ship->probes[2].z, 1.2f);
    EXPECT_TRUE(ship->HitTest(10, 0, 20));
    EXPECT_TRUE(ship->HitTest(10, 0, 18.2f));
    EXPECT_FALSE(ship->HitTest(10, 0, 17.9f));
    // Turned a quarter, the nose points to -x.
    ship->heading = kPi / 2;
    ship->SetPosition(49, 1, 20);
    // Both points lie 0.2 from the ship's axis, on opposite sides, and only one hits: the
    // footprint is lopsided, as the side probes at 1.6 and -0.8 are.
    EXPECT_TRUE(ship->HitTest(47.5f, 0, 20.2f));
    EXPECT_FALSE(ship->HitTest(47.5f, 0, 19.8f));
    ship->SetPosition(51, 1, 20);  // wraps
    EXPECT_FLOAT_EQ(ship->position.x, -49);

    // The range grows by 2.5 for each 0.01 of speed, from 45 at 0.03.
    for (auto [speed, range] : {std::pair{0.03f, 45.0f}, {0.04f, 47.5f}, {0.05f, 50.0f}})
        EXPECT_FLOAT_EQ(std::unique_ptr<Ship>(NewShip(map.get(), 0, 0, 0, 0, speed))->searchRange, range);
}

TEST_F(ObjectsTest, AShipsReloadAndShotCycleFollowItsKind) {
    // The index is recorded after ResetReload has advanced it, so kind 1 begins with 1 and
    // alternates, and kind 2 runs 1, 2, 0. Kind 7 behaves as kind 2 does.
    struct Case {
        int kind;
        float reload;
        std::vector<int> shots;
    } cases[] = {{0, 200, {0, 0, 0}}, {1, 100, {1, 0, 1}}, {2, 50, {1, 2, 0}}, {7, 50, {1, 2, 0}}};
    for (const Case& c : cases) {
        // Neither the constructor nor ResetReload needs a map here, so null is passed.
        Ship ship(nullptr, nullptr, 0, 1, 0, 0, 0, 0, 0.03f, c.kind, 10, 100, 0);
        std::vector<int> shots;
        for (size_t i = 0; i < c.shots.size(); ++i) {
            ship.fire = true;
            ship.ResetReload();
            shots.push_back(ship.shotIndex);
        }
        EXPECT_FALSE(ship.fire);
        EXPECT_EQ(ship.reload, c.reload) << c.kind;
        EXPECT_EQ(shots, c.shots) << c.kind;
    }
}

TEST_F(ObjectsTest, AShipSeeksEnemiesBeforeBuildingsAndBuildingsBeforeGold) {
    // The ship stands at the origin with search range 45; a wall hides z > 20.
    auto map = SquareMap(200, false, {Box(-40, 20, 40, 22)});
    // The target is an index into objects, or -1 when the ship should find nothing.
    struct Case {
        const char* name;
        std::vector<Placed> objects;
        int target;
        bool building = false, gold = false;
    } cases[] = {
        {"the nearer of a tank and a ship", {{K::Tank, 30, 0, 1}, {K::Ship, -20, 0, 2}}, 1},
        {"a tank beats a nearer turret", {{K::Turret, 5, 0, 1}, {K::Tank, 40, 0, 1}}, 1},
        {"a tank in its menu is skipped", {{K::Tank, 10, 0, 1, true}, {K::Factory, 30, 0, 1}}, 1, true},
        {"turrets before factories", {{K::Factory, 10, 0, 1}, {K::Turret, 40, 0, 1}}, 1, true},
        {"factories before bases", {{K::Base, 10, 0, 1}, {K::Factory, 40, 0, 1}}, 1, true},
        {"a hidden tank is not seen", {{K::Tank, 0, 30, 1}, {K::Base, -30, 0, 1}}, 1, true},
        {"gold is found behind walls and whoever's", {{K::Tank, 0, 0, 0}, {K::Mineral, 0, 30, 0}}, 1, false, true},
        {"nothing in range", {{K::Tank, 46, 0, 1}}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        objtest::World world(*map);
        std::vector<GameObject*> placed;
        for (const Placed& p : c.objects) placed.push_back(world.Place(p));
        // The ship stays out of the world's lists, so it lives on the stack and the World does not
        // delete it.
        Ship ship(map.get(), nullptr, 0, 1, 0, 0, 0, 0, 0.03f, 0, 10, 100, 0);
        // An update of 1 takes the timer past zero, which triggers the search.
        ship.wanderTimer = 0.5f;  // its search is due
        UpdateIn(ship, world, 1);
        EXPECT_EQ(ship.target, c.target < 0 ? nullptr : placed[size_t(c.target)]);
        if (c.target >= 0) {
            EXPECT_EQ(ship.targetIsBuilding, c.building);
            EXPECT_EQ(ship.targetIsGold, c.gold);
        }
        // The timer restarts at 40 / speed, about 1333, even when the search found nothing.
        EXPECT_FLOAT_EQ(ship.wanderTimer, 40 / 0.03f);
    }
}

// The target is 30 units ahead, within the range of 45. Against a building the ship stops
// thrusting and fires, while for gold it keeps thrusting and holds its fire.
TEST_F(ObjectsTest, AShipFiresAtBuildingsFromWhereItIsAndDrivesOntoGold) {
    auto map = SquareMap(200, false);
    for (bool gold : {false, true}) {
        SCOPED_TRACE(gold ? "gold" : "building");
        objtest::World world(*map);
        // Straight ahead of the ship, which faces -z.
        world.Place(gold ? Placed{K::Mineral, 0, -30, 0} : Placed{K::Turret, 0, -30, 1});
        Ship& ship = *world.Add(NewShip(map.get(), 0, 0, 0));
        ship.wanderTimer = 0.5f;
        // The first update wanders (and finds its target at the end).
        UpdateIn(ship, world, 1);
        ASSERT_NE(ship.target, nullptr);
        // This is the speed left from the one wandering update. Without thrust it shrinks by 0.992
        // per time unit, to about 45% after 100.
        const float drift = math::Length(ship.velocity);
        bool fired = false;
        for (int t = 0; t < 100; ++t) {
            UpdateIn(ship, world, 1);
            fired = fired || ship.fire;
        }
        EXPECT_EQ(fired, !gold);
        EXPECT_EQ(ship.moving, gold);
        if (gold) {
            EXPECT_LT(ship.position.z, -1);
        } else {
            EXPECT_NEAR(math::Length(ship.velocity), drift * std::pow(0.992f, 100.0f), 1e-6f);  // drifting to a halt
        }
    }
}

TEST_F(ObjectsTest, ABumpTurnsAShipAwayAndHoldsItsThrust) {
    // A wall just ahead of the nose.
    auto map = SquareMap(200, false, {Box(-5, -3, 5, -1.5f)});
    objtest::World world(*map);
    Ship& ship = *world.Add(NewShip(map.get(), 0, 0, 0));
    world.Place({K::Tank, 30, 30, 1});
    // The target is set by hand to show that the bump clears it.
    ship.target = world.tanks[0];
    ship.PushOutOfWalls();
    EXPECT_GT(ship.position.z, 0);  // pushed back off the wall
    EXPECT_FALSE(map->IsBlocked(ship.position.x + ship.probes[0].x, ship.position.z + ship.probes[0].z, ship.gridCell));
    EXPECT_EQ(ship.cooldown, 300);
    EXPECT_EQ(ship.target, nullptr);
    const float heading = ship.targetHeading;
    EXPECT_NE(heading, 0);

    // No thrust for the first 100 of the cooldown, thrust after.
    ship.heading = ship.targetHeading;
    // With no search due, the tank, about 42 units away and in range, is not picked up again
    // during the wait.
    ship.wanderTimer = 1e6f;
    for (int t = 0; t < 99; ++t) {
        UpdateIn(ship, world, 1);
        EXPECT_FALSE(ship.moving) << t;
    }
    // Two updates are run between the checks, so the test does not depend on which side of exactly
    // 100 the thrust returns.
    UpdateIn(ship, world, 1);
    UpdateIn(ship, world, 1);
    EXPECT_TRUE(ship.moving);
    // A second bump while cooling down changes nothing.
    ship.SetPosition(0, 1, 0);
    ship.heading = 0;
    ship.PushOutOfWalls();
    EXPECT_EQ(ship.targetHeading, heading);
}

TEST_F(ObjectsTest, AShipCruisesAtTheSameSpeedWhateverTheFrameStep) {
    auto map = SquareMap(400, false);
    // Each call covers the same 480 time units: 200 steps of 2.4, 400 of 1.2 or 100 of 4.8.
    // Heading 0 points to -z, so -position.z is the distance covered.
    auto travel = [&](float dt, int steps) {
        objtest::World world(*map);
        Ship& ship = *world.Add(NewShip(map.get(), 0, 0, 0));
        ship.wanderTimer = 1e6f;
        for (int i = 0; i < steps; ++i) UpdateIn(ship, world, dt);
        return std::make_pair(-ship.position.z, math::Length(ship.velocity));
    };
    const auto [tuned, speed] = travel(2.4f, 200);
    // At a 10 ms frame's step the cruise is 0.3 * speed * dt as the ship was tuned.
    EXPECT_NEAR(speed, 0.3f * 0.03f * 2.4f * std::pow(0.992f, 2.4f), 1e-6f);
    EXPECT_NEAR(travel(1.2f, 400).first, tuned, 0.01f * tuned);
    EXPECT_NEAR(travel(4.8f, 100).first, tuned, 0.01f * tuned);
}

TEST_F(ObjectsTest, AShipWandersWithoutLeavingTheMapOrEnteringWalls) {
    const std::vector<WallRecord> walls{Box(-20, -20, 20, -15), Box(10, 0, 15, 30), Box(-40, 20, -25, 25)};
    for (bool wrap : {false, true}) {
        SCOPED_TRACE(wrap ? "wrap-around" : "bounded");
        auto map = SquareMap(100, wrap, walls);
        objtest::World world(*map);
        // The ship is alone in its world, so it has nothing to seek and only wanders.
        Ship& ship = *world.Add(NewShip(map.get(), 0, 0, 1, 0, 0.05f));
        std::set<int> cells;
        for (int step = 0; step < 40000; ++step) {
            world.StepShip(ship, 2.4f);
            cells.insert(ship.gridCell);
            const math::Vec3& p = ship.position;
            // The probes may let a wall's corner slip between them for a step, but the ship never
            // gets more than a graze into a wall.
            auto blocked = [&](float x, float z) { return map->IsBlocked(x, z, map->CellIndexAt(x, z)); };
            // Points half a unit away on all four sides must be blocked at once to fail, so
            // touching a wall or a corner passes.
            ASSERT_FALSE(blocked(p.x - 0.5f, p.z) && blocked(p.x + 0.5f, p.z) && blocked(p.x, p.z - 0.5f) &&
                         blocked(p.x, p.z + 0.5f))
                << step;
            for (const math::Vec3& probe : ship.probes) {
                // On a wrap-around map only the centre is wrapped, so a probe may rightly reach
                // past the edge.
                if (wrap) continue;
                // The edge is at 50, and a probe may overshoot it by half a unit.
                ASSERT_LE(std::fabs(p.x + probe.x), 50.5f) << step;
                ASSERT_LE(std::fabs(p.z + probe.z), 50.5f) << step;
            }
            ASSERT_LE(std::fabs(p.x), 50);
            ASSERT_LE(std::fabs(p.z), 50);
        }
        // It got about: most of the map's cells saw it.
        EXPECT_GT(cells.size(), size_t(map->SpatialGridSize() * map->SpatialGridSize() / 2));
    }
}

}  // namespace
