// ".x" model files, loaded through Assimp into one Mesh as the D3DX loader gives them: every
// frame's meshes flattened with their frame transforms, in the file's own left-handed
// coordinates with its winding and texture coordinates, one subset per material of the file.
#pragma once
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/mesh.h"

namespace gfx {

struct MeshMaterial {
    // Diffuse from the face colour, power, specular and emissive as the file gives them
    // (specular and emissive with alpha 1); ambient 0.
    Material material;
    // The TextureFilename exactly as written in the file; empty when there is none.
    std::string textureFilename;
};

struct LoadedMesh {
    std::unique_ptr<Mesh> mesh;
    // By subset: faces with attribute i use materials[i].
    std::vector<MeshMaterial> materials;
};

// The path may be written as the data files write it ("Models//tank.x"). False, with the
// reason, when the file is missing or cannot be read as a mesh.
bool LoadMeshFromX(Device& device, std::string_view path, LoadedMesh& out, std::string* error = nullptr);
// The same for a file's bytes; `name` starts the reason.
bool LoadMeshFromX(Device& device, std::span<const uint8_t> bytes, std::string_view name, LoadedMesh& out,
                   std::string* error = nullptr);

}  // namespace gfx
