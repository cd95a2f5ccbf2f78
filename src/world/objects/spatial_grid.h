// The world's spatial grid: the map's N x N cells, each listing the objects that stand in it, so
// that collisions, pick-ups and placement look only at the cells around a point.
#pragma once
#include <array>
#include <cstddef>
#include <vector>

#include "world/objects/block_pool.h"

class GameMap;
class GameObject;

class SpatialGrid {
public:
    // Objects move from cell to cell all the time: the nodes are kept for reuse.
    using Cell = PooledList<GameObject*>;

    // N x N empty cells for the map.
    void Reset(const GameMap& map);
    void Reset(int cellCount);
    // Empties every cell; the cells stay. For when the objects they listed are gone.
    void Clear();
    int CellCount() const { return int(cells_.size()); }
    Cell& operator[](int cell) { return cells_[size_t(cell)]; }
    const Cell& operator[](int cell) const { return cells_[size_t(cell)]; }

    // Appends the object to the list of the cell of its position and stores that cell in it.
    void Insert(GameObject& object);
    // Takes a listed object out of its cell's list.
    void Remove(GameObject& object);
    // After the object moved: it goes to the end of the list of its position's cell when that
    // differs from its grid cell, or when it is not listed yet (a tank in its first step).
    void Update(GameObject& object);
    // The nine cells around `cell` (itself included), columns outer and rows inner, wrapped
    // around the grid's edges as the map wraps its cell indices.
    static std::array<int, 9> CellsAround(const GameMap& map, int cell);

private:
    std::vector<Cell> cells_;
};
