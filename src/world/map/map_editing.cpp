// What only the level editor does to a map: new bounds, and the save that compiles and writes it.
#include <algorithm>
#include <tuple>
#include <utility>

#include "world/map/game_map.h"

// Accepts the corners in any order: x1 = 50 and x2 = -50 give minX_ = -50, maxX_ = 50 and a map
// size of 100. The size comes from the x extent alone, and after the swap, so it cannot turn out
// negative.
void GameMap::SetBounds(float x1, float z1, float x2, float z2) {
    minX_ = x1, maxX_ = x2, minZ_ = z1, maxZ_ = z2;
    if (x1 > x2) std::swap(minX_, maxX_);
    if (z1 > z2) std::swap(minZ_, maxZ_);
    mapSize_ = maxX_ - minX_;
    BuildGround();
}

void GameMap::RebuildGround() {
    background_.reset();
    BuildGround();
}

// Meant to be called again and again: each call does one slice of the compile and returns its
// progress, and the call on which CompileStep returns a negative value writes the file. That last
// call returns -1 whether or not the write worked, so success shows only in error, which is left
// untouched until then.
float GameMap::Save(const std::string& path, std::string* error, int64_t workPerCall) {
    const float progress = CompileStep(workPerCall);
    if (progress >= 0) return progress;
    std::string why;
    if (!WriteFile(path, &why) && why.empty()) why = "the file could not be written";
    if (error) *error = why;
    return -1;
}

// --- Walls.

float GameMap::WallPlacementSize() const { return wrapAround ? mapSize_ : 1e9f; }

bool GameMap::AddWallFromCorners(const math::Vec3* corners, float height, int count) {
    if (WallCount() >= kMaxWalls || count < kMinWallPoints || count > kMaxWallPoints) return false;
    WallRecord record;
    record.wallTexture = wallTextureName;
    record.roofTexture = roofTextureName;
    record.height = height;
    record.elevation = 0;
    for (int i = 0; i < count; ++i) record.points.push_back({corners[i].x, corners[i].z});
    const MapTexture* roof = GetTexture(roofTextureName);
    const MapTexture* wall = GetTexture(wallTextureName);
    walls_.push_back(std::make_unique<Wall>(record, roof, wall, WallPlacementSize()));
    return true;
}

// Tries the point under the pointer at falling heights, one unit apart, so the wall hit at the
// greatest height wins, and among walls hit at the same height the first in the list. unproject
// gives x and z for a height, or false when it has none.
bool GameMap::PickWall(const std::function<bool(float h, float& x, float& z)>& unproject, float topHeight,
                       bool extend) {
    const float s = mapSize_;
    for (float h = topHeight; h >= 0; h -= 1) {
        for (const auto& wall : walls_) {
            if (h < wall->Elevation() || h > wall->Elevation() + wall->Height()) continue;
            float px = 0, pz = 0;
            if (!unproject(h, px, pz)) continue;
            // Brings the point back to the half-open side it left: with a size of 100, px = 70
            // becomes -30. One step of a map side is enough only for points less than a side
            // beyond the edge.
            if (wrapAround) {
                if (px > s / 2) px -= s;
                else if (px < -s / 2) px += s;
                if (pz > s / 2) pz -= s;
                else if (pz < -s / 2) pz += s;
            }
            if (!wall->Collides(px, pz, s, wrapAround != 0, true)) continue;
            if (extend) {
                if (wall->IsSelected()) wall->Deselect();
                else wall->Select();
            } else if (!wall->IsSelected()) {
                // A plain pick of a wall that is already selected skips this, so a selection of
                // several walls survives it.
                DeselectAllWalls();
                wall->Select();
            }
            return true;
        }
    }
    return false;
}

