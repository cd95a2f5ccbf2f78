// A tiny rasteriser for the data set's pictures: RGBA images, filled shapes, gradients, value
// noise, a built-in bitmap font, and writers for JPEG, TGA and PNG.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace makedata {

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 255;
};

// A colour from 0xRRGGBB and an alpha.
constexpr Rgba Hex(uint32_t rgb, uint8_t a = 255) {
    return {static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8), static_cast<uint8_t>(rgb), a};
}
Rgba Mix(Rgba a, Rgba b, float t);
Rgba Scale(Rgba c, float f);  // brightness, alpha kept

class Image {
public:
    Image(int width, int height, Rgba fill = {0, 0, 0, 255});
    int Width() const { return w_; }
    int Height() const { return h_; }
    Rgba& At(int x, int y) { return px_[static_cast<size_t>(y) * w_ + x]; }
    Rgba At(int x, int y) const { return px_[static_cast<size_t>(y) * w_ + x]; }
    const std::vector<Rgba>& Pixels() const { return px_; }

    // Blends `c` over the pixel by c.a * coverage; outside the image nothing happens.
    void Blend(int x, int y, Rgba c, float coverage = 1.0f);
    void Fill(Rgba c);
    void Rect(int x0, int y0, int x1, int y1, Rgba c);  // x1, y1 exclusive
    void Frame(int x0, int y0, int x1, int y1, int thickness, Rgba c);
    void VerticalGradient(Rgba top, Rgba bottom);
    void Circle(float cx, float cy, float r, Rgba c);  // antialiased disc
    void Ring(float cx, float cy, float r, float thickness, Rgba c);
    void Line(float x0, float y0, float x1, float y1, float width, Rgba c);
    // A filled polygon (any simple polygon), 4x4 supersampled at its edges.
    void Polygon(const std::vector<std::pair<float, float>>& points, Rgba c);
    // Multiplies every pixel's brightness by 1 + amount * noise, noise in [-1, 1], tileable with
    // period `cell` cells over the image.
    void Noise(uint32_t seed, int cells, float amount);
    // Text in the built-in 5 x 7 font, each font pixel `scale` pixels wide; returns the width.
    int Text(int x, int y, std::string_view text, int scale, Rgba c);
    static int TextWidth(std::string_view text, int scale);

private:
    int w_, h_;
    std::vector<Rgba> px_;
};

// Tileable value noise in [-1, 1] at (x, y) in [0, 1), with `cells` cells per side.
float ValueNoise(uint32_t seed, int cells, float x, float y);
// Sum of octaves of ValueNoise, still tileable, in about [-1, 1].
float FractalNoise(uint32_t seed, int cells, float x, float y, int octaves);

std::vector<uint8_t> EncodeJpeg(const Image& image, int quality = 90);
// Uncompressed 32-bit TGA with alpha, rows stored top first.
std::vector<uint8_t> EncodeTga(const Image& image);
std::vector<uint8_t> EncodePng(const Image& image);

}  // namespace makedata
