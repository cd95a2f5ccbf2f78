/*
 * Picks the decoder for a file from its first bytes and holds the size limits for decoded images.
 * DecodeImage tries the JPEG and PNG signatures, then names known foreign formats, and leaves TGA
 * to the end because its header check is the weakest.
 */
#include "platform/gfx/image.h"

#include <algorithm>
#include <string_view>

namespace gfx {

// The product is taken in 64 bits so it can't wrap. Both limits are needed: 8192x8192 passes the
// side limit, but its 67108864 pixels exceed the 16777216 allowed.
bool CheckImageSize(uint32_t width, uint32_t height, std::string* error) {
    const char* why = nullptr;
    if (width == 0 || height == 0) why = "the image has no pixels";
    else if (width > kMaxImageSide || height > kMaxImageSide || uint64_t(width) * height > kMaxImagePixels)
        why = "the image is too large";
    if (why && error) *error = why;
    return why == nullptr;
}

namespace {

// The length is tested first, so a file shorter than the prefix is never read past its end.
bool StartsWith(const uint8_t* data, size_t size, std::string_view prefix, size_t at = 0) {
    return size >= at + prefix.size() && std::equal(prefix.begin(), prefix.end(), data + at);
}

// The name of a common image format the game does not read, or null.
const char* OtherFormat(const uint8_t* data, size_t size) {
    if (StartsWith(data, size, "BM")) return "a BMP image";
    if (StartsWith(data, size, "GIF87a") || StartsWith(data, size, "GIF89a")) return "a GIF image";
    if (StartsWith(data, size, "RIFF") && StartsWith(data, size, "WEBP", 8)) return "a WebP image";
    // The lengths are given explicitly because these signatures contain a zero byte, at which a
    // plain C string would stop.
    if (StartsWith(data, size, std::string_view("II*\0", 4)) || StartsWith(data, size, std::string_view("MM\0*", 4)))
        return "a TIFF image";
    if (StartsWith(data, size, "DDS ")) return "a DDS texture";
    return nullptr;
}

// TGA has no signature: its colour-map type is 0 or 1 and its image type one of the six defined.
bool MayBeTga(const uint8_t* data, size_t size) {
    if (size < 3 || data[1] > 1) return false;
    const uint8_t type = data[2];
    return type == 1 || type == 2 || type == 3 || type == 9 || type == 10 || type == 11;
}

bool NotRead(std::string* error, const std::string& what) {
    if (error) *error = what + ", not an image format the game reads (JPEG, PNG or TGA)";
    return false;
}

}  // namespace

bool DecodeImage(const uint8_t* data, size_t size, Image& out, std::string* error) {
    if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) return DecodeJpeg(data, size, out, error);
    static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (size >= 8 && std::equal(kPng, kPng + 8, data)) return DecodePng(data, size, out, error);
    if (size == 0) {
        if (error) *error = "the file is empty: it holds no image (JPEG, PNG or TGA)";
        return false;
    }
    // Comes before the TGA check so that a recognised format is named in the error.
    if (const char* other = OtherFormat(data, size)) return NotRead(error, std::string("the file is ") + other);
    if (!MayBeTga(data, size)) return NotRead(error, "the file is not an image");
    return DecodeTga(data, size, out, error);
}

}  // namespace gfx