// Replaces the selection with the walls found at sample points one unit apart. A rectangle without
// width or depth has no samples, so it just clears the selection and returns false.
bool GameMap::SelectWallsInRect(float x1, float z1, float x2, float z2) {
    DeselectAllWalls();
    if (x1 > x2) std::swap(x1, x2);
    if (z1 > z2) std::swap(z1, z2);
    const float s = mapSize_;
    if (wrapAround) {
        // A span over half the map is taken to cross the seam, the short way round. With a size of
        // 100, -40 to 45 becomes 45 to 60, and wrap turns the samples past 50 into -49 to -41. The
        // pair copies both values before x1 is overwritten.
        if (x2 - x1 > s / 2) std::tie(x1, x2) = std::make_pair(x2, x1 + s);
        if (z2 - z1 > s / 2) std::tie(z1, z2) = std::make_pair(z2, z1 + s);
    }
    auto wrap = [&](float v) {
        if (!wrapAround) return v;
        if (v > s / 2) return v - s;
        if (v < -s / 2) return v + s;
        return v;
    };
    bool any = false;
    for (float x = x1; x < x2; x += 1) {
        for (float z = z1; z < z2; z += 1) {
            const float sx = wrap(x), sz = wrap(z);
            for (const auto& wall : walls_) {
                if (wall->IsSelected() || !wall->Collides(sx, sz, s, wrapAround != 0, true)) continue;
                wall->Select();
                any = true;
            }
        }
    }
    return any;
}

void GameMap::DeselectAllWalls() {
    for (const auto& wall : walls_) wall->Deselect();
}

void GameMap::MoveSelectedWalls(float dx, float dz) {
    for (const auto& wall : walls_)
        if (wall->IsSelected()) wall->Place(dx, dz, WallPlacementSize());
}

// With several walls selected the first in list order decides; with none the result is the zero
// vector.
math::Vec3 GameMap::SelectedWallAnchor() const {
    for (const auto& wall : walls_)
        if (wall->IsSelected()) return wall->LeftmostPoint();
    return {};
}

// Later walls move down to fill the gaps, so an index obtained from WallAt before this call may no
// longer fit.
void GameMap::DeleteSelectedWalls() {
    std::erase_if(walls_, [](const std::unique_ptr<Wall>& wall) { return wall->IsSelected(); });
}

void GameMap::ChangeSelectedWallHeight(float d) {
    // Lowering stops at 1.5: a wall of height 2 changed by -1 ends at 1.5.
    for (const auto& wall : walls_)
        if (wall->IsSelected()) wall->SetHeight(std::max(1.5f, wall->Height() + d));
}

void GameMap::ChangeSelectedWallElevation(float d) {
    // A wall at 0.2 or below is not lowered further but can still be raised.
    for (const auto& wall : walls_)
        if (wall->IsSelected() && (wall->Elevation() > 0.2f || d > 0)) wall->SetElevation(wall->Elevation() + d);
}

void GameMap::FlipSelectedWallsX() {
    for (const auto& wall : walls_)
        if (wall->IsSelected()) wall->FlipX();
}

void GameMap::FlipSelectedWallsZ() {
    for (const auto& wall : walls_)
        if (wall->IsSelected()) wall->FlipZ();
}

void GameMap::RotateSelectedWalls() {
    for (const auto& wall : walls_)
        if (wall->IsSelected()) wall->SwapAxes();
}

bool GameMap::CopySelectedWalls() {
    // The count is taken before copying, so walls appended by the loop are not visited and copied
    // in turn.
    const size_t count = walls_.size();
    for (size_t i = 0; i < count; ++i) {
        if (!walls_[i]->IsSelected()) continue;
        // Copies made before the limit was reached stay in the map even though the result is
        // false.
        if (WallCount() >= kMaxWalls) return false;
        const WallRecord record = walls_[i]->Record();
        const MapTexture* roof = GetTexture(record.roofTexture);
        const MapTexture* wall = GetTexture(record.wallTexture);
        walls_.push_back(std::make_unique<Wall>(record, roof, wall, mapSize_));
    }
    return true;
}

void GameMap::ApplyTexturesToSelectedWalls(const std::string& roofName, const std::string& wallName) {
    for (const auto& wall : walls_)
        if (wall->IsSelected()) wall->SetTextures(GetTexture(roofName), roofName, GetTexture(wallName), wallName);
}

std::string GameMap::SelectedRoofTextureName() const {
    for (const auto& wall : walls_)
        if (wall->IsSelected()) return wall->RoofTextureName();
    return {};
}

std::string GameMap::SelectedWallTextureName() const {
    for (const auto& wall : walls_)
        if (wall->IsSelected()) return wall->WallTextureName();
    return {};
}
