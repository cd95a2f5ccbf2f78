// Textures from image files, made the way the D3DX loader makes them by default: stretched to
// powers of two (no larger than the device allows) with a triangle filter, with the full mip
// chain made by a box filter, X8R8G8B8 for images without alpha and A8R8G8B8 for images with it,
// in the managed pool.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/image.h"
#include "platform/gfx/resource.h"

namespace gfx {

class Device;

// The smallest power of two at or above n (1 for 0).
uint32_t NextPowerOfTwo(uint32_t n);
// The image resampled to width x height with a triangle filter; an image of the same size is
// returned unchanged.
Image ResizeImage(const Image& image, uint32_t width, uint32_t height);
// The image and each level below it down to 1x1, each a 2x2 box average of the one above.
std::vector<Image> BuildMipChain(Image top);

std::unique_ptr<Texture> CreateTextureFromImage(Device& device, const Image& image, std::string* error = nullptr);
std::unique_ptr<Texture> CreateTextureFromMemory(Device& device, const uint8_t* data, size_t size,
                                                 std::string* error = nullptr);
// The path may be written as the data files write it ("Textures//a.jpg", '\' separators, any case).
std::unique_ptr<Texture> CreateTextureFromFile(Device& device, std::string_view path, std::string* error = nullptr);

}  // namespace gfx
