// Decoded images and the readers of JPEG, PNG and TGA files. Every reader checks its input:
// damaged, truncated or oversized files give false and a reason, never a crash.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace gfx {

// 32-bit pixels 0xAARRGGBB, row 0 at the top. Images without alpha have alpha 0xFF.
struct Image {
    uint32_t width = 0, height = 0;
    bool hasAlpha = false;
    std::vector<uint32_t> pixels;
    uint32_t At(uint32_t x, uint32_t y) const { return pixels[size_t(y) * width + x]; }
};

// Limits of a decoded image: each side, and the whole (64 MiB of pixels).
inline constexpr uint32_t kMaxImageSide = 8192;
inline constexpr uint32_t kMaxImagePixels = 4096 * 4096;

// False, with a reason, for an empty or oversized image.
bool CheckImageSize(uint32_t width, uint32_t height, std::string* error);

bool DecodeJpeg(const uint8_t* data, size_t size, Image& out, std::string* error = nullptr);
bool DecodePng(const uint8_t* data, size_t size, Image& out, std::string* error = nullptr);
// Uncompressed and run-length encoded TGA: 24- and 32-bit colour and 8-bit grey, either origin.
bool DecodeTga(const uint8_t* data, size_t size, Image& out, std::string* error = nullptr);
// JPEG and PNG by their signatures, TGA by a plausible header (it has no signature); anything
// else, and an empty file, is refused as a format the game does not read.
bool DecodeImage(const uint8_t* data, size_t size, Image& out, std::string* error = nullptr);

}  // namespace gfx
