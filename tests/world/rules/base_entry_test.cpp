/*
 * Checks what a base does for a tank that stands in it and where a destroyed tank comes back. Most
 * tests put a tank and bases on a map, call UpdateBaseDoors or RespawnTank directly, and read the
 * tank's menu, base, position and respawn time. No world step runs in between, so each result
 * comes from the call just made. Tests that look at network events take the session from Host()
 * first.
 */
#include "net/net_session.h"
#include "rules_fixture.h"
#include "world/ai/tank_controller.h"

namespace rulestest {
namespace {

class BaseEntryTest : public RulesTest {
protected:
    void SetUp() override { UseMap(200, false); }
};

TEST_F(BaseEntryTest, InsideAFriendlyBaseTheMenuOpensAtTheFirstEnabledEntry) {
    Base* base = AddBase(0, 0, 0);
    Tank* t = AddTank(0, 0, 0, 0, true);
    // Entries 2 and 1 disabled, 2 leading to 1 and 1 to 3.
    game.upgradeMenu[2].next = 1;
    // The search for an entry starts at 2 and follows next: 2 to 1 to 3, so the cursor must end on
    // 3.
    game.upgradeMenu[1].next = 3;
    game.upgradeMenu[3].enabled = true;
    struct Case {
        float x;
        bool inside;
    } cases[] = {{-4, true}, {-4.01f, false}, {4, true}, {4.01f, false}};
    // The limit is inclusive: 4 units from the centre is inside, 4.01 is out. One tank serves all
    // four cases, so the outside ones also show that the call closes the menu and sets the cursor
    // back to 0.
    for (const Case& c : cases) {
        t->SetPosition(c.x, 1.1f, 0);
        game.UpdateBaseDoors(*t);
        EXPECT_EQ(t->menuOpen, c.inside) << c.x;
        EXPECT_EQ(t->controller->upgradeCursor, c.inside ? 3 : 0) << c.x;
        EXPECT_EQ(t->base, c.inside ? base : nullptr) << c.x;
        // Cleared by hand, so that a base left from an inside case cannot fail the outside case
        // after it.
        t->base = nullptr;
    }
}

TEST_F(BaseEntryTest, ADismissedMenuStaysClosedUntilTheTankLeaves) {
    NetSession& session = Host();
    AddBase(0, 0, 0);
    Tank* t = AddTank(0, 0, 1, 1, true);
    t->menuDismissed = true;
    game.UpdateBaseDoors(*t);
    EXPECT_FALSE(t->menuOpen);
    EXPECT_TRUE(session.eventsToAllUnreliable.empty());
    // Well clear of the base the dismissal is forgotten, so it no longer holds the menu shut at a
    // later entry.
    t->SetPosition(30, 1.1f, 0);
    game.UpdateBaseDoors(*t);
    EXPECT_FALSE(t->menuDismissed);
}

TEST_F(BaseEntryTest, AnEnemyBaseNeitherOpensNorShelters) {
    Base* base = AddBase(1, 0, 0);
    Tank* t = AddTank(0, 0, 0, -7, true);
    game.UpdateBaseDoors(*t);
    EXPECT_EQ(base->doorSpeed[0], 0);
    t->SetPosition(0, 1.1f, 0);
    game.UpdateBaseDoors(*t);
    EXPECT_FALSE(t->menuOpen);
}

TEST_F(BaseEntryTest, ADestroyedTankComesBackAtTheBaseOfItsColourElseTheNearestOfItsTeam) {
    map->respawnDelay = 4;
    AddBase(0, 60, 60);
    // 20 units from the tank, against about 92 for the base at (60, 60); neither has the tank's
    // colour 2, so distance decides.
    Base* near = AddBase(0, -30, 0);
    Tank* t = AddTank(2, 0, -10, 0, true);
    t->hp = -3;
    game.RespawnTank(*t);
    EXPECT_EQ(t->base, near);
    EXPECT_EQ(t->position.x, -30);
    EXPECT_EQ(t->hp, 1);
    EXPECT_TRUE(t->menuOpen);
    EXPECT_EQ(t->respawnTick, clock.Ticks() + 4000);
    EXPECT_EQ(t->controller->upgradeCursor, 3);

    // The tank now stands at the nearer base, so only the matching colour can make it choose this
    // one.
    Base* own = AddBase(0, 0, 60);
    own->colour = 2;
    game.RespawnTank(*t);
    EXPECT_EQ(t->base, own);
}

TEST_F(BaseEntryTest, WithoutABaseATankWaitsForeverOfflineAndComesBackAnywhereInANetworkGame) {
    Tank* t = AddTank(0, 0, 5, 5, true);
    t->SetWeapon(currentTuning.weapons[4]);
    game.RespawnTank(*t);
    EXPECT_EQ(t->respawnTick, clock.Ticks() + 9999999);

    NetSession& session = Host();
    AddTurret(1, 20, 20);
    // Repeated so that one lucky spot is not enough: each spot must have room for the tank's own
    // radius, and the grid cell must follow the move.
    for (int i = 0; i < 20; ++i) {
        game.RespawnTank(*t);
        EXPECT_GE(t->position.x, 0);
        EXPECT_GE(t->position.z, 0);
        EXPECT_TRUE(game.IsFreeCircle(t->position.x, 0, t->position.z, t->radius));
        EXPECT_EQ(t->gridCell, map->CellIndexAt(t->position.x, t->position.z));
        EXPECT_EQ(t->base, nullptr);
    }
    ASSERT_FALSE(session.eventsToAll.empty());
    const NetEvent& e = *session.eventsToAll.back();
    EXPECT_EQ(e.words[0], 0);
    EXPECT_EQ(e.words[5], -1) << "no base";
    EXPECT_EQ(e.words[7], t->id);
}

TEST_F(BaseEntryTest, AMenuWithNoEntryEnabledStillOpensAndTheSearchEnds) {
    AddBase(0, 0, 0);
    Tank* t = AddTank(0, 0, 0, 0, true);
    // With nothing enabled the search has no entry to stop at; it must still end, with the cursor
    // on 2, where it began.
    for (UpgradeMenuItem& item : game.upgradeMenu) item.enabled = false;
    game.UpdateBaseDoors(*t);
    EXPECT_TRUE(t->menuOpen);
    EXPECT_EQ(t->controller->upgradeCursor, 2);
}

TEST_F(BaseEntryTest, ANetworkRespawnOnAMapWithoutAFreeSpotKeepsTheTankWhereItDied) {
    UseMap(100, false, {Box(-60, -60, 60, 60)});  // one wall over all of it
    NetSession& session = Host();
    map->respawnDelay = 2;
    Tank* t = AddTank(0, 0, 5, 7, true);
    game.RespawnTank(*t);
    EXPECT_EQ(t->position.x, 5);
    EXPECT_EQ(t->position.z, 7);
    EXPECT_EQ(t->gridCell, map->CellIndexAt(5, 7));
    EXPECT_EQ(t->respawnTick, clock.Ticks() + 2000);
    ASSERT_FALSE(session.eventsToAll.empty());
    // The peers must be told the same unmoved spot, x in Float(12) and z in Float(16).
    const NetEvent& e = *session.eventsToAll.back();
    EXPECT_EQ(e.Float(12), 5);
    EXPECT_EQ(e.Float(16), 7);
}

}  // namespace
}  // namespace rulestest
