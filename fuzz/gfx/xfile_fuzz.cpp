// The game's model load on arbitrary bytes: our bounds pass, Assimp's X importer and the
// flattening into one mesh, as the game loads "Models//tank.x". Nothing may crash or run away,
// and a mesh that loads must have every index inside its arrays.
#include <cstdint>
#include <cstdlib>

#include "platform/gfx/headless.h"
#include "platform/gfx/xfile.h"

// Assimp's X importer leaks the part of a mesh it was reading when it stops at a broken file.
extern "C" const char* __lsan_default_suppressions() { return "leak:libassimp.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static auto device = gfx::CreateHeadlessDevice();
    gfx::LoadedMesh loaded;
    std::string error;
    if (!gfx::LoadMeshFromX(*device, std::span<const uint8_t>(data, size), "Models//fuzz.x", loaded, &error)) {
        if (error.empty() || loaded.mesh) std::abort();
        return 0;
    }
    const gfx::Mesh& mesh = *loaded.mesh;
    if (mesh.FaceCount() == 0) std::abort();
    for (uint32_t index : mesh.Indices())
        if (index >= mesh.VertexCount()) std::abort();
    for (uint32_t attribute : mesh.Attributes())
        if (attribute >= loaded.materials.size()) std::abort();
    return 0;
}
