/*
 * Encodes pictures and raw samples to PNG, JPEG and TGA bytes in memory, so the decoders can be
 * tested without files on disk. The PNG and JPEG functions hand the work to libpng and libjpeg,
 * while the TGA bytes are put together by hand so that tests can also form invalid headers. A
 * libpng failure aborts the test program.
 */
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
    // Pixels are 0xAARRGGBB words, which lie in memory as B, G, R, A on a little-endian machine,
    // so they can be passed without conversion. Without alpha, three-byte pixels are packed in the
    // same order first.
    p.format = alpha ? PNG_FORMAT_BGRA : PNG_FORMAT_BGR;
    std::vector<uint8_t> rgb;
    const void* src = image.pixels.data();
    if (!alpha) {
        for (uint32_t v : image.pixels) rgb.insert(rgb.end(), {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16)});
        src = rgb.data();
    }
    // The first call has no buffer and only reports the size needed; the second one writes.
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&p, nullptr, &size, 0, src, 0, nullptr)) std::abort();
    std::vector<uint8_t> out(size);
    if (!png_image_write_to_memory(&p, out.data(), &size, 0, src, 0, nullptr)) std::abort();
    out.resize(size);
    return out;
}

std::vector<uint8_t> EncodePngSamples(uint32_t width, uint32_t height, int bitDepth, int colourType,
                                      const std::vector<uint8_t>& samples, uint32_t gamma) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::vector<uint8_t> out;
    // libpng reports errors by jumping back here.
    if (setjmp(png_jmpbuf(png))) std::abort();
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t n) {
            auto* o = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(p));
            o->insert(o->end(), data, data + n);
        },
        nullptr);
    png_set_IHDR(png, info, width, height, bitDepth, colourType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (gamma) png_set_gAMA_fixed(png, info, png_fixed_point(gamma));
    png_write_info(png, info);
    // Samples must be whole rows of equal length, and height must not be 0.
    size_t rowBytes = samples.size() / height;
    for (uint32_t y = 0; y < height; ++y) png_write_row(png, samples.data() + y * rowBytes);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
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
    // The defaults depend on the input colour space, so it is set before this call.
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, quality, TRUE);
    jpeg_start_compress(&c, TRUE);
    std::vector<uint8_t> row;
    for (uint32_t y = 0; y < image.height; ++y) {
        row.clear();
        for (uint32_t x = 0; x < image.width; ++x) {
            uint32_t v = image.At(x, y);
            // Grey takes the red byte alone, not a weighted mix.
            if (grey) row.push_back(uint8_t(v >> 16));
            else row.insert(row.end(), {uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)});
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&c, rows, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    // libjpeg allocated the buffer with malloc, so it is copied and then freed here.
    std::vector<uint8_t> out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

std::vector<uint8_t> TgaFile(uint8_t type, uint16_t width, uint16_t height, uint8_t bits, uint8_t descriptor,
                             const std::vector<uint8_t>& pixels, uint8_t idLength) {
    // The header is 18 bytes with sizes stored low byte first: a width of 8193 (0x2001) becomes
    // 0x01, 0x20.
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
