// TextureFont: the printable ASCII characters of a system font painted once into a texture, then
// drawn as textured screen quads. The program's one instance is GlobalState's font.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/gfx/device.h"

namespace font {
class Face;
struct Bitmap;
}  // namespace font

class TextureFont {
public:
    // Flags of the font.
    enum : uint32_t { kBold = 1u << 0, kItalic = 1u << 1, kDepthTest = 1u << 2 };
    // Flags of DrawText.
    enum : uint32_t { kCentreX = 1u << 0, kCentreY = 1u << 1, kFiltered = 1u << 3 };

    // Size of a text in texels of the glyph texture.
    struct Extent {
        int width = 0, height = 0;
        bool operator==(const Extent&) const = default;
    };

    // `height` in points (at 96 pixels an inch). No device objects yet.
    TextureFont(std::string_view faceName, int height, uint32_t flags);
    ~TextureFont();
    TextureFont(const TextureFont&) = delete;
    TextureFont& operator=(const TextureFont&) = delete;

    // Paints the glyph texture; false, with the reason, when the font or the texture cannot be
    // made. Keeps the device for the other device operations.
    bool CreateDeviceObjects(gfx::Device& device, std::string* error = nullptr);
    // The vertex buffer and the state blocks; made on every restore of the device.
    bool RestoreDeviceObjects();
    void InvalidateDeviceObjects();
    // Releases the texture and forgets the device.
    void DestroyDeviceObjects();

    // Width of the widest line and height of all lines. Only bytes 32 to 126 have glyphs; other
    // bytes but the line break count for nothing.
    Extent GetTextExtent(std::string_view text) const;
    // How far DrawText moves on over the text's widest line at scaleX, in viewport-normalised
    // units (2 is the viewport's width); 0 without the device objects.
    float Advance(std::string_view text, float scaleX) const;
    // Draws the text from (x, y) in viewport-normalised coordinates (-1 left or top, 1 right or
    // bottom) at depth z; the line height on screen is scaleY times the viewport's height.
    // False without the device objects.
    bool DrawText(float x, float y, float z, float scaleX, float scaleY, gfx::Color colour, std::string_view text,
                  uint32_t flags = 0);

    const gfx::Texture* GlyphTexture() const { return texture_.get(); }
    // Empty texels left and right of every glyph.
    int Spacing() const { return spacing_; }

private:
    static constexpr unsigned kFirst = 32, kLast = 126;
    // Texture coordinates left, top, right, bottom of a byte in kFirst..kLast.
    using GlyphRect = std::array<float, 4>;
    static bool HasGlyph(unsigned char c) { return c >= kFirst && c <= kLast; }
    const GlyphRect& Glyph(unsigned char c) const { return glyphs_[c - kFirst]; }
    float GlyphWidth(unsigned char c) const;   // texels, spacing included
    float GlyphHeight(unsigned char c) const;  // texels
    // The glyphs packed into a texture of the size, painted when `paint` is given; false when
    // they do not fit.
    bool Layout(const font::Face& face, uint32_t width, uint32_t height, font::Bitmap* paint);
    void RecordStates();

    std::string faceName_;
    int height_;
    uint32_t flags_;
    gfx::Device* device_ = nullptr;
    std::unique_ptr<gfx::Texture> texture_;
    std::unique_ptr<gfx::VertexBuffer> vertices_;
    uint32_t textureWidth_ = 0, textureHeight_ = 0;
    std::array<GlyphRect, kLast - kFirst + 1> glyphs_{};
    int spacing_ = 0;
    std::unique_ptr<gfx::StateBlock> savedState_, drawState_;
};

// How every menu and HUD line is written: the text in black with the colour's alpha, moved a tenth
// of its size (and a little more) right and down, then the text itself over it.
void DrawTextShadowed(TextureFont& font, float x, float y, float z, float scaleX, float scaleY, gfx::Color colour,
                      std::string_view text, uint32_t flags = 0);
