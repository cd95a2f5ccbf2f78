/*
 * Checks what a projectile strikes, whom it hurts and what its blast does to everything around. A
 * shooter of team 0 waits in a far corner, and At places its projectiles motionless at a chosen
 * point, so a test can call CollideProjectile or AreaDamage without flying the shot there.
 * CollideProjectile returns true when the flight is over, whether or not anything was hurt. The
 * results are read from hit points, killer, scores, object lists and queued events. Kill rewards
 * and captured buildings need a network game, which Host() sets up.
 */
#include <cmath>

#include "net/net_session.h"
#include "rules_fixture.h"

namespace rulestest {
namespace {

class HitsTest : public RulesTest {
protected:
    void SetUp() override {
        UseMap(200, false);
        shooter = AddTank(0, 0, -80, -80, true);
    }
    // A projectile of the shooter's standing still at the point.
    Projectile* At(int kind, float x, float y, float z) {
        // The null check is an EXPECT because the ASSERT macros cannot be used in a function that
        // returns a value.
        Projectile* p = game.SpawnProjectile({x, y, z}, {0, 0, 0}, kind, 0, shooter, shooter->id, 0);
        EXPECT_NE(p, nullptr);
        return p;
    }
    Tank* shooter = nullptr;
};

TEST_F(HitsTest, AShellEndsOnTheFirstTankItReachesButHurtsOnlyAnotherTeam) {
    Tank* enemy = AddTank(1, 1, 10, 0, false);
    // Colour 2 but team 0, like the shooter: it is the team that spares it, not the colour. The
    // shell still ends on it.
    Tank* friendly = AddTank(2, 0, -10, 0, false);
    EXPECT_TRUE(game.CollideProjectile(*At(Projectile::kCannon, 10, 1, 0)));
    EXPECT_FLOAT_EQ(enemy->hp, Tank::kFullHp - 10);
    EXPECT_TRUE(game.CollideProjectile(*At(Projectile::kCannon, -10, 1, 0)));
    EXPECT_FLOAT_EQ(friendly->hp, Tank::kFullHp);
    EXPECT_FALSE(game.CollideProjectile(*At(Projectile::kCannon, 40, 1, 40))) << "nothing there: it flies on";
    // Its firer is never struck.
    EXPECT_FALSE(game.CollideProjectile(*At(Projectile::kCannon, -80, 1, -80)));
}

// Of two tanks the shell reaches, the one listed in the later of the nine cells around it is
// struck (columns outer, rows inner); within one cell, the first listed.
TEST_F(HitsTest, AHitInALaterCellReplacesOneFromAnEarlierCell) {
    const float cell = game.map->SpatialCellSize();
    // The cell border at or just below the middle of the map, counted in whole cells from the low
    // edge. With cells of 30 on this map of 200 it would be floor(3.33) = 3 cells, so -100 + 90 =
    // -10.
    const float seam = game.map->MinX() + cell * std::floor(game.map->MapSize() / cell / 2);
    // The second pass shifts everything by half a cell in z, so the outcome does not hang on where
    // the tanks lie within a row.
    for (float z : {0.0f, 0.5f * cell}) {
        SCOPED_TRACE(z);
        Tank* left = AddTank(1, 1, seam - 0.6f, z, false);
        Tank* right = AddTank(2, 2, seam + 0.6f, z, false);
        game.spatialGrid.Update(*left);
        game.spatialGrid.Update(*right);
        ASSERT_NE(left->gridCell, right->gridCell);
        // The shell sits on the border with a tank 0.6 to each side. The right tank's column is
        // searched later, so its hit replaces the left one's.
        EXPECT_TRUE(game.CollideProjectile(*At(Projectile::kCannon, seam, 1, z)));
        EXPECT_FLOAT_EQ(left->hp, Tank::kFullHp);
        EXPECT_FLOAT_EQ(right->hp, Tank::kFullHp - 10);
        left->SetPosition(seam + 0.3f, 0, z);
        game.spatialGrid.Update(*left);
        ASSERT_EQ(left->gridCell, right->gridCell);
        // The order within the cell is read, not assumed, and decides who is struck. If left comes
        // first it loses 10 and right stays at 10 down; otherwise right is struck again and is 20
        // down.
        const bool leftFirst = game.spatialGrid[left->gridCell].front() == left;
        EXPECT_TRUE(game.CollideProjectile(*At(Projectile::kCannon, seam + 0.1f, 1, z)));
        EXPECT_FLOAT_EQ(left->hp, leftFirst ? Tank::kFullHp - 10 : Tank::kFullHp);
        EXPECT_FLOAT_EQ(right->hp, leftFirst ? Tank::kFullHp - 10 : Tank::kFullHp - 20);
        // This empties the lists, the shooter included, so the next pass needs a new one before At
        // can fire for it.
        game.ClearObjectLists();
        shooter = AddTank(0, 0, -80, -80, true);
    }
}

TEST_F(HitsTest, AFlightEndsOffABoundedMapOrBelowTheGround) {
    EXPECT_TRUE(game.CollideProjectile(*At(Projectile::kCannon, 100.5f, 1, 0)));
    EXPECT_TRUE(game.CollideProjectile(*At(Projectile::kCannon, 0, 1, -100.5f)));
    // Spawned above the ground and then lowered, so that only its height can end the flight.
    Projectile* low = At(Projectile::kCannon, 0, 1, 0);
    low->SetPosition(0, -0.5f, 0);
    EXPECT_TRUE(game.CollideProjectile(*low));
}

TEST_F(HitsTest, BlastDamageFallsOffWithTheSquaredDistance) {
    struct Case {
        float d;  // squared distance from the blast
        // The numbers fit full damage up to a squared distance of 50, fading evenly to nothing at
        // 200, the reach passed below. At 162.5 that is 100 * (200 - 162.5) / 150 = 25, which
        // leaves 75; at 225 nothing is lost.
        int hp;   // left of 100, with 100 building damage
    } cases[] = {{25, 0}, {49, 0}, {125, 50}, {162.5f, 75}, {225, 100}};
    std::vector<Turret*> turrets;
    float angle = 0;
    for (const Case& c : cases) {
        const float r = std::sqrt(c.d);
        turrets.push_back(AddTurret(1, r * std::cos(angle), r * std::sin(angle)));
        // Turning 1.2 radians each time spreads the turrets round the blast without changing their
        // distances from it.
        angle += 1.2f;
    }
    // At a squared distance of 9 it would take the full damage if its team did not spare it.
    Turret* own = AddTurret(0, 0, 3);
    Projectile* rocket = At(Projectile::kRocket, 0, 0, 0);
    game.AreaDamage(*rocket, nullptr, 200);
    for (size_t i = 0; i < turrets.size(); ++i)
        EXPECT_NEAR(turrets[i]->hp, cases[i].hp, 1) << "squared distance " << cases[i].d;
    EXPECT_EQ(own->hp, 100) << "a rocket spares its own team";
    EXPECT_EQ(turrets[0]->killer, shooter->id);
}

TEST_F(HitsTest, ARocketBlastsOnlyWhenItStrikesAndANukeAlwaysAndEveryTeam) {
    Turret* enemy = AddTurret(1, 8, 0);
    Turret* own = AddTurret(0, -8, 0);
    Tank* inBase = AddTank(3, 0, 0, 8, true);
    // The open menu is what marks the tank as sheltered here; no base is placed.
    inBase->menuOpen = true;
    Projectile* rocket = At(Projectile::kRocket, 0, 1, 0);
    // At this age the flight ends without a strike. The rocket then goes without a blast, while
    // the nuke below, equally old, brings down both turrets.
    rocket->age = 1001;
    EXPECT_TRUE(game.CollideProjectile(*rocket));
    EXPECT_EQ(enemy->hp, 100);

    Projectile* nuke = At(Projectile::kNuke, 0, 1, 0);
    nuke->age = 1001;
    EXPECT_TRUE(game.CollideProjectile(*nuke));
    EXPECT_LT(enemy->hp, 1);
    EXPECT_LT(own->hp, 1);
    EXPECT_FLOAT_EQ(inBase->hp, Tank::kFullHp) << "a tank in its base is spared";
}

TEST_F(HitsTest, ARocketStrikingATankHurtsItOnceAndBlastsTheRest) {
    Tank* struck = AddTank(1, 1, 10, 0, false);
    Tank* near = AddTank(2, 2, 10, 6, false);
    EXPECT_TRUE(game.CollideProjectile(*At(Projectile::kRocket, 10, 1, 0)));
    // Exactly 30: the tank struck directly takes nothing more from the blast that hurts its
    // neighbour.
    EXPECT_FLOAT_EQ(struck->hp, Tank::kFullHp - 30);
    EXPECT_LT(near->hp, Tank::kFullHp);
}

TEST_F(HitsTest, ACrateInABlastExplodesWhateverItsTeam) {
    game.SpawnCrate(currentTuning.weapons[4], 5, 0, 0);
    game.SpawnCrate(currentTuning.weapons[4], 40, 0, 0);
    const size_t bursts = game.particles.size();
    // The squared distances are 25 and 1600 against a reach of 200, so only the nearer crate goes,
    // adding one particle system.
    game.AreaDamage(*At(Projectile::kRocket, 0, 0, 0), nullptr, 200);
    ASSERT_EQ(game.crates.size(), 1u);
    EXPECT_EQ(game.crates.front()->position.x, 40);
    EXPECT_EQ(game.particles.size(), bursts + 1);
}

TEST_F(HitsTest, KillRewardsComeOnlyInNetworkGames) {
    // Offline has to come first, since the session that Host() makes stays for the rest of the
    // test.
    for (bool networked : {false, true}) {
        if (networked) Host();
        game.score = {};
        Tank* victim = AddTank(1, 1, 20, 20, false);
        // Less than the 10 a shell takes, so one hit kills.
        victim->hp = 5;
        game.CollideProjectile(*At(Projectile::kCannon, 20, 1, 20));
        EXPECT_LE(victim->hp, 0);
        EXPECT_EQ(victim->killer, shooter->id);
        EXPECT_EQ(game.score[size_t(shooter->id)], networked ? 200 : 0);
        EXPECT_EQ(game.score[size_t(victim->id)], networked ? -10 : 0);
        // Revived and moved off the spot, to z 60 and then 70, so the next pass's shell meets only
        // its own victim.
        victim->hp = Tank::kFullHp;
        victim->SetPosition(60, 1, 60 + 10 * float(networked));
    }
    // One event for two kills: only the second happened in a network game.
    ASSERT_EQ(game.session->eventsToAllUnreliable.size(), 1u);
    EXPECT_EQ(game.session->eventsToAllUnreliable[0]->words[0], 19);
}

TEST_F(HitsTest, ANetworkGameCapturesTheBuildingsItShootsDown) {
    NetSession& session = Host();
    Base* base = AddBase(1, 0, 40);
    Factory* factory = AddFactory(1, 40, 0);
    base->hp = 15;
    factory->hp = 15;
    game.AreaDamage(*At(Projectile::kRocket, 0, 0, 40), nullptr, 200);
    game.AreaDamage(*At(Projectile::kRocket, 40, 0, 0), nullptr, 200);
    // The fallen building stays listed until the next step, with the captured one added behind it,
    // so back() is the new one.
    ASSERT_EQ(game.bases.size(), 2u);
    ASSERT_EQ(game.factories.size(), 2u);
    Base* captured = game.bases.back();
    Factory* taken = game.factories.back();
    for (GameObject* o : {static_cast<GameObject*>(captured), static_cast<GameObject*>(taken)}) {
        EXPECT_EQ(o->team, shooter->team);
        EXPECT_EQ(o->colour, shooter->colour);
        EXPECT_EQ(o->owner, shooter->id);
        EXPECT_FLOAT_EQ(o->position.y, -20) << "it rises out of the ground";
    }
    EXPECT_EQ(captured->hp, 1000);
    EXPECT_EQ(taken->hp, 500);
    EXPECT_EQ(game.score[size_t(shooter->id)], 1000 + 400);

    // The step removes the old buildings and keeps the new.
    game.Step(1);
    ASSERT_EQ(game.bases.size(), 1u);
    EXPECT_EQ(game.bases.front(), captured);
    ASSERT_EQ(game.factories.size(), 1u);
    EXPECT_EQ(game.factories.front(), taken);
    // The codes are looked for anywhere in the queue, so the test does not depend on their order
    // or on other events.
    std::vector<int> codes;
    for (const NetEvent* e : session.eventsToAll) codes.push_back(e->words[0]);
    EXPECT_NE(std::find(codes.begin(), codes.end(), 13), codes.end());
    EXPECT_NE(std::find(codes.begin(), codes.end(), 14), codes.end());
}

TEST_F(HitsTest, ABuildingAlreadyDownIsNotCapturedAgainByALaterBlast) {
    Host();
    Base* base = AddBase(1, 0, 40);
    base->hp = 15;
    game.AreaDamage(*At(Projectile::kRocket, 0, 0, 40), nullptr, 200);
    // No step has run, so the fallen base is still listed when the nuke goes off. A count of 2,
    // the old and the captured, shows that no third was made.
    game.AreaDamage(*At(Projectile::kNuke, 0, 0, 40), nullptr, 1000);
    EXPECT_EQ(game.bases.size(), 2u);
}

}  // namespace
}  // namespace rulestest
