// The game's models: which ".x" files exist, what each one is, and the 188-entry model table.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "mesh.h"

namespace makedata {

struct ModelFile {
    const char* file;  // under "Models/"
    const char* what;
    void (*build)(Mesh&);
};

// Every model file the game and its intro read, in a fixed order.
const std::vector<ModelFile>& ModelFiles();

// The file of each of the 188 model-table entries ("turretbottom.x" for the light, entry 89).
const std::array<std::string, 188>& ModelTable();

}  // namespace makedata
