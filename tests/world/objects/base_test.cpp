/*
 * Checks a Base as a solid building, as a set of doors, and as a rocket turret that picks and
 * follows a target. Walls and doors block tanks through HitTest, OpenDoorsFor starts doors for a
 * nearby tank, and Update then moves the doors, raises the base and aims. Because the doors move
 * only in Update, a simulation step moves the tanks first, then asks for doors, then updates the
 * base. Fields such as doorOffset, turretAngle and reload are set directly to reach a state
 * without simulating up to it.
 */
#include <gtest/gtest.h>

#include "objects_fixture.h"

namespace {

using objtest::Box;
using objtest::ObjectsTest;
using objtest::Placed;
using objtest::SquareMap;
using K = ObjectKind;

// The 50 is the targeting range that the aiming test relies on. The models are left empty, since
// nothing here is drawn.
Base MakeBase(GameMap* map, float x, float y, float z, int team = 0) {
    return Base(Base::Models{}, x, y, z, team, team, map, 1000, 50, ~team);
}

// The walls form a square ring from 4 to 6 units off the centre on each axis, with both limits
// solid: an offset of 4 or 6 hits and 6.01 does not. Closed doors fill the gaps in that ring.
TEST_F(ObjectsTest, ABaseIsSolidInItsWallsAndDoorsAndFreeInside) {
    auto map = SquareMap(200, false);
    Base base = MakeBase(map.get(), 10, 0, 20);
    struct Case {
        float dx, dz;
        bool hit;
    } closed[] = {{6, 6, true}, {4, 0, true}, {0, 0, false}, {6.01f, 0, false}, {0, -5, true}, {5, -5, true}};
    for (const Case& c : closed) EXPECT_EQ(base.HitTest(10 + c.dx, 3, 20 + c.dz), c.hit) << c.dx << " " << c.dz;

    // Door 0 is on the -z side, so the point 5 units that way becomes passable. The corner at (15,
    // 15) belongs to the wall and stays solid whatever the doors do.
    base.doorOffset[0] = -3.5f;  // door 0 open
    EXPECT_FALSE(base.HitTest(10, 0, 15));
    EXPECT_TRUE(base.HitTest(15, 0, 15));
    EXPECT_TRUE(base.InBox(10, 0, 20));
    EXPECT_TRUE(base.HitTestWrapped(10, 0, 20));  // a solid block for placement and sight

    // Rising: no doors, the whole wall square solid; InBox the whole square.
    base.SetPosition(10, -3, 20);
    // Door 0 is still lowered from above, yet its gap is solid again because door state does not
    // count below ground level.
    EXPECT_TRUE(base.HitTest(10, 0, 15));
    EXPECT_FALSE(base.HitTest(10, 0, 20));
    EXPECT_TRUE(base.InBox(10, 0, 20));
    // Deep in the ground it is nothing.
    base.SetPosition(10, -6, 20);
    EXPECT_FALSE(base.HitTest(16, 0, 26));
    EXPECT_FALSE(base.InBox(10, 0, 20));
}

TEST_F(ObjectsTest, ABaseDoorOpensAndClosesAgainAndOpensForItsOwnTeamOnly) {
    auto map = SquareMap(200, false);
    Base base = MakeBase(map.get(), 0, 0, 0, 2);
    base.OpenDoor(1);
    // Each variable keeps the first step at which its event was seen, with -1 for not yet.
    int openAt = -1, closingAt = -1, closedAt = -1;
    for (int t = 1; t <= 1000; ++t) {
        base.Update(1, {}, {}, {}, {});
        if (openAt < 0 && base.DoorOpen(1)) openAt = t;
        if (closingAt < 0 && base.doorSpeed[1] > 0) closingAt = t;
        // Closing must have been seen first, so that a door standing still earlier is not taken
        // for one that has closed.
        if (closingAt > 0 && closedAt < 0 && base.doorSpeed[1] == 0) closedAt = t;
    }
    EXPECT_NEAR(openAt, 300, 1.5f);
    EXPECT_NEAR(closingAt, 400, 1.5f);
    EXPECT_NEAR(closedAt, 800, 2.5f);
    EXPECT_EQ(base.doorOffset[1], 0);

    // The doors 0 to 3 face -z, -x, +z and +x. A tank near a corner, as at (5, -5), opens both
    // adjoining doors, and the reach ends between 9 and 9.5 units from the centre.
    struct Case {
        float x, z;
        int team;
        bool menuOpen;
        std::array<bool, 4> opens;
    } cases[] = {
        {5, -5, 2, false, {true, false, false, true}},
        {7, 0, 2, false, {false, false, false, true}},
        {0, 8, 2, false, {false, false, true, false}},
        {-9, 0, 2, false, {false, true, false, false}},
        {-9.5f, 0, 2, false, {}},
        {5, -5, 3, false, {}},  // another team's tank
        {5, -5, 2, true, {}},   // its menu is engaged
    };
    for (const Case& c : cases) {
        // A fresh base for each row is needed because a door set in motion keeps its speed, which
        // would leak into the next case. A negative speed means that the door is going down to
        // open.
        Base b = MakeBase(map.get(), 0, 0, 0, 2);
        Tank tank(map.get(), c.x, 0, c.z, c.team, c.team, 0);
        tank.menuOpen = c.menuOpen;
        b.OpenDoorsFor(tank);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(b.doorSpeed[size_t(i)] < 0, c.opens[size_t(i)]) << c.x << " " << c.z << " " << i;
    }
}

// The base starts at y = -20 and rises 0.013 a step, so it surfaces after about 20 / 0.013 = 1538
// steps. The tanks get their thrust at step 1600, which leaves it time to become an obstacle
// first.
TEST_F(ObjectsTest, ABaseRisesAndLetsItsOwnTeamInWhileTheEnemyWaitsOutside) {
    auto map = SquareMap(200, false);
    objtest::World world(*map);
    Base& base = *world.Add(new Base(Base::Models{}, 0, -20, 0, 0, 0, map.get(), 1000, 50, ~0));
    Tank& friendly = *world.Add(new Tank(map.get(), 0, 0, -25, 0, 0, kPi));  // toward door 0
    Tank& enemy = *world.Add(new Tank(map.get(), 0, 0, 25, 1, 1, 0));        // toward door 2
    int surfaced = -1;
    for (int step = 0; step < 3000; ++step) {
        // Deep in the ground the base is no obstacle; the tanks set off once it is up.
        if (step == 1600) {
            friendly.control = {0, 0, 1};
            enemy.control = {0, 0, -1};
        }
        for (Tank* tank : world.tanks) {
            world.StepTank(*tank, 1);
            base.OpenDoorsFor(*tank);
            // Inside its base a tank stops with the upgrade menu, as the game has it.
            if (std::fabs(tank->position.x) <= 4 && std::fabs(tank->position.z) <= 4) {
                tank->menuOpen = true;
                tank->control = {};
            }
        }
        base.Update(1, world.tanks, world.turrets, world.ships, world.factories);
        if (surfaced < 0 && base.position.y >= 0) surfaced = step;
        ASSERT_FALSE(base.DoorOpen(2)) << step;
        // The enemy pushes at the closed door and slides off along the walls, never inside.
        ASSERT_FALSE(std::fabs(enemy.position.x) < 4 && std::fabs(enemy.position.z) < 4) << step;
    }
    EXPECT_NEAR(surfaced, 20 / 0.013f, 2);
    // The loop opens a tank's menu only within 4 units of the centre on both axes, so this flag
    // proves that the friendly tank came through its door, and the enemy's proves that it never
    // did.
    EXPECT_TRUE(friendly.menuOpen);
    EXPECT_LT(std::fabs(friendly.position.z), 4);
    EXPECT_FALSE(enemy.menuOpen);
    EXPECT_GT(std::hypot(enemy.position.x, enemy.position.z), 7);
}

// Groups are searched in a fixed order, and distance counts only within a group: a tank at 40 wins
// over a turret at 10, and a ship at 40 over a factory at 15. The range limit is exclusive, so a
// tank at exactly 50 is ignored. Update is handed no list of bases.
TEST_F(ObjectsTest, ABaseAimsAtTheNearestVisibleEnemyOfTheFirstGroupThatHasOne) {
    // The base stands at the origin with range 50; a wall hides everything at z > 20.
    auto map = SquareMap(200, false, {Box(-40, 20, 40, 22)});
    struct Case {
        const char* name;
        std::vector<Placed> objects;
        int target;  // index into objects, -1 for none
    } cases[] = {
        {"an enemy tank in range beats a nearer turret", {{K::Turret, 10, 0, 1}, {K::Tank, 40, 0, 1}}, 1},
        {"the nearer of two enemy tanks", {{K::Tank, 40, 0, 1}, {K::Tank, -30, 0, 2}}, 1},
        {"a tank in its menu is never chosen", {{K::Tank, 10, 0, 1, true}, {K::Ship, 30, 0, 1}}, 1},
        {"own team is skipped", {{K::Tank, 10, 0, 0}, {K::Factory, 30, 0, 1}}, 1},
        {"behind the wall is not seen", {{K::Tank, 0, 30, 1}, {K::Ship, -30, 0, 1}}, 1},
        {"out of range", {{K::Tank, 50, 0, 1}}, -1},
        {"a ship beats a nearer factory", {{K::Factory, 15, 0, 1}, {K::Ship, 40, 0, 1}}, 1},
        {"a factory on the base itself is never chosen", {{K::Factory, 0, 0, 1}}, -1},
        {"enemy bases are not its targets", {{K::Base, 30, 0, 1}}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        objtest::World world(*map);
        std::vector<GameObject*> placed;
        for (const Placed& p : c.objects) placed.push_back(world.Place(p));
        Base base = MakeBase(map.get(), 0, 0, 0);
        base.Update(1, world.tanks, world.turrets, world.ships, world.factories);
        EXPECT_EQ(base.target, c.target < 0 ? nullptr : placed[size_t(c.target)]);
        // The first Update already scans and then restarts the timer, even when it found no
        // target.
        EXPECT_EQ(base.rescanTimer, Base::kRescanPeriod);
    }
}

TEST_F(ObjectsTest, ABaseTurnsItsRocketTowardTheTargetAndIsReadyOnceAimed) {
    auto map = SquareMap(200, true);
    objtest::World world(*map);
    // Across the seam: the target lies 20 units in -x, at aim angle 3 pi / 2.
    world.Place({K::Tank, 90, 0, 1});
    Base base = MakeBase(map.get(), -90, 0, 0);
    // Going up from 0.5 to 3 pi / 2 would take 4.21 radians, but going down across 0 takes only
    // 2.07. The turret therefore steps down, by 0.009 for a time step of 1.
    base.turretAngle = 0.5f;
    base.Update(1, world.tanks, world.turrets, world.ships, world.factories);
    ASSERT_EQ(base.target, world.tanks[0]);
    EXPECT_NEAR(base.aimAngle, 3 * 3.14159265f / 2, 1e-5f);
    EXPECT_FLOAT_EQ(base.turretAngle, 0.5f - 0.009f);  // the short way, down across 0
    EXPECT_FALSE(base.ReadyToFire());

    base.turretAngle = base.aimAngle + 0.015f;  // within 0.02: it holds still
    base.Update(1, world.tanks, world.turrets, world.ships, world.factories);
    EXPECT_FLOAT_EQ(base.turretAngle, base.aimAngle + 0.015f);
    // Firing needs both an empty reload timer and a small aiming error. An error of 0.015 is
    // accepted and 0.11 is not; the checks below break one condition at a time.
    EXPECT_TRUE(base.ReadyToFire());
    base.reload = 1;
    EXPECT_FALSE(base.ReadyToFire());
    base.reload = 0;
    base.turretAngle = base.aimAngle + 0.11f;
    EXPECT_FALSE(base.ReadyToFire());
}

}  // namespace
