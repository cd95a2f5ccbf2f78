// A game on a small square map built in code, with a tuning of its own, and helpers that put
// tanks, buildings, ships, nuggets and crates into its lists and its spatial grid.
#pragma once
#include <memory>
#include <vector>

#include "game/game_fixture.h"
#include "net/net_event.h"
#include "support/small_map.h"
#include "world/map/game_map.h"
#include "world/objects/base.h"
#include "world/objects/crate.h"
#include "world/objects/factory.h"
#include "world/objects/mineral.h"
#include "world/objects/ship.h"
#include "world/objects/tank.h"
#include "world/objects/turret.h"
#include "world/objects/volcano.h"
#include "world/rules/projectile.h"
#include "world/tuning/tuning.h"

namespace rulestest {

using smallmap::Box;

class RulesTest : public tvtest::GameFixture {
protected:
    RulesTest();
    ~RulesTest() override;

    // A square map of side S centred on the origin, owned by the test and used by the game; a
    // wrap-around one also scrolls. The camera sees the whole of it.
    void UseMap(float S, bool wrap, std::vector<WallRecord> walls = {});

    // A tank of the colour and team at (x, z) facing `heading`, with its controller.
    Tank* AddTank(int colour, int team, float x, float z, bool human, float heading = 0);
    Turret* AddTurret(int team, float x, float z, TurretKind kind = TurretKind::Gun);
    Base* AddBase(int team, float x, float z);
    Factory* AddFactory(int team, float x, float z);
    Ship* AddShip(int team, float x, float z);
    Mineral* AddNugget(float x, float z);
    // The input slot that drives the tank's unit.
    InputSlot& Input(const Tank& tank);
    // A host session, owned by the game.
    NetSession& Host();

    std::unique_ptr<GameMap> map;

private:
    Tuning saved_ = currentTuning;
};

}  // namespace rulestest
