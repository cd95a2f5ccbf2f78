// The .x reader of the data-set checks: any bytes must parse or be refused, and what parses must
// be a mesh whose every index points inside its own arrays.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "xreader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    makedata::XMesh mesh;
    std::string error;
    if (!makedata::ReadXFile(text, mesh, error)) return 0;
    for (size_t f = 0; f < mesh.faces.size(); ++f) {
        for (int k = 0; k < 3; ++k) {
            if (mesh.faces[f][k] >= mesh.positions.size() || mesh.normalFaces[f][k] >= mesh.normals.size()) std::abort();
        }
        if (mesh.faceMaterials[f] < 0 || static_cast<size_t>(mesh.faceMaterials[f]) >= mesh.textures.size()) std::abort();
    }
    return 0;
}
