// Reads back the text ".x" files this tool writes: one mesh with normals, texture coordinates
// and a material list. A structural check, not a general ".x" loader.
#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "mesh.h"

namespace makedata {

struct XMesh {
    std::vector<Vec3> positions, normals;
    std::vector<Vec2> uvs;
    std::vector<std::array<uint32_t, 3>> faces, normalFaces;
    std::vector<int> faceMaterials;
    std::vector<std::string> textures;  // per material; empty when it names none
};

// Parses `text`; on a malformed file returns false and says where in `error`.
bool ReadXFile(std::string_view text, XMesh& out, std::string& error);

}  // namespace makedata
