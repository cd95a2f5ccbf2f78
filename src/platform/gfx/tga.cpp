/*
 * Decodes true-colour and grey TGA images, plain or run-length packed, into 32-bit pixels with
 * alpha in the top byte. The header is checked first, then the pixels are unpacked in stored order
 * into a temporary array, and last they are copied to the output with rows and columns turned the
 * right way. The output is written only after all checks have passed, so a failed call leaves it
 * as it was.
 */
#include "platform/gfx/image.h"

namespace gfx {

namespace {

bool Fail(std::string* error, const char* why) {
    if (error) *error = std::string("TGA: ") + why;
    return false;
}

}  // namespace

bool DecodeTga(const uint8_t* data, size_t size, Image& out, std::string* error) {
    if (size < 18) return Fail(error, "the file is too short for a header");
    uint32_t idLength = data[0], mapType = data[1], type = data[2];
    // Two-byte fields are stored low byte first: the bytes 0x00 0x02 make 512.
    uint32_t mapLength = data[5] | data[6] << 8, mapEntryBits = data[7];
    uint32_t width = data[12] | data[13] << 8, height = data[14] | data[15] << 8;
    uint32_t bits = data[16], descriptor = data[17];
    bool rle = type == 10 || type == 11;
    bool grey = type == 3 || type == 11;
    if (type != 2 && type != 3 && type != 10 && type != 11) return Fail(error, "only true-colour and grey images are read");
    if (mapType > 1) return Fail(error, "bad colour-map type");
    if (grey ? bits != 8 : (bits != 24 && bits != 32)) return Fail(error, "unsupported pixel depth");
    std::string why;
    if (!CheckImageSize(width, height, &why)) return Fail(error, why.c_str());

    // Skip the image id and a colour map that a true-colour image does not use.
    size_t pos = 18 + size_t(idLength) + (mapType ? size_t(mapLength) * ((mapEntryBits + 7) / 8) : 0);
    // With pos at most size from here on, the later size - pos cannot wrap round.
    if (pos > size) return Fail(error, "the file ends inside its header");

    uint32_t bpp = bits / 8;
    // The low four descriptor bits count the alpha bits. If they are 0, the fourth byte of a
    // 32-bit pixel is ignored and the pixel is opaque.
    bool alpha = bits == 32 && (descriptor & 0x0F) != 0;
    size_t count = size_t(width) * height;
    std::vector<uint32_t> pixels(count);
    // Colours are stored blue, green, red: the bytes 10 20 30 (hex) become 0xFF302010.
    auto read = [&](const uint8_t* p) -> uint32_t {
        if (bpp == 1) return 0xFF000000u | p[0] << 16 | p[0] << 8 | p[0];
        uint32_t a = bpp == 4 && alpha ? p[3] : 0xFF;
        return a << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    };
    if (!rle) {
        if (size - pos < count * bpp) return Fail(error, "the pixel data is truncated");
        for (size_t i = 0; i < count; ++i) pixels[i] = read(data + pos + i * bpp);
    } else {
        size_t i = 0;
        while (i < count) {
            if (pos >= size) return Fail(error, "the run-length data is truncated");
            uint32_t header = data[pos++];
            // The low seven bits hold the length less one: 0x83 repeats one pixel 4 times, while
            // 0x03 is followed by 4 separate pixels.
            size_t n = (header & 0x7F) + 1;
            // Keeps i within count, so the loops below can write without a test of their own.
            if (n > count - i) return Fail(error, "a run-length packet runs past the image");
            if (header & 0x80) {
                if (size - pos < bpp) return Fail(error, "the run-length data is truncated");
                uint32_t v = read(data + pos);
                pos += bpp;
                for (size_t k = 0; k < n; ++k) pixels[i++] = v;
            } else {
                if (size - pos < n * bpp) return Fail(error, "the run-length data is truncated");
                for (size_t k = 0; k < n; ++k, pos += bpp) pixels[i++] = read(data + pos);
            }
        }
    }

    // Stored rows run bottom to top unless bit 5 is set, columns left to right unless bit 4 is.
    bool topDown = descriptor & 0x20, rightToLeft = descriptor & 0x10;
    out.width = width;
    out.height = height;
    out.hasAlpha = alpha;
    out.pixels.resize(count);
    for (uint32_t y = 0; y < height; ++y) {
        // In a bottom-up image of height 4, output row 0 comes from stored row 3.
        uint32_t sy = topDown ? y : height - 1 - y;
        for (uint32_t x = 0; x < width; ++x) {
            uint32_t sx = rightToLeft ? width - 1 - x : x;
            out.pixels[size_t(y) * width + x] = pixels[size_t(sy) * width + sx];
        }
    }
    return true;
}

}  // namespace gfx
