#include "platform/gfx/sprite.h"

#include <algorithm>
#include <cstring>

namespace gfx {

namespace {

constexpr uint32_t kSpritesPerBatch = 64;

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

Sprite::Sprite(Device& device) : device_(device) {}

Sprite::~Sprite() = default;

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

bool Sprite::Flush() {
    if (!begun_) return false;
    if (items_.empty()) return true;
    if (!buffer_) {
        buffer_ = device_.CreateVertexBuffer(kSpritesPerBatch * 6 * sizeof(VertexScreenColorTex),
                                             kUsageDynamic | kUsageWriteOnly, Pool::Default);
        if (!buffer_) return items_.clear(), false;
    }
    if (flags_ & kSpriteSortTexture) {
        // Group by texture, keeping each texture's first place and the order within a group.
        std::vector<const Texture*> order;
        for (const Item& it : items_)
            if (std::find(order.begin(), order.end(), it.texture) == order.end()) order.push_back(it.texture);
        std::stable_sort(items_.begin(), items_.end(), [&](const Item& a, const Item& b) {
            return std::find(order.begin(), order.end(), a.texture) < std::find(order.begin(), order.end(), b.texture);
        });
    }
    SetSpriteStates();
    device_.SetStreamSource(buffer_.get(), 0, sizeof(VertexScreenColorTex));
    bool ok = true;
    for (size_t i = 0; i < items_.size();) {
        const Texture* texture = items_[i].texture;
        size_t n = 0;
        while (i + n < items_.size() && items_[i + n].texture == texture && n < kSpritesPerBatch) ++n;
        auto* v = static_cast<VertexScreenColorTex*>(buffer_->Lock(0, 0, kLockDiscard));
        if (!v) return items_.clear(), false;
        for (size_t k = 0; k < n; ++k) {
            const auto& q = items_[i + k].quad;
            const VertexScreenColorTex tri[6] = {q[0], q[1], q[2], q[0], q[2], q[3]};
            std::memcpy(v + 6 * k, tri, sizeof tri);
        }
        buffer_->Unlock();
        device_.SetTexture(0, texture);
        ok = device_.DrawPrimitive(PrimitiveType::TriangleList, 0, uint32_t(2 * n)) && ok;
        i += n;
    }
    items_.clear();
    return ok;
}

bool Sprite::End() {
    if (!begun_) return false;
    bool ok = Flush();
    saved_->Apply();
    begun_ = false;
    return ok;
}

}  // namespace gfx
