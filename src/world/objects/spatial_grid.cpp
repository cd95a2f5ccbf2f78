/*
 * Keeps a list of objects per map cell, with each object's gridCell and listed recording where it
 * is held, so that Update relists it only after it changes cell.
 */
#include "world/objects/spatial_grid.h"

#include <algorithm>

#include "world/map/game_map.h"
#include "world/objects/game_object.h"

void SpatialGrid::Reset(const GameMap& map) { Reset(map.SpatialGridSize() * map.SpatialGridSize()); }

void SpatialGrid::Reset(int cellCount) {
    cells_.clear();
    cells_.resize(size_t(cellCount));
}

// Only the lists are emptied: objects keep their listed flag, so refill with Insert, as Update
// skips a flagged object whose cell is unchanged.
void SpatialGrid::Clear() {
    for (Cell& cell : cells_) cell.clear();
}

// Does not look for an earlier entry, so a listed object must be removed first, as Update does.
void SpatialGrid::Insert(GameObject& object) {
    object.gridCell = object.map->CellIndexAt(object.position.x, object.position.z);
    cells_[size_t(object.gridCell)].push_back(&object);
    object.listed = true;
}

void SpatialGrid::Remove(GameObject& object) {
    if (!object.listed) return;
    Cell& cell = cells_[size_t(object.gridCell)];
    if (auto it = std::find(cell.begin(), cell.end(), &object); it != cell.end()) cell.erase(it);
    object.listed = false;
}

void SpatialGrid::Update(GameObject& object) {
    if (object.listed && object.map->CellIndexAt(object.position.x, object.position.z) == object.gridCell) return;
    Remove(object);
    Insert(object);
}

// Goes column by column, which puts the middle cell at index 4.
std::array<int, 9> SpatialGrid::CellsAround(const GameMap& map, int cell) {
    int column, row;
    map.CellCoords(cell, column, row);
    std::array<int, 9> around{};
    size_t k = 0;
    for (int c = column - 1; c <= column + 1; ++c)
        for (int r = row - 1; r <= row + 1; ++r) around[k++] = map.CellIndexWrapped(c, r);
    return around;
}
