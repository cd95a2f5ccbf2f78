/*
 * Draws textured rectangles through one sprite object shared by all Sprite2Ds. Draw opens a batch
 * on the device and leaves it pending, so following draws join it until something else flushes it.
 * Releasing the sprite from one object therefore affects them all.
 */
#include "shell/sprite/sprite_2d.h"

#include "platform/gfx/texture_loader.h"

namespace {

// The one sprite object, made for the device drawn on and made anew for another.
struct SharedSprite {
    std::shared_ptr<gfx::detail::DeviceLink> link;
    std::unique_ptr<gfx::Sprite> sprite;
};

SharedSprite& Shared() {
    static SharedSprite shared;
    return shared;
}

gfx::Sprite& SpriteFor(gfx::Device& device) {
    SharedSprite& s = Shared();
    // The sprite is tested first because the link is null until one has been made.
    if (s.sprite && s.link->device != &device) s.sprite.reset();
    if (!s.sprite) {
        s.sprite = std::make_unique<gfx::Sprite>(device);
        s.link = device.Link();
    }
    return *s.sprite;
}

}  // namespace

Sprite2D::Sprite2D() = default;

Sprite2D::~Sprite2D() = default;

// The new texture replaces the old only once it has loaded, so a failure keeps the current
// picture.
bool Sprite2D::LoadTexture(gfx::Device& device, std::string_view path) {
    std::unique_ptr<gfx::Texture> texture = gfx::CreateTextureFromFile(device, path);
    if (!texture) return false;
    texture_ = std::move(texture);
    return true;
}

void Sprite2D::Draw(int left, int top, int right, int bottom, float sourceTop, float sourceLeft, float sourceBottom,
                    float sourceRight, float alpha, gfx::Color colour) {
    gfx::Device* device = texture_ ? texture_->GetDevice() : nullptr;
    if (!device) return;
    // Coordinates are cut to whole texels: 0.5 becomes 32. The source parameters come top first,
    // unlike the destination's.
    const gfx::Rect source{int32_t(sourceLeft * 64), int32_t(sourceTop * 64), int32_t(sourceRight * 64),
                           int32_t(sourceBottom * 64)};
    const int sourceWidth = source.right - source.left, sourceHeight = source.bottom - source.top;
    // An empty source has no scale to the destination.
    if (sourceWidth == 0 || sourceHeight == 0) return;
    gfx::Sprite& sprite = SpriteFor(*device);
    if (device->Pending() != &sprite) {
        // Whatever was pending is drawn first to keep the drawing order; the sprite is registered
        // only after Begin succeeds.
        device->FlushPending();
        // Grouped by texture where that does not change the picture.
        if (!sprite.Begin(gfx::kSpriteAlphaBlend | gfx::kSpriteGroupTextureKeepOverlaps)) return;
        device->SetPending(&sprite);
    }
    // A source 128 texels wide drawn 64 pixels wide scales by 0.5.
    const math::Vec2 scaling{float(right - left) / float(sourceWidth), float(bottom - top) / float(sourceHeight)};
    const math::Vec2 translation{float(left), float(top)};
    sprite.SetTransform(math::Transformation2D(nullptr, 0, &scaling, nullptr, 0, &translation));
    // An opacity of 0.5 gives 127. It replaces the colour's own top byte.
    const gfx::Color a = uint32_t(int(alpha * 255)) & 0xFF;
    sprite.Draw(texture_.get(), &source, nullptr, nullptr, (colour & 0xFFFFFF) | a << 24);
}

void Sprite2D::Bind(gfx::Device& device) const { device.SetTexture(0, texture_.get()); }

void Sprite2D::ReleaseSprite() { Shared().sprite.reset(); }

void Sprite2D::Release() {
    Shared().sprite.reset();
    texture_.reset();
}
