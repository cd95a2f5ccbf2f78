// Model: the mesh of a visible object, one material and one texture per subset. Models come
// from ".x" files, from copies that share a loaded model's mesh and swap a texture (the colour
// variants), and from empty meshes filled face by face (the ground and the walls). Render is the
// one draw path of the world's objects: through the shadow-map effect, or fixed-function.
#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "platform/gfx/mesh.h"

class Sprite2D;

// What a material's texture file name in a ".x" file stands for: the texture-table entry its
// subset draws with. The name is matched exactly, case and all. Some names also give the
// material a specular colour and power, which differ while effect rendering is on.
int RemapTexture(std::string_view textureFileName, gfx::Material& material, bool effectRendering);

class Model {
public:
    // Texture-table entries the colour variants swap.
    static constexpr int kGreenTexture = 0;
    static constexpr int kGreenWindowTexture = 69;

    // An empty model, for InitEmpty.
    explicit Model(gfx::Device& device);
    // Loads the ".x" file; GetMesh is null when it does not load. With an empty texture table
    // every subset is untextured.
    Model(gfx::Device& device, std::string_view path, std::span<Sprite2D* const> textures);
    ~Model();
    Model(const Model&) = delete;
    Model& operator=(const Model&) = delete;

    // An empty mesh of the sizes with that many untextured subsets of a blank white material.
    // False when a size is 0 or too large.
    bool InitEmpty(uint32_t faceCount, uint32_t vertexCount, uint32_t subsetCount);
    // Writes vertexCount vertices from firstVertex (positions three floats each, texture
    // coordinates from u and v; normals are left as they are) and faceCount faces from firstFace,
    // a fan around firstVertex, into the subset of the texture: the first subset that has it, else
    // the first without a texture, which takes it, else subset 0. False, writing nothing, when
    // the ranges do not fit the mesh, the arrays or the fan.
    bool AppendGeometry(uint32_t firstFace, uint32_t firstVertex, uint32_t faceCount, uint32_t vertexCount,
                        std::span<const float> positions, std::span<const float> u, std::span<const float> v,
                        Sprite2D* texture);

    // A model sharing this one's mesh and materials whose subsets of the old texture use the new
    // one. Either may be deleted first.
    std::unique_ptr<Model> CloneWithTexture(Sprite2D* oldTexture, Sprite2D* newTexture) const;
    void ReplaceTexture(Sprite2D* oldTexture, Sprite2D* newTexture);
    // The texture a subset draws with (null for none); nothing for a subset the model lacks.
    void SetSubsetTexture(uint32_t subset, Sprite2D* texture);

    gfx::Mesh* GetMesh() const { return mesh_.get(); }
    const std::vector<gfx::Material>& Materials() const { return *materials_; }
    const std::vector<Sprite2D*>& Textures() const { return textures_; }

    // Draws every subset. With effect rendering on, through every pass of the effect's current
    // technique; otherwise fixed-function, where `untextured` (the shadow pass) or a subset
    // without a texture clears the texture and leaves the material as it was. The caller sets the
    // world transform, or the effect's "wView", first.
    void Render(bool untextured);

private:
    bool LoadX(std::string_view path, std::span<Sprite2D* const> textures);

    gfx::Device& device_;
    std::shared_ptr<std::vector<gfx::Material>> materials_;
    std::vector<Sprite2D*> textures_;  // by subset; they belong to the texture table
    std::shared_ptr<gfx::Mesh> mesh_;
};

// Loads "Models//" + the file name; when that fails and `retry` is set, "..//Models//" + the file
// name. Null when neither loads.
std::unique_ptr<Model> LoadModelFile(gfx::Device& device, std::string_view fileName,
                                     std::span<Sprite2D* const> textures, bool retry);
// Colour c's model of a colour set: a fresh load of "Models//" + the file name whose green
// texture is replaced by colour c's (entry c) and, with windows, whose green window by colour
// c's window (entry 69 + c). The model has no mesh when the file does not load.
std::unique_ptr<Model> LoadColourVariant(gfx::Device& device, std::string_view fileName,
                                         std::span<Sprite2D* const> textures, int colour, bool windows);
// The error box for a model that does not load: "Cannot load " + the name.
void ReportModelNotLoaded(std::string_view name);
