/*
 * Checks that magnetic towers sum their pull into a force grid that spares their own team, that
 * the grid respects the map's edges or seam, and that tanks are moved by it. The first two tests
 * drive Reset, Add, At and Remove directly, and the last lends the fields to a World whose
 * StepTank reads them. Each test calls Reset with its map before the first Add.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "objects_fixture.h"

namespace {

using objtest::ObjectsTest;
using objtest::SquareMap;

// The last argument is ~team, -3 for team 2 for example, so it is negative and never equals a team
// number.
Turret Tower(GameMap* map, float x, float z, int team) {
    return Turret(map, team, team, x, 0, z, 0, TurretKind::MagneticTower, 0, 0, ~team);
}

TEST_F(ObjectsTest, ATowersFieldPointsAtItAndWeakensWithTheSquareOfTheDistance) {
    auto map = SquareMap(100, false);  // cells from (-50, -50), one per unit
    MagnetFields fields;
    fields.Reset(*map);
    Turret tower = Tower(map.get(), 0, 0, 2);
    fields.Add(*map, tower, 1000);
    // Strength 1000 gives k = 1.5, so the pull is 0.015 at 10 units and 0.00375 at 20. At (1, 1)
    // each component is 1.5 / 5 / 2.236, about 0.134.
    const float k = 1000 * 0.0015f;
    struct Case {
        float x, z;
        math::Vec3 force;
    } cases[] = {
        {10, 0, {-k / 100, 0, 0}},
        {0, -20, {0, 0, k / 400}},
        {1, 1, {-k / 5 / std::sqrt(5.0f), 0, -k / 5 / std::sqrt(5.0f)}},  // d² below 5 counts as 5
        {31, 0, {}},                                                       // outside the patch
    };
    for (const Case& c : cases) {
        for (int team : {0, 7}) {
            const math::Vec3 f = fields.At(*map, team, c.x, c.z);
            EXPECT_NEAR(f.x, c.force.x, 1e-7f) << c.x << " " << c.z;
            EXPECT_NEAR(f.z, c.force.z, 1e-7f) << c.x << " " << c.z;
            EXPECT_EQ(f.y, 0);
        }
        EXPECT_EQ(fields.At(*map, 2, c.x, c.z), math::Vec3()) << "the tower's own team";
    }
    // Off the grid and for no team there is no force.
    EXPECT_EQ(fields.At(*map, 0, -51, 0), math::Vec3());
    // The grid covers -50 up to but not including 50, so z = 50 is already off it.
    EXPECT_EQ(fields.At(*map, 0, 0, 50), math::Vec3());
    EXPECT_EQ(fields.At(*map, 8, 10, 0), math::Vec3());
    EXPECT_EQ(fields.At(*map, 0, std::nanf(""), 0), math::Vec3());

    // A second tower of the team adds to the field; removing the first leaves the second's.
    Turret second = Tower(map.get(), 20, 0, 2);
    fields.Add(*map, second, 1000);
    // Remove gets the same strength as Add did. At x = 10, midway between the towers, the two
    // pulls cancelled; what remains is the second tower's alone, toward +x.
    fields.Remove(*map, tower, 1000);
    EXPECT_NEAR(fields.At(*map, 0, 10, 0).x, k / 100, 1e-6f);
    fields.Remove(*map, second, 1000);
    // Adding and subtracting floats may leave a residue, hence the tolerance instead of an exact
    // zero.
    for (float x = -40; x <= 40; x += 7)
        for (float z = -40; z <= 40; z += 7) EXPECT_NEAR(math::Length(fields.At(*map, 3, x, z)), 0, 1e-6f);
}

TEST_F(ObjectsTest, ATowersFieldStopsAtABoundedMapsEdgeAndGoesOnAcrossTheSeam) {
    for (bool wrap : {false, true}) {
        SCOPED_TRACE(wrap ? "wrap-around" : "bounded");
        auto map = SquareMap(100, wrap);
        MagnetFields fields;
        fields.Reset(*map);
        // From x = 45 the point -45 is 90 units away on the bounded map but only 10 across the
        // seam.
        Turret tower = Tower(map.get(), 45, 0, 0);
        fields.Add(*map, tower, 1000);
        EXPECT_GT(fields.At(*map, 1, 40, 0).x, 0);
        // Across the seam the field points back over it, toward the tower; a bounded map has no
        // far side.
        EXPECT_EQ(fields.At(*map, 1, -45, 0).x < 0, wrap);
        // Together with the check above, this requires exactly 0 on the bounded map.
        EXPECT_FALSE(fields.At(*map, 1, -45, 0).x > 0);
    }
}

TEST_F(ObjectsTest, AMagneticTowersFieldPushesAnEnemyTankAwayAndNotItsOwn) {
    auto map = SquareMap(100, false);
    objtest::World world(*map);
    MagnetFields fields;
    fields.Reset(*map);
    world.fields = &fields;
    Turret& tower = *world.Add(new Turret(Tower(map.get(), 0, 0, 0)));
    // The world's lists and the fields are separate, so the tower has to be added to both.
    fields.Add(*map, tower, currentTuning.settings.MagnetFieldStrength);
    Tank& enemy = *world.Add(new Tank(map.get(), 8, 0, 0, 1, 1, 0));
    Tank& own = *world.Add(new Tank(map.get(), -8, 0, 0, 0, 0, 0));
    for (int step = 0; step < 500; ++step)
        for (Tank* tank : world.tanks) world.StepTank(*tank, 2.4f);
    // StepTank subtracts the field, which points at the tower, so the enemy is driven toward +x.
    EXPECT_GT(enemy.position.x, 20);
    EXPECT_NEAR(enemy.position.z, 0, 1e-4f);
    EXPECT_EQ(own.position, math::Vec3(-8, 1.1f, 0));
}

}  // namespace
