/*
 * Drives turrets through the same steps as the game: Update picks a target from the object lists
 * and turns toward it, CanFire tells when the aim is close enough, and ResetReload starts the rest
 * after a shot. The tests build the turret, place enemies of team 1 around it and call Update by
 * hand, so that every delay can be worked out from rates and distances. Magnetic towers go through
 * the same Update but only spin.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "objects_fixture.h"

namespace {

using objtest::ObjectsTest;
using objtest::Placed;
using objtest::SquareMap;
using K = ObjectKind;

void UpdateIn(Turret& turret, objtest::World& w, float dt) {
    turret.Update(dt, w.tanks, w.turrets, w.bases, w.factories, w.ships);
}

TEST_F(ObjectsTest, ATurretTakesItsPlaceLevelsAndHitPointsFromItsKind) {
    auto map = SquareMap(200, true);
    Turret gun(map.get(), 3, 1, 101, 0, -105, 7, TurretKind::Gun, 1, 1, 2);
    // The map runs from -100 to 100, so 101 becomes 101 - 200 = -99 and -105 becomes 95. The angle
    // is reduced in the same way, from 7 to about 0.717.
    EXPECT_EQ(gun.position, math::Vec3(-99, 0, 95));  // brought into the map across the seam
    EXPECT_FLOAT_EQ(gun.turretAngle, 7 - kTwoPi);
    EXPECT_EQ(gun.aimAngle, gun.turretAngle);
    EXPECT_EQ(gun.kind, ObjectKind::Turret);
    EXPECT_EQ(gun.hp, 200);
    EXPECT_EQ(gun.fullReload, 150);  // half the turret weapon's reload at firepower 1
    EXPECT_EQ(gun.range, 60);
    EXPECT_EQ(gun.threat, 1.0f);
    EXPECT_EQ(gun.radius, 1.8f);
    // The box reaches 4 from the centre on x and z, well beyond the radius of 1.8.
    EXPECT_EQ(gun.boxMax, math::Vec3(-95, 0, 99));
    EXPECT_EQ(gun.owner, 2);

    // Levels from a record are held to what exists.
    Turret odd(map.get(), 0, 0, 0, 0, 0, 0, TurretKind::Gun, 7, -3, 0);
    EXPECT_EQ(odd.armourLevel, 1);
    EXPECT_EQ(odd.firepowerLevel, 0);
    EXPECT_EQ(odd.fullReload, 300);

    Turret tower(map.get(), 0, 0, 0, 0, 0, 0, TurretKind::MagneticTower, 0, 0, 0);
    EXPECT_EQ(tower.hp, 150);
    EXPECT_EQ(tower.threat, 0.2f);
}

// The groups are searched in a fixed order: tanks, gun turrets, ships, factories, bases, magnetic
// towers. Distance counts only within a group, so a tank at 50 wins over a turret at 5. The range
// is strict: at exactly 60 a tank is out.
TEST_F(ObjectsTest, ATurretAimsAtTheNearestVisibleEnemyOfTheFirstGroupThatHasOne) {
    auto map = SquareMap(200, false);
    struct Case {
        const char* name;
        std::vector<Placed> objects;
        // Index into objects of the expected target, or -1 for none.
        int target;
    } cases[] = {
        {"an enemy tank in range beats a nearer turret", {{K::Turret, 5, 0, 1}, {K::Tank, 50, 0, 1}}, 1},
        {"a target on the turret itself is never chosen", {{K::Tank, 0, 0, 1}}, -1},
        {"a tank in its menu is skipped", {{K::Tank, 10, 0, 1, true}}, -1},
        {"gun turrets before ships", {{K::Ship, 10, 0, 1}, {K::Turret, 40, 0, 1}}, 1},
        {"ships before factories", {{K::Factory, 20, 0, 1}, {K::Ship, 40, 0, 1}}, 1},
        {"factories before bases", {{K::Base, 20, 0, 1}, {K::Factory, 40, 0, 1}}, 1},
        {"bases before magnetic towers",
         {{K::Turret, 10, 0, 1, false, TurretKind::MagneticTower}, {K::Base, 40, 0, 1}}, 1},
        {"a magnetic tower last", {{K::Turret, 40, 0, 1, false, TurretKind::MagneticTower}}, 0},
        {"never a bare turret base", {{K::Turret, 10, 0, 1, false, TurretKind::BareBase}}, -1},
        {"own team is skipped", {{K::Tank, 10, 0, 0}}, -1},
        {"out of range", {{K::Tank, 60, 0, 1}}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        objtest::World world(*map);
        std::vector<GameObject*> placed;
        // Place sorts the objects into lists by kind, so the pointers are kept here in the order
        // of the case for the index to fit.
        for (const Placed& p : c.objects) placed.push_back(world.Place(p));
        Turret turret(map.get(), 0, 0, 0, 0, 0, 0, TurretKind::Gun, 0, 0, ~0);
        UpdateIn(turret, world, 1);
        EXPECT_EQ(turret.target, c.target < 0 ? nullptr : placed[size_t(c.target)]);
    }
}

// The near turret does not turn while it rises, so the two delays add up: 6 / 0.013 = 462 for the
// climb and (pi / 2 - 0.1) / 0.003 = 490 for the turn, about 952 updates in all. The far turret's
// enemy is 60.5 away, half a unit beyond its range.
TEST_F(ObjectsTest, ATurretTurnsOntoATargetInRangeAndIgnoresOneOutOfRange) {
    auto map = SquareMap(300, false);
    objtest::World world(*map);
    // Built 6 below the ground facing +z; the enemy tank stands in range at +x.
    Turret& near = *world.Add(new Turret(map.get(), 0, 0, 0, -6, 0, 0, TurretKind::Gun, 0, 0, 0));
    world.Place({K::Tank, 59, 0, 1});
    // Far from everything, another turret with an enemy tank just out of its range.
    Turret& far = *world.Add(new Turret(map.get(), 0, 0, -100, 0, 80, 0, TurretKind::Gun, 0, 0, 0));
    world.Place({K::Tank, -100, 140.5f, 1});

    int firedAt = -1;
    for (int t = 1; t <= 1200 && firedAt < 0; ++t) {
        UpdateIn(near, world, 1);
        UpdateIn(far, world, 1);
        if (near.CanFire()) firedAt = t;
        ASSERT_EQ(far.target, nullptr);
    }
    // 6 / 0.013 to rise, then nearly a quarter turn at 0.003 a unit: it fires within 0.1.
    const float rise = 6 / 0.013f, turn = (kPi / 2 - 0.1f) / 0.003f;
    EXPECT_NEAR(firedAt, rise + turn, 3);
    EXPECT_EQ(near.target, world.tanks[0]);
    // The turret fires on the first update that brings it within 0.1 of the aim, so it may be past
    // that point by up to one step of 0.003.
    EXPECT_NEAR(near.turretAngle, kPi / 2 - 0.1f, 0.004f);
    EXPECT_EQ(far.turretAngle, 0);
    EXPECT_FALSE(far.CanFire());

    // After a shot the turret rests for a fifth of its reload: no search, no turn.
    near.ResetReload();
    near.target = nullptr;
    // With no target and the search due at once, only the rest after the shot can hold the turret
    // back. A fifth of the reload of 300 is 60, so 59 updates change nothing and the 60th finds
    // the tank.
    near.rescanTimer = 0;
    const float before = near.turretAngle;
    for (int t = 0; t < 59; ++t) UpdateIn(near, world, 1);
    EXPECT_EQ(near.target, nullptr);
    EXPECT_EQ(near.turretAngle, before);
    UpdateIn(near, world, 1);
    EXPECT_EQ(near.target, world.tanks[0]);
}

// The spread is renewed by CanFire itself when it succeeds: the loop calls neither Update nor
// ResetReload, yet the values differ. Calling it twice for one shot would therefore change the
// aim.
TEST_F(ObjectsTest, EachShotDrawsANewSpreadWithinItsLimit) {
    auto map = SquareMap(200, false);
    objtest::World world(*map);
    Turret turret(map.get(), 0, 0, 0, 0, 0, kPi / 2, TurretKind::Gun, 0, 0, 0);
    world.Place({K::Tank, 30, 0, 1});
    UpdateIn(turret, world, 1);
    std::vector<float> spreads;
    for (int shot = 0; shot < 20; ++shot) {
        ASSERT_TRUE(turret.CanFire());
        spreads.push_back(turret.spread);
        // Puts the turret straight onto its present aim, so that the next CanFire succeeds without
        // waiting for a turn.
        turret.turretAngle = turret.aimAngle;
    }
    for (float s : spreads) EXPECT_LE(std::fabs(s), 0.15f);
    EXPECT_NE(spreads[0], spreads[1]);
    // The spread lies between -0.15 and 0.15, a width of 0.3. Twenty draws should cover more than
    // 0.2 of it, which rules out values bunched on one side.
    EXPECT_GT(*std::max_element(spreads.begin(), spreads.end()) - *std::min_element(spreads.begin(), spreads.end()),
              0.2f);
}

// The enemy tank at 10 is well within a gun's range, so the missing target comes from the kind of
// turret and not from the distance.
TEST_F(ObjectsTest, AMagneticTowerOnlySpins) {
    auto map = SquareMap(200, false);
    objtest::World world(*map);
    world.Place({K::Tank, 10, 0, 1});
    Turret tower(map.get(), 0, 0, 0, 0, 0, 6.28f, TurretKind::MagneticTower, 0, 0, 0);
    for (int t = 0; t < 10; ++t) UpdateIn(tower, world, 1);
    EXPECT_EQ(tower.target, nullptr);
    EXPECT_FALSE(tower.CanFire());
    // 0.03 turned, and kept within a turn.
    EXPECT_NEAR(tower.turretAngle, 6.28f + 0.03f - kTwoPi, 1e-4f);
}

}  // namespace
