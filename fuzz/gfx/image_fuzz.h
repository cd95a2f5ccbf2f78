// The shared body of the image reader fuzz targets: any bytes must decode or be refused, and a
// decoded image must be within the limits and whole. Small images also go through the texture
// loader's stretch and mip chain.
#pragma once
#include <cstdint>
#include <cstdlib>

#include "platform/gfx/headless.h"
#include "platform/gfx/image.h"
#include "platform/gfx/texture_loader.h"

inline int FuzzImageReader(bool (*decode)(const uint8_t*, size_t, gfx::Image&, std::string*), const uint8_t* data,
                           size_t size) {
    gfx::Image image;
    std::string error;
    if (!decode(data, size, image, &error)) {
        if (error.empty()) std::abort();
        return 0;
    }
    if (!gfx::CheckImageSize(image.width, image.height, nullptr) ||
        image.pixels.size() != size_t(image.width) * image.height)
        std::abort();
    if (image.width * image.height <= 128 * 128) {
        static auto device = gfx::CreateHeadlessDevice();
        if (!gfx::CreateTextureFromImage(*device, image)) std::abort();
    }
    return 0;
}
