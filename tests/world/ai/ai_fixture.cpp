/*
 * Runs computer-driven tanks through a miniature game loop, so that tests can see what they
 * decide. Drive gives a tank its controller; Step then lets the controllers decide, turns their
 * wishes to fire and build into counts and turrets, and moves the rest of the world on. All of it
 * works on the object lists in AiWorld and on the shared currentTuning. The AiTest constructor
 * fills that tuning with fixed prices and weapons, so it has to run before Drive hands out weapon
 * 0. The free functions at the end build and compile a map's waypoint graph.
 */
#include "ai_fixture.h"

#include <cmath>

#include "world/tuning/tuning.h"

namespace aitest {

// Whatever is still in these two lists is deleted here, so code that deletes a crate or shot
// earlier must also take it out of its list.
AiWorld::~AiWorld() {
    for (Crate* c : crates) delete c;
    for (Shot* s : shots) delete s;
}

TankController& AiWorld::Drive(Tank* tank, int personality, float gold) {
    tank->id = tank->colour;
    controllers.push_back(std::make_unique<TankController>(tank, true, &map));
    TankController& c = *controllers.back();
    c.SetWeapon(currentTuning.weapons[0]);
    c.personality = personality;
    c.gold = gold;
    return c;
}

void AiWorld::Step(float dt) {
    const GameSettings& s = currentTuning.settings;
    for (auto& c : controllers)
        c->UpdateAi(dt, shots, turrets, tanks, volcanoes, minerals, bases, factories, ships, crates);
    for (auto& c : controllers) {
        Tank& t = *c->tank;
        if (t.reloadTimer > 0) t.reloadTimer -= dt;
        // No shot is created; it is just counted against its target. With a reload of 90 and a dt
        // of 1, the next one can count 90 steps later.
        if (c->fire && t.reloadTimer <= 0 && t.respawnTick == 0) {
            ++shotsAt[c->target];
            t.reloadTimer = float(t.weapon.reload);
            c->fire = false;
        }
        if (c->buildTimer > 0) continue;
        // Set even when nothing gets built, so a tank short of gold waits as well.
        c->buildTimer = 100;
        // One unit clear of the tank's edge: with heading 0 and radius 3, the spot lies 4 units
        // towards -z.
        const math::Vec3 spot = t.position + (t.radius + 1) * math::Vec3(-std::sin(t.heading), 0, -std::cos(t.heading));
        Turret* built = nullptr;
        if (t.GetMode() == 1 && c->gold >= float(s.TurretCost)) {
            c->gold -= float(s.TurretCost);
            built = new Turret(&map, t.colour, t.team, spot.x, spot.y - 6, spot.z, t.heading + kPi, TurretKind::Gun,
                               c->armourLevel, c->firepowerLevel, t.id);
        } else if (t.GetMode() == 2 && c->gold >= float(s.MagnetTowerCost)) {
            c->gold -= float(s.MagnetTowerCost);
            built = new Turret(&map, t.colour, t.team, spot.x, spot.y - 6, spot.z, 0, TurretKind::MagneticTower, 0, 0,
                               t.id);
        }
        if (built) {
            Add(built);
            ++turretsBuilt;
            for (auto& other : controllers) other->AddDanger(built);
        }
    }
    for (Volcano* v : volcanoes) {
        v->Update(dt);
        if (v->IsReady()) {
            v->Rearm();
            minerals.push_back(new Mineral(&map, nullptr, v, v->position.x, v->position.y + 5, v->position.z));
        }
    }
    for (Mineral* m : minerals) m->Update(dt);
    for (Tank* t : tanks) {
        StepTank(*t, dt);
        for (auto it = minerals.begin(); it != minerals.end();) {
            Mineral* m = *it;
            if (m->atRest && t->Touches(*m)) {
                if (t->controller) t->controller->gold += 1;
                // Tells the volcano that one of its pieces is gone; minerals without a source skip
                // this.
                if (m->source) --m->source->goldCount;
                delete m;
                it = minerals.erase(it);
            } else {
                ++it;
            }
        }
        bool inside = false;
        for (Base* b : bases) {
            if (b->team != t->team) continue;
            if (!t->menuOpen) b->OpenDoorsFor(*t);
            const float dx = t->position.x - b->position.x, dz = t->position.z - b->position.z;
            if (std::fabs(dx) <= 4 && std::fabs(dz) <= 4) {
                inside = true;
                if (!t->menuDismissed) {
                    t->menuOpen = true;
                    t->base = b;
                }
            }
        }
        // A dismissed menu stays closed until the tank has left its team's bases, and can then
        // open again.
        if (!inside) t->menuOpen = t->menuDismissed = false;
    }
    for (Base* b : bases) b->Update(dt, tanks, turrets, ships, factories);
}

AiTest::AiTest() {
    GameSettings& s = currentTuning.settings;
    s.TurretCost = 10;
    s.MagnetTowerCost = 15;
    s.ResearchTurretsCost = 20;
    s.ResearchMagnetCost = 30;
    s.ShipSpeed1Cost = 25;
    s.ShipSpeed2Cost = 40;
    s.ShipFirepower1Cost = 30;
    s.ShipFirepower2Cost = 50;
    s.Firepower1Cost = 25;
    s.Firepower2Cost = 40;
    s.ArmorCost = 25;
    s.TurretRange = 45;
    WeaponTable& w = currentTuning.weapons;
    w[0] = WeaponDef(0, "Cannon", 0, 20, 12, 10, 90, 0.6f, 1, 0, 0);
    w[4] = WeaponDef(4, "Rocket", 10, 50, 35, 50, 180, 0.5f, 5, 0, 0);
    w[5] = WeaponDef(5, "Shotgun", 12, 8, 4, 3, 160, 0.5f, 2, 0, 0);
    w[6] = WeaponDef(6, "Nuke", 2, 200, 150, 300, 600, 0.25f, 7, 0, 0);
    w[7] = WeaponDef(7, "Gatling", 150, 6, 3, 3, 18, 0.7f, 3, 0, 0);
    w[8] = WeaponDef(8, "Flamethrower", 90, 2, 1, 1, 16, 0.5f, 4, 0, 0);
    w[9] = WeaponDef(9, "Homing", 8, 30, 25, 20, 240, 0.4f, 6, 0, 0);
    // This state is shared by all controllers, so it is reset to keep one test from affecting the
    // next.
    TankController::ResetSharedWobble();
}

NavNode* AddNode(GameMap& map, int x, int z, int radius) {
    // The vector holds pointers, so a node returned earlier stays valid when the list grows.
    map.waypoints.push_back(std::make_unique<NavNode>(x, z));
    map.waypoints.back()->radius = radius;
    return map.waypoints.back().get();
}

void Link(NavNode* a, NavNode* b) {
    a->AddLink(b);
    b->AddLink(a);
}

math::Vec3 At(const GameMap& map, const NavNode* node) {
    return {map.MinX() + float(node->x), 0, map.MinZ() + float(node->z)};
}

void Compile(GameMap& map) {
    while (map.CompileStep() >= 0) {
    }
}

}  // namespace aitest
