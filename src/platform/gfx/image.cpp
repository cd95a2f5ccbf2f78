#include "platform/gfx/image.h"

namespace gfx {

bool CheckImageSize(uint32_t width, uint32_t height, std::string* error) {
    const char* why = nullptr;
    if (width == 0 || height == 0) why = "the image has no pixels";
    else if (width > kMaxImageSide || height > kMaxImageSide || uint64_t(width) * height > kMaxImagePixels)
        why = "the image is too large";
    if (why && error) *error = why;
    return why == nullptr;
}

bool DecodeImage(const uint8_t* data, size_t size, Image& out, std::string* error) {
    if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) return DecodeJpeg(data, size, out, error);
    static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (size >= 8 && std::equal(kPng, kPng + 8, data)) return DecodePng(data, size, out, error);
    return DecodeTga(data, size, out, error);
}

}  // namespace gfx
