// The magnetic force fields of the towers. Each team index has one grid with a force vector per
// walk-grid cell, holding the fields of every tower of the other teams; a tank, ship or cannon
// shell of a team reads its team's grid and is pushed away from the enemy towers.
#pragma once
#include <array>
#include <vector>

#include "platform/math/vector.h"

class GameMap;
class GameObject;

class MagnetFields {
public:
    static constexpr int kTeams = 8;
    static constexpr int kPatch = 60;  // a tower's field covers 60 x 60 cells around it

    // Zero fields over the map's walk grid.
    void Reset(const GameMap& map);
    // Adds or takes away the field of `tower` (of strength MagnetFieldStrength) in the grids of
    // every team but its own. Removing walks exactly the cells adding did.
    // A strength of 0 or less makes no field.
    void Add(const GameMap& map, const GameObject& tower, int strength) { Apply(map, tower, strength, 1); }
    void Remove(const GameMap& map, const GameObject& tower, int strength) { Apply(map, tower, strength, -1); }
    // The force on an object of `team` at (x, z); zero off the grid.
    math::Vec3 At(const GameMap& map, int team, float x, float z) const;

private:
    void Apply(const GameMap& map, const GameObject& tower, int strength, float sign);
    int columns_ = 0;  // cells along x: the walk grid's rows
    int rows_ = 0;     // cells along z: its columns
    std::array<std::vector<math::Vec3>, kTeams> grids_;  // cell r * columns_ + c
};
