/*
 * Puts single projectiles straight into the game and steps them by hand, to check steering, height
 * above the ground, age limits and the arguments a spawn refuses. Most shots come from Fire, which
 * needs a shooter tank and makes one on first use; the test then advances the shot with the game's
 * UpdateProjectile or the projectile's own Update. No whole game step is run, so a result follows
 * from the shot's kind, its target and the fields around it.
 */
#include <algorithm>
#include <cmath>

#include "rules_fixture.h"

namespace rulestest {
namespace {

class ProjectileTest : public RulesTest {
protected:
    void SetUp() override { UseMap(200, false); }
    Projectile* Fire(int kind, math::Vec3 at, math::Vec3 v, bool guided = false, GameObject* target = nullptr) {
        // The one shooter is reused by later calls and stands in a corner of the 200-unit map,
        // away from shots that start at the origin.
        if (!shooter) shooter = AddTank(0, 0, -90, -90, true);
        return guided ? game.SpawnGuidedProjectile(at, v, kind, 0, 0, shooter, target, shooter->id, 0)
                      : game.SpawnProjectile(at, v, kind, 0, shooter, shooter->id, 0);
    }
    Tank* shooter = nullptr;
};

float GroundSpeed(const math::Vec3& v) { return std::sqrt(v.x * v.x + v.z * v.z); }

TEST_F(ProjectileTest, AnEnemyTowerTurnsCannonShellsWithoutSlowingThemAndLeavesRocketsAlone) {
    Turret* tower = AddTurret(1, 10, 5, TurretKind::MagneticTower);
    // AddTurret lists the tower but does not register its field, so that is done here.
    game.AddMagnetField(tower);
    // This velocity has length 1 (0.36 + 0.64), which is the length checked after the turn.
    Projectile* shell = Fire(Projectile::kCannon, {0, 1, 0}, {0.6f, 0, 0.8f});
    Projectile* rocket = Fire(Projectile::kRocket, {0, 1, 0}, {0.6f, 0, 0.8f});
    for (int i = 0; i < 5; ++i) {
        game.UpdateProjectile(*shell, 1);
        game.UpdateProjectile(*rocket, 1);
    }
    EXPECT_NEAR(math::Length(shell->velocity), 1.0f, 1e-4);
    EXPECT_GT(std::fabs(shell->velocity.x - 0.6f), 1e-3) << "the field turned the shell";
    EXPECT_EQ(rocket->velocity, math::Vec3(0.6f, 0, 0.8f));
}

TEST_F(ProjectileTest, AGuidedMissileSlowsToAGroundSpeedOfAFifthAndSteersToItsTarget) {
    Tank* target = AddTank(1, 1, 50, 0, false);
    Projectile* p = Fire(Projectile::kBaseMissile, {0, 5, 0}, {0, 0, -1.5f}, true, target);
    game.UpdateProjectile(*p, 1);
    EXPECT_NEAR(GroundSpeed(p->velocity), 0.2f, 1e-5);
    // The least distance of the whole flight is kept, since the missile may have passed the target
    // by the last step.
    float closest = 1e9f;
    for (int i = 0; i < 600; ++i) {
        game.UpdateProjectile(*p, 1);
        closest = std::min(closest, GroundSpeed(p->position - target->position));
    }
    EXPECT_LT(closest, 3.0f);
    // Without its target it flies straight on.
    game.ForgetObject(target);
    const math::Vec3 v = p->velocity;
    game.UpdateProjectile(*p, 1);
    EXPECT_EQ(p->velocity, v);
}

TEST_F(ProjectileTest, FlightSkimsTheGroundAndEndsWithAge) {
    Projectile* shell = Fire(Projectile::kCannon, {0, 3, 0}, {0, -0.5f, 0.1f});
    // At half a unit a step, the fall from 3 to 1 takes about four steps; the others check that
    // the shell stays level.
    for (int i = 0; i < 10; ++i) game.UpdateProjectile(*shell, 1);
    EXPECT_EQ(shell->position.y, 1.0f);
    EXPECT_EQ(shell->velocity.y, 0.0f);

    // The limits are exclusive: a flame of age exactly 100 still lives. The nuke shows that 100 is
    // not the limit of every kind.
    struct Case {
        int kind;
        float age;
        bool expired;
    } cases[] = {{Projectile::kFlamethrower, 100, false}, {Projectile::kFlamethrower, 100.01f, true},
                 {Projectile::kCannon, 1000, false},      {Projectile::kCannon, 1000.01f, true},
                 {Projectile::kNuke, 100.01f, false}};
    for (const Case& c : cases) {
        Projectile* p = Fire(c.kind, {0, 1, 0}, {0, 0, 0});
        p->age = c.age;
        EXPECT_EQ(p->IsExpired(), c.expired) << c.kind << " at " << c.age;
    }
}

TEST_F(ProjectileTest, ANukeDivesToItsLimit) {
    Projectile* nuke = Fire(Projectile::kNuke, {0, 5, 0}, {0, 0, -0.01f}, true);
    // The pitch changes by 0.001 a step, so 500 steps would give -0.5 without the stop at -0.4.
    for (int i = 0; i < 200; ++i) nuke->Update(1);
    EXPECT_NEAR(nuke->pitch, -0.2f, 1e-4);
    for (int i = 0; i < 300; ++i) nuke->Update(1);
    EXPECT_EQ(nuke->pitch, -0.4f);
}

TEST_F(ProjectileTest, SpawningRefusesWhatNoWeaponOrColourCanBe) {
    Tank* t = AddTank(0, 0, 0, 0, true);
    EXPECT_EQ(game.SpawnProjectile({0, 1, 0}, {1, 0, 0}, 10, 0, t, 0, 0), nullptr);
    EXPECT_EQ(game.SpawnProjectile({0, 1, 0}, {1, 0, 0}, -1, 0, t, 0, 0), nullptr);
    EXPECT_EQ(game.SpawnProjectile({0, 1, 0}, {1, 0, 0}, 0, 8, t, 0, 0), nullptr);
    EXPECT_EQ(game.SpawnProjectile({0, 1, 0}, {NAN, 0, 0}, 0, 0, t, 0, 0), nullptr);
    EXPECT_EQ(game.SpawnProjectile({0, 1, 0}, {1, 0, 0}, 0, 0, nullptr, 0, 0), nullptr);
    EXPECT_TRUE(game.projectiles.empty());
    Projectile* p = game.SpawnProjectile({0, 1, 0}, {1, 0, 0}, 4, 0, t, 0, 1234);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->id, 1234);
    // 30 is the tank damage of weapon 4 in the fixture's table.
    EXPECT_EQ(p->tankDamage, 30);
    EXPECT_EQ(p->team, t->team);
}

}  // namespace
}  // namespace rulestest
