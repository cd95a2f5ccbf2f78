// Sprite2D: a texture loaded from a file, drawn from a sub-rectangle into a screen rectangle. The
// entries of GlobalState's texture table are Sprite2Ds; models, particles, the ground and the
// walls only use their textures. All Sprite2Ds share one sprite object: a draw joins the batch
// left open on the device, which draws it before anything else would change the picture.
#pragma once
#include <memory>
#include <string_view>

#include "platform/gfx/device.h"
#include "platform/gfx/sprite.h"

class Sprite2D {
public:
    Sprite2D();
    ~Sprite2D();
    Sprite2D(const Sprite2D&) = delete;
    Sprite2D& operator=(const Sprite2D&) = delete;

    // Loads the file into a managed texture (it survives device resets); false when it cannot.
    // The path may be written as the data files write it ("Textures//a.jpg").
    bool LoadTexture(gfx::Device& device, std::string_view path);
    // Draws with a texture made elsewhere (the minimap) from now on.
    void Adopt(std::unique_ptr<gfx::Texture> texture) { texture_ = std::move(texture); }
    // Draws the source rectangle, in units of 64 texels, into the destination pixel rectangle,
    // tinted by the colour 0xRRGGBB at the opacity (0 to 1). Nothing without a texture.
    void Draw(int left, int top, int right, int bottom, float sourceTop, float sourceLeft, float sourceBottom,
              float sourceRight, float alpha, gfx::Color colour);
    // Puts the texture (or none) on stage 0.
    void Bind(gfx::Device& device) const;
    // Releases the shared sprite object only (on device loss); the next draw makes it again.
    void ReleaseSprite();
    // Releases texture and sprite object.
    void Release();

    const gfx::Texture* GetTexture() const { return texture_.get(); }

private:
    std::unique_ptr<gfx::Texture> texture_;
};
