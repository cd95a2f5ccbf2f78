/*
 * Decodes a PNG held in memory into 32-bit pixels through libpng. DecodePng checks the signature,
 * creates the libpng structs, runs Read and destroys the structs whether or not it worked. Read
 * requests the conversions that bring the stored samples to four bytes per pixel, then decodes
 * straight into the pixel vector. An error leaves libpng by a long jump to the setjmp in Read,
 * with its reason kept in PngRead.
 */
#include <png.h>

#include <csetjmp>
#include <cstring>

#include "platform/gfx/image.h"

namespace gfx {
namespace {

// Everything the read keeps lives here, reached through one pointer, so that nothing the read
// changes is lost when libpng jumps back out of an error.
struct PngRead {
    const uint8_t* data = nullptr;
    size_t size = 0, position = 0;
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::string message;
    std::vector<uint32_t> pixels;
    std::vector<png_bytep> rows;
    uint32_t width = 0, height = 0;
    bool alpha = false;
};

void OnError(png_structp png, png_const_charp message) {
    auto* read = static_cast<PngRead*>(png_get_error_ptr(png));
    // An earlier message is kept. libpng does not allow an error handler to return, hence the
    // jump.
    if (read->message.empty()) read->message = message ? message : "damaged file";
    png_longjmp(png, 1);
}

// An empty handler keeps warnings off stderr, where libpng's default one prints them.
void OnWarning(png_structp, png_const_charp) {}

void ReadBytes(png_structp png, png_bytep out, png_size_t count) {
    auto* read = static_cast<PngRead*>(png_get_io_ptr(png));
    // The subtraction cannot wrap, as position never passes size; with 100 bytes and position 90,
    // a request for 12 fails.
    if (count > read->size - read->position) {
        read->message = "the file is truncated";
        png_longjmp(png, 1);
    }
    std::memcpy(out, read->data + read->position, count);
    read->position += count;
}

// The samples as they are stored, as 0xAARRGGBB: no gamma or colour-space conversion, 16-bit
// samples by their high byte, palettes, grey and transparency expanded.
bool Read(PngRead* read) {
    // Must come before the other libpng calls here, since their errors resume at this point with a
    // non-zero result.
    if (setjmp(png_jmpbuf(read->png))) return false;
    png_set_read_fn(read->png, read, ReadBytes);
    png_set_user_limits(read->png, 1u << 16, 1u << 16);  // CheckImageSize says more below
    png_read_info(read->png, read->info);
    read->width = png_get_image_width(read->png, read->info);
    read->height = png_get_image_height(read->png, read->info);
    if (!CheckImageSize(read->width, read->height, &read->message)) return false;
    const int colour = png_get_color_type(read->png, read->info);
    const bool transparency = png_get_valid(read->png, read->info, PNG_INFO_tRNS) != 0;
    read->alpha = (colour & PNG_COLOR_MASK_ALPHA) != 0 || transparency;

    if (png_get_bit_depth(read->png, read->info) == 16) png_set_strip_16(read->png);
    if (colour == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(read->png);
    if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA) {
        png_set_expand_gray_1_2_4_to_8(read->png);
        png_set_gray_to_rgb(read->png);
    }
    if (png_get_bit_depth(read->png, read->info) < 8) png_set_packing(read->png);
    if (transparency) png_set_tRNS_to_alpha(read->png);
    // Without alpha a pixel would take three bytes; the filler adds the fourth as an opaque 0xFF.
    if (!read->alpha) png_set_filler(read->png, 0xFF, PNG_FILLER_AFTER);
    // Little-endian 0xAARRGGBB words are B, G, R, A in memory.
    png_set_bgr(read->png);
    png_set_interlace_handling(read->png);
    png_read_update_info(read->png, read->info);
    // The row pointers lead straight into pixels, so a longer row would run into the next one or
    // past the vector's end.
    if (png_get_rowbytes(read->png, read->info) != size_t(read->width) * 4) {
        read->message = "unexpected pixel layout";
        return false;
    }
    read->pixels.resize(size_t(read->width) * read->height);
    read->rows.resize(read->height);
    for (uint32_t y = 0; y < read->height; ++y)
        read->rows[y] = reinterpret_cast<png_bytep>(read->pixels.data() + size_t(y) * read->width);
    png_read_image(read->png, read->rows.data());
    // Reads the chunks after the image data, so a file cut off there fails too.
    png_read_end(read->png, nullptr);
    return true;
}

}  // namespace

bool DecodePng(const uint8_t* data, size_t size, Image& out, std::string* error) {
    PngRead read;
    read.data = data;
    read.size = data ? size : 0;
    // This check leaves position at 0, so libpng reads the eight signature bytes again itself.
    if (read.size < 8 || png_sig_cmp(data, 0, 8) != 0) {
        if (error) *error = "PNG: not a PNG file";
        return false;
    }
    read.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &read, OnError, OnWarning);
    if (read.png) read.info = png_create_info_struct(read.png);
    bool ok = read.png && read.info && Read(&read);
    png_destroy_read_struct(&read.png, &read.info, nullptr);
    if (!ok) {
        if (error) *error = "PNG: " + (read.message.empty() ? std::string("cannot be read") : read.message);
        return false;
    }
    out.width = read.width;
    out.height = read.height;
    out.hasAlpha = read.alpha;
    out.pixels = std::move(read.pixels);
    return true;
}

}  // namespace gfx
