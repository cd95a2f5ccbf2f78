/*
 * Keeps a device copy of the CPU-built map meshes being drawn, keyed by the address of their
 * geometry. Draw looks the copy up, rebuilds it when the geometry no longer equals the snapshot
 * taken at the last build, and draws it subset by subset. Draw also marks the entries it used and
 * EndFrame drops the unmarked ones, so EndFrame belongs after the frame's last Draw.
 */
#include "world/map/map_drawing.h"

#include "platform/gfx/texture_loader.h"
#include "platform/math/matrix.h"

namespace {

// The sizes are compared before the loop because it indexes both subset lists with the same i.
// Textures are compared by pointer.
bool SameMesh(const MeshGeometry& a, const MeshGeometry& b) {
    if (a.vertices != b.vertices || a.indices != b.indices || a.subsets.size() != b.subsets.size()) return false;
    for (size_t i = 0; i < a.subsets.size(); ++i) {
        const MeshSubset &x = a.subsets[i], &y = b.subsets[i];
        if (x.texture != y.texture || x.firstFace != y.firstFace || x.faceCount != y.faceCount) return false;
    }
    return true;
}

std::unique_ptr<gfx::Mesh> MakeDeviceMesh(gfx::Device& device, const MeshGeometry& geometry) {
    auto mesh = gfx::Mesh::Create(device, uint32_t(geometry.FaceCount()), uint32_t(geometry.vertices.size()));
    if (!mesh) return nullptr;
    auto vertices = mesh->LockVertices();
    for (size_t i = 0; i < geometry.vertices.size(); ++i) {
        const MeshVertex& v = geometry.vertices[i];
        vertices[i] = {v.position, v.normal, v.u, v.v};
    }
    mesh->UnlockVertices();
    auto indices = mesh->LockIndices();
    for (size_t i = 0; i < geometry.indices.size(); ++i) indices[i] = geometry.indices[i];
    mesh->UnlockIndices();
    auto attributes = mesh->LockAttributes();
    for (size_t s = 0; s < geometry.subsets.size(); ++s) {
        const MeshSubset& subset = geometry.subsets[s];
        // Faces are tagged with the index of their subset, the number Draw later passes to
        // DrawSubset. The second test stops a subset that reaches past the mesh's last face from
        // writing outside the attributes.
        for (uint32_t f = 0; f < subset.faceCount && subset.firstFace + f < attributes.size(); ++f)
            attributes[subset.firstFace + f] = uint32_t(s);
    }
    mesh->UnlockAttributes();
    return mesh;
}

}  // namespace

std::unique_ptr<MapTexture> DeviceMapGraphics::LoadTexture(const std::string& path) {
    auto texture = std::make_unique<DeviceMapTexture>();
    texture->texture = gfx::CreateTextureFromFile(device_, path);
    return texture;
}

void MapMeshDrawer::Draw(const MeshGeometry& geometry, const math::Vec3& offset, bool untextured) {
    if (geometry.Empty()) return;
    // A geometry seen for the first time gets an empty entry here, and its null mesh forces the
    // build below.
    Entry& entry = cache_[&geometry];
    entry.used = true;
    if (!entry.mesh || !SameMesh(entry.drawn, geometry)) {
        entry.mesh = MakeDeviceMesh(device_, geometry);
        entry.drawn = geometry;
    }
    // When creation fails the mesh stays null, so the next Draw tries again.
    if (!entry.mesh) return;
    device_.SetTransform(gfx::TransformType::World, math::Translation(offset));
    gfx::Material material;
    material.diffuse = material.ambient = {1, 1, 1, 1};
    device_.SetMaterial(material);
    for (size_t s = 0; s < geometry.subsets.size(); ++s) {
        const auto* texture = dynamic_cast<const DeviceMapTexture*>(geometry.subsets[s].texture);
        device_.SetTexture(0, untextured || !texture ? nullptr : texture->texture.get());
        entry.mesh->DrawSubset(uint32_t(s));
    }
}

void MapMeshDrawer::EndFrame() {
    for (auto it = cache_.begin(); it != cache_.end();) {
        if (!it->second.used) {
            it = cache_.erase(it);
        } else {
            it->second.used = false;
            ++it;
        }
    }
}
