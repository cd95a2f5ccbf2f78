#include <png.h>

#include "platform/gfx/image.h"

namespace gfx {

bool DecodePng(const uint8_t* data, size_t size, Image& out, std::string* error) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    auto fail = [&](const std::string& why) {
        if (error) *error = "PNG: " + why;
        png_image_free(&image);
        return false;
    };
    if (!png_image_begin_read_from_memory(&image, data, size)) return fail(image.message);
    std::string why;
    if (!CheckImageSize(image.width, image.height, &why)) return fail(why);
    bool alpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    // Little-endian 0xAARRGGBB words are B, G, R, A in memory.
    image.format = PNG_FORMAT_BGRA;
    std::vector<uint32_t> pixels(size_t(image.width) * image.height);
    if (!png_image_finish_read(&image, nullptr, pixels.data(), static_cast<png_int_32>(image.width * 4), nullptr))
        return fail(image.message);
    out.width = image.width;
    out.height = image.height;
    out.hasAlpha = alpha;
    out.pixels = std::move(pixels);
    return true;
}

}  // namespace gfx
