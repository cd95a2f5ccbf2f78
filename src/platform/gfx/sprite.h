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
    // Grouped by texture too, but a sprite never moves past one it overlaps on the screen, so
    // the picture is the one drawn in the order given. A sprite that a later opaque one (drawn
    // without blending, or of an X8R8G8B8 texture at full opacity), both along the screen's axes,
    // covers whole is left out where it would keep that one from its texture's group, unless the
    // depth test could keep some of the later one out.
    kSpriteGroupTextureKeepOverlaps = 1u << 2,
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
//
// A begun sprite may be left pending on its device (Device::SetPending): the device then ends it
// before anything could change its picture. Its vertices go in one buffer per flush, one draw per
// group of a texture; the buffer grows to the largest batch and is kept.
class Sprite : public PendingDraws {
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
    bool Begun() const { return begun_; }
    void DrawPending() override { End(); }

private:
    struct Item {
        const Texture* texture;
        std::array<VertexScreenColorTex, 4> quad;
    };
    // Items of one texture drawn together, linked through next_, how many of them are drawn (not
    // hidden), whether a group before it has its texture, and their screen bounds.
    struct Group {
        const Texture* texture;
        uint32_t first, last, count;
        bool textureBefore;
        float x0, y0, x1, y1;
    };
    void SetSpriteStates();
    void GroupItems();

    Device& device_;
    std::shared_ptr<detail::DeviceLink> link_;
    uint32_t flags_ = 0;
    bool begun_ = false;
    math::Mat4 transform_;
    std::vector<Item> items_;
    std::vector<Group> groups_;
    std::vector<uint32_t> next_;
    std::vector<uint8_t> hidden_;  // left out: a later opaque sprite covers all of it
    std::vector<std::array<float, 4>> boxes_;  // each item's screen bounds x0, y0, x1, y1
    std::unique_ptr<VertexBuffer> buffer_;
    std::unique_ptr<StateBlock> saved_;
};

}  // namespace gfx
