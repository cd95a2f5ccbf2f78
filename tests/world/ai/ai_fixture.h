// Computer players at work on small maps: the world's lists with AI controllers, the parts of the
// world step that show what the AI does (moving, picking up gold, entering bases, building and
// firing), waypoint graphs made by hand, and prices of their own.
#pragma once
#include <list>
#include <map>
#include <memory>
#include <vector>

#include "world/ai/tank_controller.h"
#include "world/objects/objects_fixture.h"

namespace aitest {

// Something in flight, as the AI's projectile scan sees it.
class Shot : public GameObject {
public:
    Shot(GameMap* map, int team, math::Vec3 at, math::Vec3 v) : GameObject(map, 0) {
        kind = ObjectKind::Projectile;
        this->team = team;
        position = at;
        velocity = v;
    }
    bool HitTest(float, float, float) const override { return false; }
};

struct AiWorld : objtest::World {
    explicit AiWorld(GameMap& map) : World(map) {}
    ~AiWorld();

    // An AI controller of the given personality and gold for the tank, whose unit id becomes its
    // colour as offline.
    TankController& Drive(Tank* tank, int personality, float gold = 0);
    // One world step: the AI, the volcanoes and their nuggets, the tanks' moves, gold pick-ups,
    // base entry, building and firing.
    void Step(float dt);

    std::list<Crate*> crates;
    std::list<Shot*> shots;
    std::vector<std::unique_ptr<TankController>> controllers;
    std::map<const GameObject*, int> shotsAt;  // shots fired at each target
    int turretsBuilt = 0;
};

class AiTest : public objtest::ObjectsTest {
protected:
    AiTest();
};

// A waypoint at walk-grid cell (x, z) with its radius, owned by the map.
NavNode* AddNode(GameMap& map, int x, int z, int radius = 3);
// Links both ways.
void Link(NavNode* a, NavNode* b);
// The world position of a node.
math::Vec3 At(const GameMap& map, const NavNode* node);
// Compiles the map's walk grid and waypoint graph.
void Compile(GameMap& map);

}  // namespace aitest
