#include "platform/gfx/sprite.h"

#include <algorithm>
#include <cstring>

#include "platform/gfx/counters.h"

namespace gfx {

namespace {

constexpr uint32_t kFirstBufferSprites = 64;
constexpr uint32_t kNoItem = ~0u;

}  // namespace

std::array<VertexScreenColorTex, 4> BuildSpriteQuad(uint32_t textureWidth, uint32_t textureHeight, const Rect* source,
                                                    const math::Vec3* center, const math::Vec3* position,
                                                    Color color, const math::Mat4& transform) {
    Rect r = source ? *source : Rect{0, 0, int32_t(textureWidth), int32_t(textureHeight)};
    math::Vec3 c = center ? *center : math::Vec3{}, p = position ? *position : math::Vec3{};
    float w = float(r.right - r.left), h = float(r.bottom - r.top);
    float tw = textureWidth ? float(textureWidth) : 1.0f, th = textureHeight ? float(textureHeight) : 1.0f;
    const float corners[4][2] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    const float uv[4][2] = {{float(r.left) / tw, float(r.top) / th},
                            {float(r.right) / tw, float(r.top) / th},
                            {float(r.right) / tw, float(r.bottom) / th},
                            {float(r.left) / tw, float(r.bottom) / th}};
    std::array<VertexScreenColorTex, 4> quad;
    for (int i = 0; i < 4; ++i) {
        math::Vec3 local{corners[i][0] - c.x + p.x, corners[i][1] - c.y + p.y, p.z - c.z};
        math::Vec3 s = math::TransformCoord(local, transform);
        // Corners lie on pixel edges; pixel centres are whole numbers, so edges are half a pixel off.
        quad[i] = {s.x - 0.5f, s.y - 0.5f, s.z, 1.0f, color, uv[i][0], uv[i][1]};
    }
    return quad;
}

Sprite::Sprite(Device& device) : device_(device), link_(device.Link()) {}

Sprite::~Sprite() {
    Device* d = link_->device;
    if (d && d->Pending() == this) d->FlushPending();
}

bool Sprite::Begin(uint32_t flags) {
    if (begun_ || device_.RecordingStateBlock()) return false;
    if (!saved_) {
        // A block of every state the sprite changes, to put them back at End.
        device_.BeginStateBlock();
        SetSpriteStates();
        saved_ = device_.EndStateBlock();
        if (!saved_) return false;
    }
    flags_ = flags;
    saved_->Capture();
    begun_ = true;
    return true;
}

bool Sprite::Draw(const Texture* texture, const Rect* source, const math::Vec3* center, const math::Vec3* position,
                  Color color) {
    if (!begun_ || !texture) return false;
    ++counters.sprites;
    items_.push_back(
        {texture, BuildSpriteQuad(texture->Width(), texture->Height(), source, center, position, color, transform_)});
    return true;
}

void Sprite::SetSpriteStates() {
    Device& d = device_;
    bool blend = flags_ & kSpriteAlphaBlend;
    d.SetRenderState(RenderState::AlphaBlendEnable, blend);
    d.SetRenderState(RenderState::SrcBlend, Blend::SrcAlpha);
    d.SetRenderState(RenderState::DestBlend, Blend::InvSrcAlpha);
    d.SetRenderState(RenderState::AlphaTestEnable, blend);
    d.SetRenderState(RenderState::AlphaFunc, CompareFunc::Greater);
    d.SetRenderState(RenderState::AlphaRef, 0u);
    d.SetRenderState(RenderState::CullMode, Cull::None);
    d.SetRenderState(RenderState::Lighting, false);
    d.SetRenderState(RenderState::FogEnable, false);
    d.SetRenderState(RenderState::FillMode, Fill::Solid);
    d.SetRenderState(RenderState::SpecularEnable, false);
    d.SetRenderState(RenderState::StencilEnable, false);
    d.SetRenderState(RenderState::Clipping, true);
    d.SetRenderState(RenderState::ClipPlaneEnable, 0u);
    d.SetRenderState(RenderState::VertexBlend, 0u);
    d.SetRenderState(RenderState::IndexedVertexBlendEnable, false);
    d.SetRenderState(RenderState::ColorWriteEnable, 0xFu);
    d.SetTextureStageState(0, TextureStageState::ColorOp, TextureOp::Modulate);
    d.SetTextureStageState(0, TextureStageState::ColorArg1, TextureArg::Texture);
    d.SetTextureStageState(0, TextureStageState::ColorArg2, TextureArg::Diffuse);
    d.SetTextureStageState(0, TextureStageState::AlphaOp, TextureOp::Modulate);
    d.SetTextureStageState(0, TextureStageState::AlphaArg1, TextureArg::Texture);
    d.SetTextureStageState(0, TextureStageState::AlphaArg2, TextureArg::Diffuse);
    d.SetTextureStageState(0, TextureStageState::TexCoordIndex, 0u);
    d.SetTextureStageState(0, TextureStageState::TextureTransformFlags, 0u);
    d.SetTextureStageState(1, TextureStageState::ColorOp, TextureOp::Disable);
    d.SetTextureStageState(1, TextureStageState::AlphaOp, TextureOp::Disable);
    d.SetSamplerState(0, SamplerState::AddressU, Address::Clamp);
    d.SetSamplerState(0, SamplerState::AddressV, Address::Clamp);
    d.SetSamplerState(0, SamplerState::MagFilter, Filter::Linear);
    d.SetSamplerState(0, SamplerState::MinFilter, Filter::Linear);
    d.SetSamplerState(0, SamplerState::MipFilter, Filter::Linear);
    d.SetTexture(0, nullptr);
    d.SetVertexFormat(kFormatScreenColorTex);
}

namespace {

// A sprite that paints over every pixel it covers, whatever was there: drawn without blending, or
// of a texture without alpha at full opacity.
bool Opaque(const Texture& texture, Color color, uint32_t flags) {
    return !(flags & kSpriteAlphaBlend) || ((color >> 24) == 0xFF && texture.GetFormat() == Format::X8R8G8B8);
}

// A quad whose edges run along the screen's axes: it covers the pixels of its bounds.
bool AxisAligned(const std::array<VertexScreenColorTex, 4>& q) {
    return q[0].y == q[1].y && q[2].y == q[3].y && q[0].x == q[3].x && q[1].x == q[2].x;
}

}  // namespace

void Sprite::GroupItems() {
    groups_.clear();
    next_.assign(items_.size(), kNoItem);
    hidden_.assign(items_.size(), 0);
    boxes_.resize(items_.size());
    auto overlap = [](float x0, float y0, float x1, float y1, const std::array<float, 4>& b) {
        return x0 < b[2] && b[0] < x1 && y0 < b[3] && b[1] < y1;
    };
    // A sprite covers what it lies over only where the depth test lets all of it through: with no
    // test, or one that passes everything, or one that passes a depth equal to what it passed
    // before when every sprite of the batch lies at one depth.
    bool oneDepth = true;
    for (const Item& item : items_)
        for (const VertexScreenColorTex& v : item.quad) oneDepth = oneDepth && v.z == items_[0].quad[0].z;
    const auto depthTest = CompareFunc(device_.GetRenderState(RenderState::ZFunc));
    const bool depthKeepsCover =
        !device_.GetRenderState(RenderState::ZEnable) || depthTest == CompareFunc::Always ||
        (oneDepth && (depthTest == CompareFunc::LessEqual || depthTest == CompareFunc::Equal ||
                      depthTest == CompareFunc::GreaterEqual));
    for (uint32_t i = 0; i < items_.size(); ++i) {
        const Item& item = items_[i];
        float x0 = item.quad[0].x, y0 = item.quad[0].y, x1 = x0, y1 = y0;
        for (const VertexScreenColorTex& v : item.quad) {
            x0 = std::min(x0, v.x), x1 = std::max(x1, v.x);
            y0 = std::min(y0, v.y), y1 = std::max(y1, v.y);
        }
        boxes_[i] = {x0, y0, x1, y1};
        // An opaque rectangle hides the earlier sprites inside it: they are left out rather than
        // keep it from joining its texture's group.
        const bool hides = depthKeepsCover && Opaque(*item.texture, item.quad[0].color, flags_) && AxisAligned(item.quad);
        // The group the item joins: the last one without sorting; with sorting the one of its
        // texture; keeping overlaps, the earliest one of its texture that it reaches without
        // passing a group with a sprite that it covers some pixels of (a group's bounds first,
        // then its sprites one by one). The earliest, so that the groups after it stay free of
        // the item for the sprites that come after it and cover it.
        size_t join = groups_.size();
        for (size_t g = groups_.size(); g-- > 0;) {
            Group& group = groups_[g];
            if (group.texture == item.texture) {
                join = g;
                if (!(flags_ & kSpriteGroupTextureKeepOverlaps) || !group.textureBefore) break;
            }
            if (flags_ & kSpriteSortTexture) continue;
            if (!(flags_ & kSpriteGroupTextureKeepOverlaps)) break;
            if (!overlap(x0, y0, x1, y1, {group.x0, group.y0, group.x1, group.y1})) continue;
            bool covered = false;
            for (uint32_t j = group.first; j != kNoItem && !covered; j = next_[j]) {
                if (hidden_[j] || !overlap(x0, y0, x1, y1, boxes_[j])) continue;
                const std::array<float, 4>& b = boxes_[j];
                if (hides && x0 <= b[0] && y0 <= b[1] && b[2] <= x1 && b[3] <= y1 && AxisAligned(items_[j].quad)) {
                    hidden_[j] = 1;
                    --group.count;
                    continue;
                }
                covered = true;
            }
            if (covered) break;
        }
        if (join == groups_.size()) {
            bool textureBefore = false;
            for (size_t g = 0; g < groups_.size() && !textureBefore; ++g) textureBefore = groups_[g].texture == item.texture;
            groups_.push_back({item.texture, i, i, 1, textureBefore, x0, y0, x1, y1});
            continue;
        }
        Group& group = groups_[join];
        next_[group.last] = i;
        group.last = i;
        ++group.count;
        group.x0 = std::min(group.x0, x0), group.y0 = std::min(group.y0, y0);
        group.x1 = std::max(group.x1, x1), group.y1 = std::max(group.y1, y1);
    }
}

bool Sprite::Flush() {
    if (!begun_) return false;
    if (items_.empty()) return true;
    GroupItems();
    uint32_t shown = 0;
    for (const Group& group : groups_) shown += group.count;
    const uint32_t bytes = uint32_t(shown * 6 * sizeof(VertexScreenColorTex));
    if (!buffer_ || buffer_->Size() < bytes) {
        const uint32_t old = buffer_ ? buffer_->Size() : 0;
        buffer_.reset();
        buffer_ = device_.CreateVertexBuffer(
            std::max({bytes, 2 * old, uint32_t(kFirstBufferSprites * 6 * sizeof(VertexScreenColorTex))}),
            kUsageDynamic | kUsageWriteOnly, Pool::Default);
        if (!buffer_) return items_.clear(), false;
    }
    // Only the bytes written are locked, so only they are sent.
    auto* v = static_cast<VertexScreenColorTex*>(buffer_->Lock(0, bytes, kLockDiscard));
    if (!v) return items_.clear(), false;
    for (const Group& group : groups_) {
        for (uint32_t i = group.first; i != kNoItem; i = next_[i]) {
            if (hidden_[i]) continue;
            const auto& q = items_[i].quad;
            *v++ = q[0], *v++ = q[1], *v++ = q[2], *v++ = q[0], *v++ = q[2], *v++ = q[3];
        }
    }
    buffer_->Unlock();
    SetSpriteStates();
    device_.SetStreamSource(buffer_.get(), 0, sizeof(VertexScreenColorTex));
    bool ok = true;
    uint32_t start = 0;
    for (size_t g = 0; g < groups_.size(); ++g) {
        const Group& group = groups_[g];
        if (group.count == 0) continue;  // every sprite of it hidden
        device_.SetTexture(0, group.texture);
        ok = device_.DrawPrimitive(PrimitiveType::TriangleList, 6 * start, 2 * group.count) && ok;
        ++counters.spriteBatches;
        ++counters.spriteGroups;
        start += group.count;
        bool first = true;
        for (size_t h = 0; h < g && first; ++h) first = groups_[h].count == 0 || groups_[h].texture != group.texture;
        counters.spriteTextures += first;
    }
    items_.clear();
    return ok;
}

bool Sprite::End() {
    if (!begun_) return false;
    if (device_.Pending() == this) device_.SetPending(nullptr);
    bool ok = Flush();
    saved_->Apply();
    begun_ = false;
    return ok;
}

}  // namespace gfx
