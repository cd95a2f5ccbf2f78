/*
 * Runs whole game steps and checks how their rules work together: movement, hits, deaths, drops,
 * respawns, crates, ship building and the end of a round. SetUp starts a round at the current tick
 * on a map with one wall and no crate weapons, so crates appear only where a test asks for them.
 * Tests bring an event about by setting hp, timers or countdowns directly and then stepping. They
 * read the outcome from the game's lists, the spatial grid and the events queued for clients.
 */
#include <algorithm>
#include <cmath>
#include <set>

#include "net/net_session.h"
#include "rules_fixture.h"
#include "world/ai/tank_controller.h"

namespace rulestest {
namespace {

class WorldStepTest : public RulesTest {
protected:
    void SetUp() override {
        UseMap(200, false, {Box(60, -5, 70, 5)});
        map->options.crateWeapons.clear();
        game.state = GameState::Playing;
        game.roundStartTick = clock.Ticks();
    }
    void Steps(int n, float dt = 1) {
        for (int i = 0; i < n; ++i) game.Step(dt);
    }
    // Counts entries over all cells, so an object left behind in an old cell would be counted
    // twice. A count of 1 thus also shows that the object is listed once.
    size_t Listed(ObjectKind kind) const {
        size_t n = 0;
        for (int c = 0; c < game.spatialGrid.CellCount(); ++c)
            n += size_t(std::count_if(game.spatialGrid[c].begin(), game.spatialGrid[c].end(),
                                      [&](const GameObject* o) { return o->kind == kind; }));
        return n;
    }
};

TEST_F(WorldStepTest, AShotFiredTravelsHitsATankAndDoesDamage) {
    Tank* shooter = AddTank(0, 0, 0, 0, true);
    Tank* target = AddTank(1, 1, 0, -20, true);
    Input(*shooter).fire = 1;
    game.UpdateTanks(1);
    ASSERT_EQ(game.projectiles.size(), 1u);
    const float z0 = game.projectiles.front()->position.z;
    game.Step(1);
    ASSERT_EQ(game.projectiles.size(), 1u);
    EXPECT_LT(game.projectiles.front()->position.z, z0);
    // The shot covers the 18 or so units to the target at speed 1. Thirty steps are enough for
    // that and end before the reload of 75 lets the held trigger fire again.
    Steps(30);
    EXPECT_TRUE(game.projectiles.empty());
    EXPECT_FLOAT_EQ(target->hp, Tank::kFullHp - 10);
}

TEST_F(WorldStepTest, AStepAdvancesEveryObjectAndDeletesTheDead) {
    Tank* tank = AddTank(0, 0, 0, 0, true);
    tank->control = {1, 0, 0};
    Ship* ship = AddShip(0, -40, 40);
    // Objects with no hp are placed beside living ones of the same kind, to show that the step
    // removes just the dead.
    AddShip(1, 40, 40)->hp = 0;
    AddTurret(1, -40, -40)->hp = 0;
    Factory* factory = AddFactory(0, 40, -40);
    AddFactory(1, -40, 0)->hp = 0;
    Crate* crate = game.SpawnCrate(currentTuning.weapons[5], 20, -10, 20);
    const math::Vec3 shipAt = ship->position;
    const float countdown = factory->countdown;

    game.Step(2);
    EXPECT_GT(tank->position.x, 0);
    // A crate starts below the ground and rises.
    EXPECT_GT(crate->position.y, -10);
    EXPECT_LT(factory->countdown, countdown);
    EXPECT_EQ(game.ships.size(), 1u);
    EXPECT_TRUE(game.turrets.empty());
    EXPECT_EQ(game.factories.size(), 1u);
    EXPECT_EQ(game.minerals.size(), 2u + 9u) << "a turret drops 2 nuggets and a factory 9";
    EXPECT_EQ(Listed(ObjectKind::Turret), 0u);
    EXPECT_EQ(Listed(ObjectKind::Ship), 1u);
    EXPECT_EQ(Listed(ObjectKind::Factory), 1u);

    Steps(100);
    EXPECT_NE(ship->position, shipAt);
    // The dropped nuggets have fallen and lie in the grid.
    EXPECT_EQ(Listed(ObjectKind::Mineral), 11u);
}

TEST_F(WorldStepTest, ATankPickingUpANuggetGainsGold) {
    Tank* tank = AddTank(0, 0, 0, 0, true);
    // Within the tank's reach at its muzzle distance, while the other nugget is far off and must
    // stay in both the list and the grid.
    AddNugget(0, -1.9f);
    AddNugget(30, 30);
    game.Step(1);
    EXPECT_EQ(tank->controller->gold, 1);
    EXPECT_EQ(game.minerals.size(), 1u);
    EXPECT_EQ(Listed(ObjectKind::Mineral), 1u);
}

TEST_F(WorldStepTest, ADestroyedTankRespawnsFromItsBase) {
    AddBase(0, 30, 30);
    Tank* tank = AddTank(0, 0, 0, 0, true);
    tank->hp = 0;
    game.Step(1);
    ASSERT_EQ(game.tanks.size(), 1u);
    // The same Tank object is moved to its base, so the pointer stays valid after the death.
    EXPECT_EQ(tank->position.x, 30);
    EXPECT_EQ(tank->position.z, 30);
    EXPECT_EQ(tank->hp, 1);
    EXPECT_TRUE(tank->menuOpen);
    // The delay is in seconds and ticks are in milliseconds.
    EXPECT_EQ(tank->respawnTick, clock.Ticks() + uint32_t(map->respawnDelay) * 1000);
}

TEST_F(WorldStepTest, ATankLostInACampaignMissionThatNamesItsColourEndsTheMission) {
    game.campaignLevel = 1;
    map->campaign.loseCondition = kLoseGreenShip;
    // With a base standing, the tank would normally respawn, so its removal comes from the
    // mission's condition.
    AddBase(0, 30, 30);
    Tank* tank = AddTank(0, 0, 0, 0, true);
    // Kept because the tank is deleted in the step, while its controller lives on with a null
    // tank.
    TankController* controller = tank->controller;
    game.localTank = tank;
    tank->hp = 0;
    game.Step(1);
    EXPECT_TRUE(game.tanks.empty());
    EXPECT_EQ(controller->tank, nullptr);
    EXPECT_EQ(game.localTank, nullptr);
    EXPECT_EQ(game.state, GameState::MissionEnding);
    EXPECT_FALSE(game.missionWon);
}

TEST_F(WorldStepTest, OfflineATeamWithoutABaseIsOut) {
    AddBase(0, -60, -60);
    AddTank(0, 0, -50, -50, true);
    AddBase(1, 60, 60)->hp = 0;
    AddTank(1, 1, 50, 50, false);
    AddTurret(1, 30, 60);
    AddFactory(1, 60, 30);
    game.Step(1);
    EXPECT_EQ(game.bases.size(), 1u);
    ASSERT_EQ(game.tanks.size(), 1u);
    EXPECT_EQ(game.tanks[0]->team, 0);
    EXPECT_EQ(game.controllers.size(), 2u) << "the controllers stay";
    EXPECT_TRUE(game.factories.empty());
    // The 25 nuggets are the base's own. The factory goes along with its team and drops none of
    // the 9 it would leave when shot down.
    EXPECT_EQ(game.minerals.size(), 25u) << "only the base was shot down";
    // The turret goes one step later than the tank and the factory, again without its 2 nuggets.
    game.Step(1);
    EXPECT_TRUE(game.turrets.empty());
    EXPECT_EQ(game.minerals.size(), 25u);
    EXPECT_EQ(game.state, GameState::Playing);
}

TEST_F(WorldStepTest, LosingTheLastHumanTanksBaseEndsTheRound) {
    // The lost base belongs to the only human tank, so the round ends although the other team
    // still stands.
    AddBase(0, -60, -60)->hp = 0;
    AddTank(0, 0, -50, -50, true);
    AddBase(1, 60, 60);
    AddTank(1, 1, 50, 50, false);
    game.Step(1);
    EXPECT_EQ(game.state, GameState::MissionEnding);
    EXPECT_FALSE(game.missionWon);
    EXPECT_EQ(game.stateChangeTick, clock.Ticks());
}

TEST_F(WorldStepTest, CratesComeAtIntervalsOnlyFromAMapThatListsThem) {
    map->startPositionCount = 4;
    game.Step(1);
    EXPECT_TRUE(game.crates.empty());
    // The countdown runs on below zero while the map lists no weapons, so a crate is due in the
    // first step after they are added.
    EXPECT_LT(game.crateCountdown, 0);
    map->options.crateWeapons = {5, 4};
    game.Step(1);
    ASSERT_EQ(game.crates.size(), 1u);
    const Crate& c = *game.crates.front();
    EXPECT_TRUE(c.weapon.kind == 5 || c.weapon.kind == 4);
    EXPECT_NEAR(c.position.y, -10, 0.1) << "it starts below the ground";
    EXPECT_TRUE(game.IsFreeCircle(c.position.x, 0, c.position.z, 2));
    // With an interval of 1000 and four start positions, the next wait falls between 500 and 750.
    EXPECT_GE(game.crateCountdown, 500);
    EXPECT_LE(game.crateCountdown, 750);
}

TEST_F(WorldStepTest, AMapWithNoRoomForACrateTriesAgainInTheNextStep) {
    UseMap(100, false, {Box(-60, -60, 60, 60)});  // one wall over all of it
    // UseMap has built a new map, so the list cleared in SetUp does not apply to it.
    map->options.crateWeapons = {5};
    game.crateCountdown = 0;
    Steps(3);
    EXPECT_TRUE(game.crates.empty());
    // A failed attempt does not restart the countdown, otherwise a whole interval would pass
    // before the next one.
    EXPECT_LT(game.crateCountdown, 0) << "still due";
}

TEST_F(WorldStepTest, AVolcanoThrowsGoldOnlyWithinTheTimeLimit) {
    Volcano* v = new Volcano(map.get(), nullptr, 0, 0, 0, 0);
    game.volcanoes.push_back(v);
    game.spatialGrid.Insert(*v);
    map->options.timeLimit = 60;
    // The limit of 60 seconds is inclusive: at 60001 ms the volcano stays quiet though its timer
    // has run out, and at exactly 60000 ms it still throws.
    game.roundStartTick = clock.Ticks() - 60001;
    v->eruptionTimer = 0;
    game.Step(1);
    EXPECT_TRUE(game.minerals.empty());
    game.roundStartTick = clock.Ticks() - 60000;
    game.Step(1);
    ASSERT_EQ(game.minerals.size(), 1u);
    EXPECT_EQ(game.minerals.front()->source, v);
    EXPECT_EQ(v->goldCount, 1);
    EXPECT_GT(v->eruptionTimer, 0) << "re-armed";
}

TEST_F(WorldStepTest, ANuggetLandingInAWallIsLost) {
    NetSession& session = Host();
    Volcano* v = new Volcano(map.get(), nullptr, 0, 0, 0, 0);
    // Keeps the volcano from erupting during the 500 steps, so that its count concerns this nugget
    // alone.
    v->eruptionTimer = 1e9f;
    game.volcanoes.push_back(v);
    // Placed above the wall, which spans x 60 to 70 and z -5 to 5.
    auto* m = new Mineral(Mineral::AtRest{}, map.get(), nullptr, 65, 3, 0);
    m->source = v;
    v->goldCount = 1;
    game.minerals.push_back(m);
    // The nugget is deleted when it lands, so its id is saved for finding the event.
    const int id = m->id;
    Steps(500);
    EXPECT_TRUE(game.minerals.empty());
    EXPECT_EQ(v->goldCount, 0);
    const auto lost = std::find_if(session.eventsToAll.begin(), session.eventsToAll.end(),
                                   [&](const NetEvent* e) { return e->words[0] == 9 && e->words[2] == id; });
    EXPECT_NE(lost, session.eventsToAll.end());
}

TEST_F(WorldStepTest, TurretsAndBasesFireAtAnEnemyInRange) {
    AddTurret(1, 0, 30);
    AddBase(1, 0, -30);
    // Turret and base are both about 36 units away (20 across, 30 along), inside their ranges of
    // 60 and 50.
    Tank* tank = AddTank(0, 0, 20, 0, true);
    std::set<int> kinds;
    for (int i = 0; i < 1500 && kinds.size() < 2; ++i) {
        // Position and hp are restored before each step, so the tank is neither pushed out of
        // range nor killed before both have fired.
        tank->SetPosition(20, Tank::kRideHeight, 0);
        tank->hp = Tank::kFullHp;
        game.Step(1);
        for (const Projectile* p : game.projectiles) {
            kinds.insert(p->weaponKind);
            if (p->weaponKind == Projectile::kBaseMissile) {
                EXPECT_EQ(p->target, tank);
            }
        }
    }
    EXPECT_EQ(kinds, (std::set<int>{Projectile::kTurretGun, Projectile::kBaseMissile}));
}

TEST_F(WorldStepTest, ABaseMissileAtATargetRightBelowItsLaunchPointLeavesLevel) {
    NetSession& session = Host();
    Base* base = AddBase(1, 0, -30);
    // Right under the launch point, 3 units out at angle 0.
    Turret* target = AddTurret(0, 0, -27);
    base->turretAngle = 0;
    base->target = target;
    // The long rescan time keeps the base on the target set here, and a reload of 0 makes it fire
    // in this step.
    base->rescanTimer = 1e9f;
    base->reload = 0;
    game.Step(1);
    // The missile strikes at once; what was fired is in the event for the clients.
    const auto fired = std::find_if(session.eventsToAll.begin(), session.eventsToAll.end(), [](const NetEvent* e) {
        return e->words[0] == int32_t(NetEventCode::GuidedProjectileFired) && e->Int(40) == Projectile::kBaseMissile;
    });
    ASSERT_NE(fired, session.eventsToAll.end());
    const NetEvent& e = **fired;
    // With no horizontal distance to the target there is no direction to normalise. The event must
    // still hold finite numbers: no sideways or vertical speed, and the full weapon speed along z.
    EXPECT_EQ(e.Float(16), 0);
    EXPECT_EQ(e.Float(20), 0);
    EXPECT_EQ(e.Float(24), currentTuning.weapons[Projectile::kBaseMissile].speed);
}

TEST_F(WorldStepTest, AColourHasAtMostAHundredShips) {
    // Ten to a row and 8 units apart, which leaves the colour one short of its limit.
    for (int i = 0; i < 99; ++i) AddShip(1, -90 + float(i % 10) * 8, -90 + float(i / 10) * 8);
    Factory* first = AddFactory(1, 40, 40);
    Factory* second = AddFactory(1, 40, -40);
    first->countdown = second->countdown = 0;
    game.Step(1);
    EXPECT_EQ(game.ships.size(), 100u);
    EXPECT_FALSE(first->ready);
    // Both factories are due in the same step, but the first takes the last place. The second
    // stays ready instead of starting a new countdown.
    EXPECT_TRUE(second->ready);
    const Ship& built = *game.ships.back();
    EXPECT_EQ(built.colour, 1);
    EXPECT_EQ(built.hp, 30);
    EXPECT_FLOAT_EQ(built.speed, 0.03f);
}

}  // namespace
}  // namespace rulestest
