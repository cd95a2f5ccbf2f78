// The map's textures and meshes on a device: the graphics side that loads the map's textures,
// and a drawer that turns its CPU-built meshes (walls, ground) into device meshes and draws them.
#pragma once
#include <memory>
#include <unordered_map>

#include "platform/gfx/device.h"
#include "platform/gfx/mesh.h"
#include "world/map/map_graphics.h"

// A map texture loaded on a device; null `texture` when the file did not load.
class DeviceMapTexture final : public MapTexture {
public:
    std::unique_ptr<gfx::Texture> texture;
};

class DeviceMapGraphics final : public MapGraphics {
public:
    explicit DeviceMapGraphics(gfx::Device& device) : device_(device) {}
    std::unique_ptr<MapTexture> LoadTexture(const std::string& path) override;
    const MapTexture* HintIcon() override { return nullptr; }
    void SetMinimap(const MinimapImage&) override {}

private:
    gfx::Device& device_;
};

class MapMeshDrawer {
public:
    explicit MapMeshDrawer(gfx::Device& device) : device_(device) {}
    // Draws the mesh translated by the offset with the fixed-function pipeline; untextured draws
    // every subset without its texture. The device mesh is made on the first draw and again
    // whenever the mesh has changed since.
    void Draw(const MeshGeometry& mesh, const math::Vec3& offset, bool untextured);
    // The device meshes of meshes not drawn since the last call are released.
    void EndFrame();
    void Clear() { cache_.clear(); }

private:
    struct Entry {
        MeshGeometry drawn;  // the mesh as it was when the device mesh was made
        std::unique_ptr<gfx::Mesh> mesh;
        bool used = false;
    };
    gfx::Device& device_;
    std::unordered_map<const MeshGeometry*, Entry> cache_;
};
