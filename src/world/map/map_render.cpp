/*
 * Puts the map's CPU-side data on the graphics device and draws it. Files, table entries and the
 * minimap become sprites, while geometry becomes a Model on its first draw. Without a device in
 * globalState, meshes are not drawn and the minimap is not set. The world matrix is set before
 * each mesh draw, so one wall model serves the wrapped copies of that wall.
 */
#include "world/map/map_render.h"

#include <algorithm>
#include <cstring>

#include "shell/global_state.h"
#include "shell/model/model.h"
#include "shell/sprite/sprite_2d.h"
#include "world/data/game_data.h"
#include "world/map/game_map.h"
#include "world/map/wall.h"
#include "world/objects/game_object.h"

namespace {

void CopyVertices(gfx::Mesh& mesh, const MeshGeometry& geometry) {
    std::span<gfx::VertexPosNormalTex> out = mesh.LockVertices();
    // The smaller count limits the copy, because UpdateVertices may pass geometry whose size no
    // longer matches the buffer.
    const size_t n = std::min(out.size(), geometry.vertices.size());
    for (size_t i = 0; i < n; ++i) {
        const MeshVertex& v = geometry.vertices[i];
        out[i] = {v.position, v.normal, v.u, v.v};
    }
    mesh.UnlockVertices();
}

std::unique_ptr<Model> MakeModel(gfx::Device& device, const MeshGeometry& geometry) {
    auto model = std::make_unique<Model>(device);
    const auto subsets = uint32_t(geometry.subsets.size());
    // A null result leaves MeshModel without a model, so its next Render tries again.
    if (geometry.Empty() || subsets == 0 ||
        !model->InitEmpty(uint32_t(geometry.FaceCount()), uint32_t(geometry.vertices.size()), subsets))
        return nullptr;
    gfx::Mesh& mesh = *model->GetMesh();
    CopyVertices(mesh, geometry);
    std::span<uint32_t> indices = mesh.LockIndices();
    // The copy widens the 16-bit indices to the mesh's 32-bit ones.
    std::copy(geometry.indices.begin(), geometry.indices.end(), indices.begin());
    mesh.UnlockIndices();
    std::span<uint32_t> attributes = mesh.LockAttributes();
    for (uint32_t s = 0; s < subsets; ++s) {
        const MeshSubset& subset = geometry.subsets[s];
        // Each face's attribute is its subset number: firstFace 2 and faceCount 2 put s in
        // attributes 2 and 3. The end is clamped to the attribute buffer.
        const uint32_t end = std::min<uint32_t>(subset.firstFace + subset.faceCount, uint32_t(attributes.size()));
        std::fill(attributes.begin() + std::min(subset.firstFace, end), attributes.begin() + end, s);
        // The sprite is looked up once, while the model is made. A table entry that gets another
        // sprite later affects this subset only after Reset and a new draw.
        model->SetSubsetTexture(s, SpriteOf(subset.texture));
    }
    mesh.UnlockAttributes();
    return model;
}

}  // namespace

SpriteTexture::SpriteTexture(std::unique_ptr<Sprite2D> owned) : owned_(std::move(owned)) {}
// Keeps the address of the table entry, not the sprite in it, so Sprite() follows later changes.
// The entry must outlive this object.
SpriteTexture::SpriteTexture(Sprite2D* const& tableEntry) : entry_(&tableEntry) {}
// Defined here because destroying the owned sprite needs the full Sprite2D type, which the header
// only declares.
SpriteTexture::~SpriteTexture() = default;

Sprite2D* SpriteOf(const MapTexture* texture) {
    // The cast gives null both for a null texture and for one of another class.
    const auto* sprite = dynamic_cast<const SpriteTexture*>(texture);
    return sprite ? sprite->Sprite() : nullptr;
}

SpriteMapGraphics::SpriteMapGraphics() : hintIcon_(globalState.textures[kHintIconTexture]) {}
SpriteMapGraphics::~SpriteMapGraphics() = default;

std::unique_ptr<MapTexture> SpriteMapGraphics::LoadTexture(const std::string& path) {
    auto sprite = std::make_unique<Sprite2D>();
    // Without a device the sprite stays unloaded, but the caller still gets a texture object and
    // never null.
    if (globalState.device) sprite->LoadTexture(*globalState.device, path);
    return std::make_unique<SpriteTexture>(std::move(sprite));
}

