/*
 * Builds, shares and draws meshes split into subsets. A model is filled from a ".x" file, whose
 * texture names are mapped to entries of the caller's texture table, or starts blank and receives
 * geometry range by range. Subset s ties together materials_[s], textures_[s] and the faces whose
 * attribute is s, so both lists must keep the same order. Clones share mesh and materials but own
 * their texture list, which is how colours differ cheaply. The effect rendering flag matters
 * twice: at load it selects the highlights, at drawing the path, and changing it later does not
 * update loaded materials.
 */
#include "shell/model/model.h"

#include <algorithm>
#include <string>

#include "platform/gfx/xfile.h"
#include "platform/os/message_box.h"
#include "shell/global_state.h"
#include "shell/sprite/sprite_2d.h"

namespace {

struct TextureName {
    std::string_view name;
    int entry;
    // Power of the white specular colour; 0 leaves specular and power as they are.
    float power;
    // With effect rendering on: the specular colour (all channels) and power instead; 0 for none.
    float effectSpecular, effectPower;
};

constexpr int kBlackTexture = 25;

constexpr TextureName kTextureNames[] = {
    {"BARREL.JPG", 84, 80, 0, 0},   {"BARREL.BMP", 84, 80, 0, 0},   {"METAL.GIF", 84, 80, 0, 0},
    {"RED.JPG", 2, 40, 0, 0},       {"GREEN.JPG", 0, 80, 3, 80},    {"GOALGREE.JPG", 13, 0, 0, 0},
    {"VOLCANO.JPG", 85, 0, 0, 0},   {"GOLD.JPG", 14, 40, 4, 20},    {"BASEWALL.JPG", 15, 0, 0, 0},
    {"WHITEBAR.JPG", 16, 0, 0, 0},  {"WHITEBAR.GIF", 16, 0, 0, 0},  {"CRATE.JPG", 83, 0, 0, 0},
    {"WINDOW.JPG", 69, 80, 0, 0},
};

// An index outside the table gives null, which the callers treat as no texture.
Sprite2D* TableEntry(std::span<Sprite2D* const> textures, int entry) {
    return entry >= 0 && size_t(entry) < textures.size() ? textures[size_t(entry)] : nullptr;
}

}  // namespace

int RemapTexture(std::string_view textureFileName, gfx::Material& material, bool effectRendering) {
    for (const TextureName& t : kTextureNames) {
        if (t.name != textureFileName) continue;
        // With effect rendering on, GOLD.JPG gets specular 4 and power 20, otherwise the diffuse
        // colour and power 40. A row without an effect power, such as RED.JPG, uses its plain
        // power of 40 in both modes.
        if (effectRendering && t.effectPower != 0) {
            material.specular = {t.effectSpecular, t.effectSpecular, t.effectSpecular, 1};
            material.power = t.effectPower;
        } else if (t.power != 0) {
            // LoadX sets the diffuse to white before calling, which is what makes this highlight
            // white.
            material.specular = material.diffuse;
            material.power = t.power;
        }
        return t.entry;
    }
    return kBlackTexture;
}

// The material list exists even in an empty model, because Materials dereferences the pointer
// without a test.
Model::Model(gfx::Device& device) : device_(device), materials_(std::make_shared<std::vector<gfx::Material>>()) {}

Model::Model(gfx::Device& device, std::string_view path, std::span<Sprite2D* const> textures) : Model(device) {
    LoadX(path, textures);
}

Model::~Model() = default;

// Everything is gathered in locals and moved into the members at the end, so a failed load leaves
// the model as it was.
bool Model::LoadX(std::string_view path, std::span<Sprite2D* const> textures) {
    gfx::LoadedMesh loaded;
    if (!gfx::LoadMeshFromX(device_, path, loaded)) return false;
    auto materials = std::make_shared<std::vector<gfx::Material>>();
    std::vector<Sprite2D*> subsetTextures;
    for (const gfx::MeshMaterial& m : loaded.materials) {
        gfx::Material material = m.material;
        // The file's own colours are replaced before the remap, because RemapTexture may copy the
        // diffuse into the specular. A subset that skips the remap keeps the zero specular.
        material.diffuse = {1, 1, 1, 1};
        material.specular = {0, 0, 0, 0};
        Sprite2D* texture = nullptr;
        if (!m.textureFilename.empty() && !textures.empty())
            texture = TableEntry(textures, RemapTexture(m.textureFilename, material, globalState.effectRendering));
        material.ambient = material.diffuse;
        materials->push_back(material);
        subsetTextures.push_back(texture);
    }
    loaded.mesh->Optimize(gfx::kOptimizeCompact | gfx::kOptimizeAttrSort | gfx::kOptimizeVertexCache);
    materials_ = std::move(materials);
    textures_ = std::move(subsetTextures);
    mesh_ = std::move(loaded.mesh);
    return true;
}

