// The game's pictures: the 100-entry texture table, the ground and wall textures, the large
// screens, the logo and the intro's block mask.
#pragma once
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "image.h"

namespace makedata {

struct TextureFile {
    std::string path;  // below the data folder, e.g. "Textures/green.jpg"
    const char* what;
    std::function<Image()> paint;
};

// Every picture file, in a fixed order; the extension (".jpg" or ".tga") picks the encoding.
const std::vector<TextureFile>& TextureFiles();

// The file of each texture-table entry under "Textures/", empty for the entries without one.
const std::array<std::string, 100>& TextureTable();

// The intro's block mask: 298 x 67 bytes, 1 for a block and 0 for none, rows from the top.
std::vector<uint8_t> IntroMask();
constexpr int kMaskWidth = 298;
constexpr int kMaskHeight = 67;

}  // namespace makedata