void SpriteMapGraphics::SetMinimap(const MinimapImage& image) {
    gfx::Device* device = globalState.device;
    Sprite2D*& entry = globalState.textures[kMinimapTexture];
    // With no device, or when the texture can't be created, the entry keeps its earlier minimap.
    if (!device) return;
    const auto size = uint32_t(MinimapImage::kSize), levels = uint32_t(MinimapImage::kLevels);
    std::unique_ptr<gfx::Texture> texture =
        device->CreateTexture(size, size, levels, gfx::kUsageNone, gfx::Format::A8R8G8B8, gfx::Pool::Managed);
    if (!texture) return;
    for (uint32_t level = 0; level < levels; ++level) {
        gfx::LockedRect locked;
        // A failed lock ends the filling, and the texture is still adopted with the levels copied
        // so far.
        if (!texture->LockRect(level, locked)) break;
        const int d = MinimapImage::LevelSize(int(level));
        const std::vector<uint32_t>& texels = image.levels[level];
        // Rows are copied one at a time because the pitch may exceed the row's bytes, 128 * 4 =
        // 512 at level 1. A level with too few texels is left unfilled.
        for (int row = 0; row < d && texels.size() >= size_t(d) * size_t(d); ++row)
            std::memcpy(locked.bits + size_t(row) * locked.pitch, &texels[size_t(row) * size_t(d)], size_t(d) * 4);
        texture->UnlockRect(level);
    }
    // The sprite is made once and later calls only swap its texture, so pointers to the sprite
    // stay valid. The table holds it, not this object, which lets it outlast the map.
    if (!entry) entry = new Sprite2D;
    entry->Adopt(std::move(texture));
}

MeshModel::MeshModel() = default;
MeshModel::~MeshModel() = default;
MeshModel::MeshModel(MeshModel&&) noexcept = default;
MeshModel& MeshModel::operator=(MeshModel&&) noexcept = default;

void MeshModel::Render(const MeshGeometry& geometry, bool untextured) {
    // The geometry is read only while no model exists. Later changes reach the model through
    // UpdateVertices, or through Reset when faces or subsets differ.
    if (!model_ && globalState.device) model_ = MakeModel(*globalState.device, geometry);
    if (model_) model_->Render(untextured);
}

void MeshModel::UpdateVertices(const MeshGeometry& geometry) {
    // Without a model there is nothing to update: the first Render copies the vertices as they are
    // then.
    if (model_) CopyVertices(*model_->GetMesh(), geometry);
}

void MeshModel::Reset() { model_.reset(); }

void GameMap::RenderGround(float minX, float minZ, float maxX, float maxZ) {
    math::Mat4 world = math::Mat4::Identity();
    if (scrolling) {
        const math::Vec3 centre = UpdateScrollingGround(minX, minZ, maxX, maxZ);
        world = math::Translation(centre.x, centre.y, centre.z);
        // Comes after UpdateScrollingGround so that the model gets the vertices as that call
        // leaves them.
        groundModel_.UpdateVertices(ground_);
    }
    SetObjectWorld(world);
    groundModel_.Render(ground_, false);
}

void GameMap::RenderWalls(float minX, float minZ, float maxX, float maxZ) {
    if (!globalState.effectRendering && globalState.device)
        globalState.device->SetRenderState(gfx::RenderState::ZFunc, gfx::CompareFunc::LessEqual);
    for (const auto& wall : walls_)
        if (!wall->Mesh().Empty()) wall->RenderWrapped(minX, minZ, maxX, maxZ, mapSize_, wrapAround != 0);
}

void Wall::RenderAt(float ox, float oy, float oz) {
    SetObjectWorld(math::Translation(ox, oy, oz));
    // A selected wall is drawn untextured.
    drawn_.Render(mesh_, selected_);
}

void Wall::RenderWrapped(float minX, float minZ, float maxX, float maxZ, float mapSize, bool wrapAround) {
    std::array<math::Vec3, 9> offsets;
    const int count = VisibleOffsets(minX, minZ, maxX, maxZ, mapSize, wrapAround, offsets);
    for (int i = 0; i < count; ++i) RenderAt(offsets[size_t(i)].x, offsets[size_t(i)].y, offsets[size_t(i)].z);
}
