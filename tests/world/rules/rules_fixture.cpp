/*
 * Gives a test a fixed tuning and a small world, so that expected damage, costs and times follow
 * from the numbers set here. The constructor overwrites the global tuning and the destructor
 * restores the saved copy. UseMap has to run before the Add helpers, because they pass the map to
 * the objects they create. Each Add helper enters its object both in a list of the game and in the
 * spatial grid.
 */
#include "rules_fixture.h"

#include "net/net_session.h"

namespace rulestest {

RulesTest::RulesTest() {
    GameSettings& s = currentTuning.settings;
    // Starting from defaults keeps values of an earlier tuning out of the settings not named
    // below.
    s = GameSettings{};
    s.TankAcceleration = 0.002f;
    s.TankMaxSpeed = 0.15f;
    s.TurretRange = 60;
    s.TurretHpPerLevel = 100;
    s.MagnetTowerHp = 150;
    s.MagnetFieldStrength = 1000;
    s.TurretCost = 50;
    s.MagnetTowerCost = 80;
    s.ShipHp = 30;
    s.BaseHp = 1000;
    s.FactoryHp = 500;
    s.BaseRange = 50;
    s.FactoryBuildTime = 1000;
    s.CrateInterval = 1000;
    // The three zeros that end each record are rank, icon and model base.
    WeaponTable& w = currentTuning.weapons;
    //                 kind name ammo ship tank building reload speed
    w[0] = WeaponDef(0, "Cannon", 0, 5, 10, 20, 75, 1.0f, 0, 0, 0);
    w[1] = WeaponDef(1, "Ship", 0, 2, 3, 4, 100, 0.8f, 0, 0, 0);
    w[2] = WeaponDef(2, "Turret", 0, 2, 3, 4, 300, 0.8f, 0, 0, 0);
    w[3] = WeaponDef(3, "Missile", 0, 2, 3, 4, 200, 1.5f, 0, 0, 0);
    w[4] = WeaponDef(4, "Rocket", 5, 40, 30, 100, 100, 1.0f, 0, 0, 0);
    w[5] = WeaponDef(5, "Shotgun", 5, 1, 2, 3, 100, 1.0f, 0, 0, 0);
    w[6] = WeaponDef(6, "Nuke", 1, 100, 100, 400, 100, 0.5f, 0, 0, 0);
    w[7] = WeaponDef(7, "Gatling", 50, 1, 2, 3, 10, 1.0f, 0, 0, 0);
    w[8] = WeaponDef(8, "Flame", 50, 1, 2, 3, 10, 0.5f, 0, 0, 0);
    w[9] = WeaponDef(9, "Homing", 5, 10, 20, 30, 100, 1.0f, 0, 0, 0);
    // Sound stays off because no sounds are loaded; a test that counts plays installs its own and
    // turns it on.
    game.soundOn = false;
    ResetObjectIds();
}

RulesTest::~RulesTest() {
    // The world goes while the map it points into is still there; the map is the test's.
    game.ClearObjectLists();
    game.map = nullptr;
    // The tuning is global, so later tests in the same process would otherwise see this one.
    currentTuning = saved_;
}

void RulesTest::UseMap(float S, bool wrap, std::vector<WallRecord> walls) {
    std::string error;
    const smallmap::Square square{.side = S, .wrap = wrap, .walls = std::move(walls), .path = "Maps//rules.map"};
    // A second call frees the previous map, so it must come before any object that points to that
    // map is added.
    map = square.Build(&game, &error);
    ASSERT_TRUE(map) << error;
    game.map = map.get();
    // The grid and the fields are laid out for the map, so both are reset before objects go in.
    game.spatialGrid.Reset(*map);
    game.magnetFields.Reset(*map);
    Camera& camera = globalState.camera;
    camera.viewMinX = camera.viewMinZ = -S / 2;
    camera.viewMaxX = camera.viewMaxZ = S / 2;
}

Tank* RulesTest::AddTank(int colour, int team, float x, float z, bool human, float heading) {
    auto* tank = new Tank(map.get(), x, 0, z, colour, team, heading);
    // The id is the tank's index in the list, and Input uses it to pick the slot.
    tank->id = int(game.tanks.size());
    tank->SetWeapon(currentTuning.weapons[0]);
    auto* controller = new TankController(tank, !human, map.get());
    tank->controller = controller;
    game.tanks.push_back(tank);
    game.controllers.push_back(controller);
    game.spatialGrid.Update(*tank);
    return tank;
}

Turret* RulesTest::AddTurret(int team, float x, float z, TurretKind kind) {
    // The last argument is negative, -1 for team 0 and -2 for team 1, so it cannot equal a tank
    // id, which starts at 0.
    auto* t = new Turret(map.get(), team, team, x, 0, z, 0, kind, 0, 0, ~team);
    game.spatialGrid.Insert(*t);
    game.turrets.push_back(t);
    return t;
}

Base* RulesTest::AddBase(int team, float x, float z) {
    auto* b = new Base(Base::Models{}, x, 0, z, team, team, map.get(), 1000, 50, ~team);
    game.spatialGrid.Insert(*b);
    game.bases.push_back(b);
    return b;
}

Factory* RulesTest::AddFactory(int team, float x, float z) {
    auto* f = new Factory(nullptr, nullptr, x, 0, z, 0, team, team, map.get(), 500, 1000, ~team);
    game.spatialGrid.Insert(*f);
    game.factories.push_back(f);
    return f;
}

Ship* RulesTest::AddShip(int team, float x, float z) {
    auto* s = new Ship(map.get(), nullptr, x, 1, z, team, team, 0, 0.03f, 0, 30, 100, ~team);
    game.spatialGrid.Insert(*s);
    game.ships.push_back(s);
    return s;
}

Mineral* RulesTest::AddNugget(float x, float z) {
    auto* m = new Mineral(Mineral::AtRest{}, map.get(), nullptr, x, 0, z);
    // Without this the nugget would still have to fall and land.
    m->atRest = true;
    game.spatialGrid.Insert(*m);
    game.minerals.push_back(m);
    return m;
}

InputSlot& RulesTest::Input(const Tank& tank) {
    InputSlot& slot = game.inputSlots[size_t(tank.id)];
    map->inputBinding[size_t(tank.id)] = &slot;
    return slot;
}

NetSession& RulesTest::Host() {
    game.session = new NetSession;
    game.session->isHost = true;
    return *game.session;
}

}  // namespace rulestest
