// Writes a mesh as a DirectX ".x" file in text form.
#pragma once
#include <string>
#include <string_view>

#include "mesh.h"

namespace makedata {

// The text of a ".x" file holding one mesh with its normals, texture coordinates and one
// material per texture name (no path, exactly as given).
std::string WriteXFile(const Mesh& mesh, std::string_view name);

}  // namespace makedata
