// gfx::Sprite: textured screen rectangles in the manner of the D3DX sprite. A sprite is drawn
// from a source rectangle of its texture (texels), moved so `center` lands on `position`, then
// through the sprite transform into screen pixels. Nothing is culled: a transform that mirrors
// (a destination given right to left or bottom to top) draws the picture mirrored.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gfx/device.h"

namespace gfx {

enum SpriteFlags : uint32_t {
    kSpriteAlphaBlend = 1u << 0,   // blend by the texel alpha times the colour's alpha
    kSpriteSortTexture = 1u << 1,  // draw the batch grouped by texture
};

// The four corners of a sprite in the order (left, top), (right, top), (right, bottom),
// (left, bottom) of its source rectangle, as pre-transformed vertices. A null source is the whole
// texture; null centre and position are the origin.
std::array<VertexScreenColorTex, 4> BuildSpriteQuad(uint32_t textureWidth, uint32_t textureHeight, const Rect* source,
                                                    const math::Vec3* center, const math::Vec3* position,
                                                    Color color, const math::Mat4& transform);

// The batch between Begin and End is drawn at End (or Flush) with the sprite's own states: no
// lighting, no culling, stage 0 texture times colour, linear filtering with clamped addressing,
// and with kSpriteAlphaBlend source-alpha blending and an alpha test that drops alpha 0. The
// device's states are as before after End; depth testing is left as the caller set it, and
// sprites lie at the depth of their position's z.
class Sprite {
public:
    explicit Sprite(Device& device);
    ~Sprite();
    Sprite(const Sprite&) = delete;
    Sprite& operator=(const Sprite&) = delete;

    bool Begin(uint32_t flags);
    void SetTransform(const math::Mat4& transform) { transform_ = transform; }
    const math::Mat4& Transform() const { return transform_; }
    bool Draw(const Texture* texture, const Rect* source, const math::Vec3* center, const math::Vec3* position,
              Color color);
    bool Flush();
    bool End();

private:
    struct Item {
        const Texture* texture;
        std::array<VertexScreenColorTex, 4> quad;
    };
    void SetSpriteStates();

    Device& device_;
    uint32_t flags_ = 0;
    bool begun_ = false;
    math::Mat4 transform_;
    std::vector<Item> items_;
    std::unique_ptr<VertexBuffer> buffer_;
    std::unique_ptr<StateBlock> saved_;
};

}  // namespace gfx
