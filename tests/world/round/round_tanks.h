// A tank put into a round built in a test: on its own team, with its controller, in the world's
// lists and the spatial grid; a human's tank reads the input slot of its id.
#pragma once
#include <array>
#include <cstddef>

#include "shell/input/input_slot.h"
#include "world/ai/tank_controller.h"
#include "world/objects/tank.h"
#include "world/round/world.h"
#include "world/tuning/tuning.h"

namespace roundtest {

inline Tank* AddTank(World& world, GameMap* map, std::array<InputSlot, World::kUnits>& slots, int colour, float x,
                     float z, bool human) {
    auto* tank = new Tank(map, x, 0, z, colour, colour, 0);
    tank->id = int(world.tanks.size());
    tank->SetWeapon(currentTuning.weapons[0]);
    tank->controller = new TankController(tank, !human, map);
    if (human) map->inputBinding[size_t(tank->id)] = &slots[size_t(tank->id)];
    world.tanks.push_back(tank);
    world.controllers.push_back(tank->controller);
    world.spatialGrid.Update(*tank);
    return tank;
}

}  // namespace roundtest