bool Model::InitEmpty(uint32_t faceCount, uint32_t vertexCount, uint32_t subsetCount) {
    std::unique_ptr<gfx::Mesh> mesh = gfx::Mesh::Create(device_, faceCount, vertexCount);
    if (!mesh) return false;
    gfx::Material blank;
    blank.diffuse = blank.ambient = {1, 1, 1, 0};
    // A new list is made instead of changing the old one, which clones of this model may still
    // share.
    materials_ = std::make_shared<std::vector<gfx::Material>>(subsetCount, blank);
    textures_.assign(subsetCount, nullptr);
    mesh_ = std::move(mesh);
    return true;
}

bool Model::AppendGeometry(uint32_t firstFace, uint32_t firstVertex, uint32_t faceCount, uint32_t vertexCount,
                           std::span<const float> positions, std::span<const float> u, std::span<const float> v,
                           Sprite2D* texture) {
    if (!mesh_) return false;
    // The sums are 64-bit because 32-bit ones could wrap and pass the tests below: 0xFFFFFFFF + 2
    // would become 1.
    const uint64_t faceEnd = uint64_t(firstFace) + faceCount, vertexEnd = uint64_t(firstVertex) + vertexCount;
    // The fan's last face uses vertex firstVertex + faceCount + 1.
    const uint64_t fanEnd = faceCount ? uint64_t(firstVertex) + faceCount + 2 : 0;
    // The fan is checked against the whole mesh, not against vertexCount, so its faces may use
    // vertices that another call writes. All tests come before the texture list or the mesh is
    // touched.
    if (faceEnd > mesh_->FaceCount() || vertexEnd > mesh_->VertexCount() || fanEnd > mesh_->VertexCount() ||
        positions.size() < size_t(vertexCount) * 3 || u.size() < vertexCount || v.size() < vertexCount)
        return false;

    // Stays 0 when no subset has the texture and none is free; the faces then draw with subset 0's
    // material and texture. A null texture matches the first untextured subset in the search
    // below.
    uint32_t subset = 0;
    auto same = std::find(textures_.begin(), textures_.end(), texture);
    if (same != textures_.end()) {
        subset = uint32_t(same - textures_.begin());
    } else {
        auto empty = std::find(textures_.begin(), textures_.end(), nullptr);
        if (empty != textures_.end()) {
            *empty = texture;
            subset = uint32_t(empty - textures_.begin());
        }
    }

    std::span<gfx::VertexPosNormalTex> vertices = mesh_->LockVertices();
    for (uint32_t i = 0; i < vertexCount; ++i) {
        gfx::VertexPosNormalTex& out = vertices[firstVertex + i];
        out.position = {positions[3 * i], positions[3 * i + 1], positions[3 * i + 2]};
        out.u = u[i], out.v = v[i];
    }
    mesh_->UnlockVertices();
    std::span<uint32_t> indices = mesh_->LockIndices();
    for (uint32_t i = 0; i < faceCount; ++i) {
        uint32_t* face = &indices[3 * size_t(firstFace + i)];
        // The indices count from the start of the mesh. With firstVertex 10, two faces become 10,
        // 12, 11 and 10, 13, 12, a quad from four vertices. The order of the last two sets the
        // winding, so swapping them would turn the faces over.
        face[0] = firstVertex, face[1] = firstVertex + i + 2, face[2] = firstVertex + i + 1;
    }
    mesh_->UnlockIndices();
    std::span<uint32_t> attributes = mesh_->LockAttributes();
    // The attribute is what assigns a face to a subset, and so to the material and texture Render
    // sets before DrawSubset.
    std::fill_n(attributes.begin() + firstFace, faceCount, subset);
    mesh_->UnlockAttributes();
    return true;
}

