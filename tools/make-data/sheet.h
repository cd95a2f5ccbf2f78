// A contact sheet of models: each drawn from above (nose up) and from the side by a small
// software rasteriser, to judge by eye that every model reads as what it is.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "image.h"
#include "xreader.h"

namespace makedata {

struct SheetEntry {
    std::string label;
    XMesh mesh;
};

// `colourOf` gives the colour a material's texture name stands for.
Image ContactSheet(const std::vector<SheetEntry>& entries, const std::function<Rgba(const std::string&)>& colourOf);

}  // namespace makedata
