// Rounds built in a test: the world on a small square map, and its tanks.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "support/small_map.h"

#include "shell/input/input_slot.h"
#include "world/ai/tank_controller.h"
#include "world/objects/tank.h"
#include "world/round/world.h"
#include "world/tuning/tuning.h"

namespace roundtest {

// The tuning these rounds play with (slow tanks, a cannon in slot 0; the rest as shipped) and the
// world on a new 200 x 200 square built as if read from `path`, its round started at `startTick`
// with no crate weapons. Object ids start again.
inline std::unique_ptr<GameMap> StartRound(World& world, const char* path, uint32_t startTick) {
    GameSettings& s = currentTuning.settings;
    s = GameSettings{};
    s.TankAcceleration = 0.002f;
    s.TankMaxSpeed = 0.15f;
    //                                   kind name ammo ship tank building reload speed
    currentTuning.weapons[0] = WeaponDef(0, "Cannon", 0, 5, 10, 20, 75, 1.0f, 0, 0, 0);
    ResetObjectIds();
    std::string error;
    std::unique_ptr<GameMap> map = smallmap::Square{.side = 200, .path = path}.Build(&world, &error);
    EXPECT_TRUE(map) << error;
    if (!map) return map;
    world.map = map.get();
    world.spatialGrid.Reset(*map);
    world.magnetFields.Reset(*map);
    map->options.crateWeapons.clear();
    world.roundStartTick = startTick;
    return map;
}

// A tank put into such a round: on its own team, with its controller, in the world's lists and
// the spatial grid; a human's tank reads the input slot of its id.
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
