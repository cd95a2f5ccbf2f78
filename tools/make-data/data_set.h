// Writes the whole data set: models, textures, the intro mask, sounds, music, the tuning file,
// the maps and the campaign with its voice-over, and the effect and force-feedback files authored
// beside this tool.
#pragma once
#include <string>

namespace makedata {

struct Options {
    std::string output;        // the data folder
    std::string source;        // this tool's source folder (effects/, forcefeedback/), may be empty
    std::string contactSheet;  // when set, a PNG of every model seen from above is written there
};

// Throws std::runtime_error on the first failure.
void MakeDataSet(const Options& options);

}  // namespace makedata
