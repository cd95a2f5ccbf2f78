// The fixed tables both programs load at start-up: the 100 textures and the 188 models of
// GlobalState, with the index numbers the rest of the programs use.
#pragma once
#include <array>

namespace gfx {
class Device;
}  // namespace gfx

// The texture table's files under "Textures//"; null for the entries that get a sprite without a
// texture (13 and 96).
const std::array<const char*, 100>& TextureTableFiles();

// Fills the texture table with new sprites, each with its file's texture; a file that does not
// load leaves its sprite without a texture, and no message is shown. Sprites of an earlier load are
// deleted first.
void LoadTextures(gfx::Device& device);
// Deletes the texture table's sprites and empties the table.
void ReleaseTextures();

// Loads the model table: each file from "Models//", most retried from "..//Models//", and the
// colour variants. At the first model that does not load, "Cannot load " + its name is shown and
// the result is false. Models of an earlier load are deleted first.
bool LoadModels(gfx::Device& device);
