// The map on GlobalState's device: textures as sprites, the hint icon and the minimap in the
// texture table, and the CPU-built meshes of the ground and the walls drawn as models.
#pragma once
#include <memory>
#include <string>

#include "world/map/map_graphics.h"

class Model;
class Sprite2D;

// A map texture drawn with a sprite: one loaded for the map, or whatever sprite an entry of the
// texture table holds when it is drawn.
class SpriteTexture : public MapTexture {
public:
    explicit SpriteTexture(std::unique_ptr<Sprite2D> owned);
    explicit SpriteTexture(Sprite2D* const& tableEntry);
    ~SpriteTexture() override;
    Sprite2D* Sprite() const { return entry_ ? *entry_ : owned_.get(); }

private:
    std::unique_ptr<Sprite2D> owned_;
    Sprite2D* const* entry_ = nullptr;
};

// The sprite a map texture draws with; null for none, or for a texture some other graphics side
// made.
Sprite2D* SpriteOf(const MapTexture* texture);

// What the game and the level editor give their maps: textures loaded on GlobalState's device,
// the hint icon of entry 95 and the minimap in entry 96 of its texture table.
class SpriteMapGraphics : public MapGraphics {
public:
    SpriteMapGraphics();
    ~SpriteMapGraphics() override;
    std::unique_ptr<MapTexture> LoadTexture(const std::string& path) override;
    const MapTexture* HintIcon() override { return &hintIcon_; }
    // A 256 x 256 A8R8G8B8 texture with the image's three levels replaces entry 96's.
    void SetMinimap(const MinimapImage& image) override;

private:
    SpriteTexture hintIcon_;
};

// A mesh built on the CPU, drawn through a model that is made from it on its first draw.
class MeshModel {
public:
    MeshModel();
    ~MeshModel();
    MeshModel(MeshModel&&) noexcept;
    MeshModel& operator=(MeshModel&&) noexcept;

    // Draws the geometry with the subsets' textures, or untextured. Nothing without GlobalState's
    // device or for empty geometry.
    void Render(const MeshGeometry& geometry, bool untextured);
    // The geometry's vertices moved; its faces and subsets stayed.
    void UpdateVertices(const MeshGeometry& geometry);
    // The geometry changed: the next draw makes the model again.
    void Reset();

private:
    std::unique_ptr<Model> model_;
};
