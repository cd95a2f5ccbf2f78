#include "image_encode.h"

#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>
#include <png.h>

namespace tvtest {

std::vector<uint8_t> EncodePng(const gfx::Image& image, bool alpha) {
    png_image p{};
    p.version = PNG_IMAGE_VERSION;
    p.width = image.width;
    p.height = image.height;
    p.format = alpha ? PNG_FORMAT_BGRA : PNG_FORMAT_BGR;
    std::vector<uint8_t> rgb;
    const void* src = image.pixels.data();
    if (!alpha) {
        for (uint32_t v : image.pixels) rgb.insert(rgb.end(), {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16)});
        src = rgb.data();
    }
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&p, nullptr, &size, 0, src, 0, nullptr)) std::abort();
    std::vector<uint8_t> out(size);
    if (!png_image_write_to_memory(&p, out.data(), &size, 0, src, 0, nullptr)) std::abort();
    out.resize(size);
    return out;
}

std::vector<uint8_t> EncodeJpeg(const gfx::Image& image, int quality, bool grey) {
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &buffer, &size);
    c.image_width = image.width;
    c.image_height = image.height;
    c.input_components = grey ? 1 : 3;
    c.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, quality, TRUE);
    jpeg_start_compress(&c, TRUE);
    std::vector<uint8_t> row;
    for (uint32_t y = 0; y < image.height; ++y) {
        row.clear();
        for (uint32_t x = 0; x < image.width; ++x) {
            uint32_t v = image.At(x, y);
            if (grey) row.push_back(uint8_t(v >> 16));
            else row.insert(row.end(), {uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)});
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&c, rows, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::vector<uint8_t> out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

std::vector<uint8_t> TgaFile(uint8_t type, uint16_t width, uint16_t height, uint8_t bits, uint8_t descriptor,
                             const std::vector<uint8_t>& pixels, uint8_t idLength) {
    std::vector<uint8_t> f(18, 0);
    f[0] = idLength;
    f[2] = type;
    f[12] = uint8_t(width), f[13] = uint8_t(width >> 8);
    f[14] = uint8_t(height), f[15] = uint8_t(height >> 8);
    f[16] = bits;
    f[17] = descriptor;
    f.insert(f.end(), idLength, 'i');
    f.insert(f.end(), pixels.begin(), pixels.end());
    return f;
}

}  // namespace tvtest