// Mesh and materials are copied as shared pointers but the texture list by value, so the
// replacement leaves this model's textures alone. Geometry appended through one model afterwards
// shows in the other too, as long as they share the mesh.
std::unique_ptr<Model> Model::CloneWithTexture(Sprite2D* oldTexture, Sprite2D* newTexture) const {
    auto copy = std::make_unique<Model>(device_);
    copy->materials_ = materials_;
    copy->mesh_ = mesh_;
    copy->textures_ = textures_;
    copy->ReplaceTexture(oldTexture, newTexture);
    return copy;
}

void Model::ReplaceTexture(Sprite2D* oldTexture, Sprite2D* newTexture) {
    // Compares pointers, not names or contents. A null old texture would match every untextured
    // subset.
    std::replace(textures_.begin(), textures_.end(), oldTexture, newTexture);
}

void Model::SetSubsetTexture(uint32_t subset, Sprite2D* texture) {
    if (subset < textures_.size()) textures_[subset] = texture;
}

void Model::Render(bool untextured) {
    if (!mesh_) return;
    const std::vector<gfx::Material>& materials = *materials_;
    // Loading and InitEmpty give both lists the same length; the minimum keeps s valid in each.
    const uint32_t subsets = uint32_t(std::min(materials.size(), textures_.size()));
    gfx::Effect* effect = globalState.effect.get();
    // This path does not consult `untextured`; the effect's current technique decides how the
    // subsets are drawn.
    if (globalState.effectRendering && effect) {
        const uint32_t passes = effect->Begin();
        for (uint32_t pass = 0; pass < passes; ++pass) {
            // A pass that did not begin must not be ended, so it is skipped together with its
            // EndPass.
            if (!effect->BeginPass(pass)) continue;
            for (uint32_t s = 0; s < subsets; ++s) {
                effect->SetMaterial("material", materials[s]);
                if (textures_[s]) effect->SetTexture("sceneTexture", textures_[s]->GetTexture());
                // As with Direct3D effects, values set inside an open pass take effect only once
                // committed, so this must come between the setters and the draw.
                effect->CommitChanges();
                mesh_->DrawSubset(s);
            }
            effect->EndPass();
        }
        effect->End();
        return;
    }
    for (uint32_t s = 0; s < subsets; ++s) {
        if (untextured || !textures_[s]) {
            device_.SetTexture(0, nullptr);
        } else {
            device_.SetMaterial(materials[s]);
            textures_[s]->Bind(device_);
        }
        mesh_->DrawSubset(s);
    }
}

std::unique_ptr<Model> LoadModelFile(gfx::Device& device, std::string_view fileName,
                                     std::span<Sprite2D* const> textures, bool retry) {
    for (const char* folder : {"Models//", "..//Models//"}) {
        auto model = std::make_unique<Model>(device, std::string(folder) + std::string(fileName), textures);
        // The constructor cannot report failure, so a missing mesh is the sign that this folder
        // did not work.
        if (model->GetMesh()) return model;
        if (!retry) break;
    }
    return nullptr;
}

std::unique_ptr<Model> LoadColourVariant(gfx::Device& device, std::string_view fileName,
                                         std::span<Sprite2D* const> textures, int colour, bool windows) {
    // Colour 2 swaps entry 0 for entry 2 and, with windows, entry 69 for entry 71; colour 0 swaps
    // each for itself. A colour beyond the table leaves the swapped subsets untextured. When the
    // file does not load there are no subsets, and the swaps do nothing.
    auto model = std::make_unique<Model>(device, "Models//" + std::string(fileName), textures);
    // Without a table entry to look for, untextured subsets would take the colour.
    if (Sprite2D* green = TableEntry(textures, Model::kGreenTexture))
        model->ReplaceTexture(green, TableEntry(textures, colour));
    if (Sprite2D* window = TableEntry(textures, Model::kGreenWindowTexture); window && windows)
        model->ReplaceTexture(window, TableEntry(textures, Model::kGreenWindowTexture + colour));
    return model;
}

void ReportModelNotLoaded(std::string_view name) {
    os::MessageBox("Tarvok", "Cannot load " + std::string(name), os::MessageIcon::Error);
}
