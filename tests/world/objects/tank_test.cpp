/*
 * Checks a tank from the inside out: its state after construction, one Move with hand-set inputs,
 * single collision calls, and finally whole steps through the test world. The isolated tests set
 * velocity, control, timers and grid cell themselves, because no world step does it for them. The
 * final test lets StepTank do that work and checks that thrust, speed limit, wrapping and walls
 * hold together over a long drive.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "objects_fixture.h"
#include "world/ai/tank_controller.h"

namespace {

using objtest::Box;
using objtest::ObjectsTest;
using objtest::SquareMap;

TEST_F(ObjectsTest, ATankRidesAtItsHeightWithFullHitPoints) {
    Tank tank(nullptr, 10, 7, 20, 3, 1, 0.5f);
    // The height passed in, 7, is not used: the tank is put at 1.1.
    EXPECT_EQ(tank.position, math::Vec3(10, 1.1f, 20));
    EXPECT_EQ(tank.hp, 50);
    EXPECT_EQ(tank.radius, 1.9f);
    EXPECT_EQ(tank.kind, ObjectKind::Tank);
    EXPECT_EQ(tank.owner, 0);
    EXPECT_EQ(tank.heading, 0.5f);
    EXPECT_EQ(tank.colour, 3);
    EXPECT_EQ(tank.team, 1);
    tank.SetMode(2);
    tank.SetMode(3);
    // After mode 2, asking for 3 leaves the mode at 2.
    EXPECT_EQ(tank.GetMode(), 2);

    // Hit at ground height within about 1.55 units.
    EXPECT_TRUE(tank.HitTest(11.5f, 0, 20));
    EXPECT_FALSE(tank.HitTest(11.6f, 0, 20));
}

TEST_F(ObjectsTest, ATankIntegratesItsThrustUnderTheSpeedLimitAndDrag) {
    TankController controller(nullptr, false, nullptr);
    // Healing in the menu stops at half of this, so at 100 hit points.
    controller.lifeValue = 200;
    struct Case {
        const char* name;
        // The limit looks at the horizontal speed alone but scales all three parts. For (0.3, 0.5,
        // 0.4) that speed is 0.5, the factor is 0.15 / 0.5 = 0.3, and the result is (0.09, 0.15,
        // 0.12).
        math::Vec3 velocity, control;
        // A dt of 0 leaves out thrust, drag and movement, so that a case shows one effect alone. A
        // turn of 1 adds 0.01 to the heading per unit of time, taking 6.28 to 6.29 and past the
        // full turn.
        float dt, hp = 50, heading = 0, turn = 0;
        // An open menu heals 0.1 per call whatever dt is, and scales the velocity by 0.8, from 0.1
        // to 0.08. Having dismissed the menu does not stop the healing.
        bool menuOpen = false, menuDismissed = false;
        // Any value but 0 means the tank is waiting: it neither thrusts, moves nor turns, yet its
        // reload goes on, here from 5 to 3 in a step of 2.
        uint32_t respawnTick = 0;
        // The position moves with the velocity before drag is applied. From rest, 2.4 units of
        // thrust at 0.002 give 0.0048, the tank moves 2.4 * 0.0048, and only then is the velocity
        // multiplied by 0.995 to the power 2.4.
        math::Vec3 expectedVelocity, moved;
        // The healing limit is tested before the 0.1 is added, so 99.95 may end at 100.05 while
        // exactly 100 stays.
        float expectedHp = 50, expectedHeading = 0, expectedReload = 2;
    } cases[] = {
        {"one step from rest", {}, {1, 0, 0}, 2.4f, 50, 0, 0, false, false, 0,
         {0.0048f * std::pow(0.995f, 2.4f), 0, 0}, {2.4f * 0.0048f, 0, 0}, 50, 0, 2.6f},
        {"the limit scales the vertical too", {0.3f, 0.5f, 0.4f}, {}, 0, 50, 0, 0, false, false, 0,
         {0.09f, 0.15f, 0.12f}, {}, 50, 0, 5},
        {"waiting at the base", {0.1f, 0, 0}, {1, 0, 0}, 2, 50, 1, 1, false, false, 1, {0.1f, 0, 0}, {}, 50, 1, 3},
        {"healing in the menu", {}, {}, 2.4f, 99.95f, 0, 0, true, false, 0, {}, {}, 100.05f, 0, 2.6f},
        {"healing stops at half the life value", {}, {}, 2.4f, 100, 0, 0, true, true, 0, {}, {}, 100, 0, 2.6f},
        {"every step heals alike, however short", {}, {}, 1.2f, 99.95f, 0, 0, true, true, 0, {}, {}, 100.05f, 0, 3.8f},
        {"and however long", {}, {}, 5, 99.95f, 0, 0, true, true, 0, {}, {}, 100.05f, 0, 0},
        {"held nearly still in the menu", {0.1f, 0, 0}, {}, 0, 50, 0, 0, true, false, 0, {0.08f, 0, 0}, {}, 50.1f, 0, 5},
        {"the heading wraps past 2 pi", {}, {}, 1, 50, 6.28f, 1, false, false, 0, {}, {}, 50, 6.29f - 6.2831853f, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tank tank(nullptr, 0, 0, 0, 0, 0, c.heading);
        tank.controller = &controller;
        tank.velocity = c.velocity;
        tank.control = c.control;
        tank.turn = c.turn;
        tank.hp = c.hp;
        tank.menuOpen = c.menuOpen;
        tank.menuDismissed = c.menuDismissed;
        tank.respawnTick = c.respawnTick;
        tank.reloadTimer = 5;
        tank.Move(c.dt);
        EXPECT_NEAR(tank.velocity.x, c.expectedVelocity.x, 1e-7f);
        EXPECT_NEAR(tank.velocity.y, c.expectedVelocity.y, 1e-7f);
        EXPECT_NEAR(tank.velocity.z, c.expectedVelocity.z, 1e-7f);
        EXPECT_NEAR(tank.position.x, c.moved.x, 1e-7f);
        EXPECT_EQ(tank.position.y, 1.1f);
        EXPECT_NEAR(tank.hp, c.expectedHp, 1e-4f);
        EXPECT_NEAR(tank.heading, c.expectedHeading, 1e-5f);
        EXPECT_NEAR(tank.reloadTimer, c.expectedReload, 1e-6f);
    }
}

TEST_F(ObjectsTest, WallsPushATankBackAndBounceIt) {
    // A post that only the nose probe of a tank at the origin facing -z reaches.
    auto map = SquareMap(100, false, {Box(-0.3f, -3, 0.3f, -1.8f)});
    Tank tank(map.get(), 0, 0, 0, 0, 0, 0);
    // The cell has to match the position before CollideWithMap; nothing else updates it here.
    tank.gridCell = map->CellIndexAt(0, 0);
    tank.velocity = {0.01f, 0, 0};
    tank.CollideWithMap();
    EXPECT_NEAR(tank.position.z, 0.2f, 1e-6f);
    EXPECT_EQ(tank.position.x, 0);
    // The velocity along z was 0, so the bounce is a push of 0.02 away from the wall and not a
    // mere reversal. The sideways part is kept.
    EXPECT_NEAR(tank.velocity.z, 0.02f, 1e-6f);
    EXPECT_EQ(tank.velocity.x, 0.01f);

    // Clear of the wall nothing changes.
    tank.SetPosition(20, 1.1f, 20);
    tank.gridCell = map->CellIndexAt(20, 20);
    const math::Vec3 v = tank.velocity;
    tank.CollideWithMap();
    EXPECT_EQ(tank.velocity, v);
    EXPECT_EQ(tank.position, math::Vec3(20, 1.1f, 20));
}

TEST_F(ObjectsTest, ATankIsPushedOutOfObjectsAndTouchesWhatItsProbesReach) {
    auto map = SquareMap(100, true);
    Mineral nugget(Mineral::AtRest{}, map.get(), nullptr, 49.5f, 0, 0);
    Tank tank(map.get(), -49.5f, 0, 0, 0, 0, 0);  // 1 unit away across the seam
    EXPECT_TRUE(tank.Touches(nugget));
    // Now 4.5 away across the seam, beyond the reach of the probes.
    tank.SetPosition(-46, 1.1f, 0);
    EXPECT_FALSE(tank.Touches(nugget));

    // A turret on its right: the tank moves left, its velocity stays.
    Turret turret(map.get(), 0, 1, 3, 0, 0, 0, TurretKind::Gun, 0, 0, ~1);
    // The centres are 3 apart while the radii of 1.9 and 1.8 add up to 3.7, so the two overlap.
    tank.SetPosition(0, 1.1f, 0);
    tank.velocity = {0.1f, 0, 0};
    tank.CollideWithObjects(turret);
    EXPECT_LT(tank.position.x, 0);
    EXPECT_EQ(tank.velocity, math::Vec3(0.1f, 0, 0));
}

// The tank has 12 units to the seam at x 50 and 6 more from -50 to the wall's face at -44.
TEST_F(ObjectsTest, ATankAcceleratesToItsLimitAndStopsAgainstAWallAcrossTheSeam) {
    // The wall stands just across the seam from where the tank sets off toward it.
    auto map = SquareMap(100, true, {Box(-44, -10, -40, 10)});
    objtest::World world(*map);
    Tank& tank = *world.Add(new Tank(map.get(), 38, 0, 0, 0, 0, 3 * kPi / 2));
    tank.control = {1, 0, 0};
    float topSpeed = 0, lastX = tank.position.x;
    bool crossed = false;
    for (int step = 0; step < 1500; ++step) {
        world.StepTank(tank, 2.4f);
        topSpeed = std::max(topSpeed, std::hypot(tank.velocity.x, tank.velocity.z));
        // A drop in x of more than half the map within one step can only be the wrap from 50 to
        // -50.
        crossed = crossed || tank.position.x < lastX - 50;
        lastX = tank.position.x;
        ASSERT_FALSE(map->IsBlocked(tank.position.x, tank.position.z, tank.gridCell)) << step;
        ASSERT_GE(tank.position.x, -50);
        ASSERT_LE(tank.position.x, 50);
    }
    EXPECT_TRUE(crossed);
    EXPECT_LE(topSpeed, 0.15f);
    // Drag follows the limit, so the speed seen after a step settles near 0.15 * 0.988 = 0.148,
    // just short of the limit.
    EXPECT_GT(topSpeed, 0.14f);
    // Held at the wall's face by its probes, still pressing on (and sliding a little along it).
    EXPECT_GT(tank.position.x, -44 - 2.5f);
    EXPECT_LT(tank.position.x, -44 - 1.5f);
    EXPECT_LT(std::fabs(tank.position.z), 8);
}

}  // namespace
